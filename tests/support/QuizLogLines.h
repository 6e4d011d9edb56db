#pragma once

// The lines the reader logs in its category gladeowl.quiz while the object
// lives, info included:
//
//     QuizLogLines log;
//     ...                          // code that logs
//     QVERIFY(log.lines.contains(QStringLiteral("the quiz ends")));

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QuizLogLines
{
public:
    QuizLogLines()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("gladeowl.quiz.info=true"));
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (context.category && qstrcmp(context.category, "gladeowl.quiz") == 0)
                s_lines->append(text);
        });
    }
    ~QuizLogLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    QuizLogLines(const QuizLogLines &) = delete;
    QuizLogLines &operator=(const QuizLogLines &) = delete;

    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};
