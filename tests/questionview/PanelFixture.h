#pragma once

#include "FakeMeasurers.h"
#include "common/StaticRandom.h"
#include "common/StyledTextDrawing.h"
#include "controls/CPEditFieldBig.h"
#include "controls/CPEditFieldSmall.h"
#include "model/Quiz.h"
#include "questionview/PagePanel.h"
#include "questionview/QuestionContainer.h"
#include "questionview/QuestionHost.h"

#include <QApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// The fixed-width height of a plain 12-pixel text wrapped at width.
inline int textHeight(const QString &text, int width)
{
    const FormattedText formatted(text, FormattedText::PlainText);
    return StyledTextDrawing::FormattedTextHeight(&formatted, width);
}

// "word word ...": count words, 5 characters apiece but the last.
inline QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word");
    return list.join(QLatin1Char(' '));
}

// A test window: records every call a panel makes and answers HandleKey as
// the test window does (the page keys are its own; the arrows only outside
// an essay field).
class FakeHost : public QuestionHost
{
public:
    struct Key
    {
        int key = 0;
        bool inEssayField = false;
        bool operator==(const Key &other) const = default;
    };

    bool HandleKey(int key, bool inEssayField) override
    {
        keys.append({key, inEssayField});
        switch (key) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            return !inEssayField;
        default:
            return false;
        }
    }
    void SetLastSelectedField(TextField *field) override { fields.append(field); }
    void UpdateWordBank(const QString &oldText, const QString &newText) override
    {
        wordBank.append({oldText, newText});
    }
    QWidget *BrowserParent() override { return nullptr; }
    void ReleaseKeyboard() override { ++releases; }
    void RetakeKeyboard() override { ++retakes; }

    QList<Key> keys;
    QList<TextField *> fields;
    QList<QPair<QString, QString>> wordBank;
    int releases = 0;
    int retakes = 0;
};

inline char *toString(const FakeHost::Key &key)
{
    return qstrdup(QByteArray("key ") + QByteArray::number(key.key) + (key.inEssayField ? " (essay)" : ""));
}

// A seed of the shared random generator with which the shuffles of four
// choices and of three matching partners leave no element in its place:
// four choices show as 4, 3, 1, 2 and three partners as 2, 0, 1.
constexpr quint32 kShuffleSeed = 42;

// A quiz with one student, questions added to it, and panels built for them
// as the test window builds them: embedded in a window, given their width,
// then initialised. Text is measured by the fixed-width measurer: a
// 12-pixel run (the default) is 12 pixels a character and 14 a line.
struct PanelFixture
{
    PanelFixture()
    {
        // The system font in pixels, so the fake measurer sizes it too.
        QFont font = QApplication::font();
        font.setPixelSize(13);
        QApplication::setFont(font);
        quiz.MCRandom = false;
        student = quiz.AddStudent();
        StaticRandom::Seed(kShuffleSeed);
    }

    questionRecordPtr addQuestion(qint32 type, const QString &text = QStringLiteral("Question"))
    {
        questionRecordPtr q = quiz.AddQuestion();
        q->questionType = type;
        q->question = text;
        return q;
    }

    // A multiple-choice or multiple-select question with these choice texts
    // as choices 1, 2, ...
    questionRecordPtr addChoices(qint32 type, const QStringList &choices)
    {
        questionRecordPtr q = addQuestion(type);
        for (qsizetype i = 0; i < choices.size(); ++i)
            q->MCChoices[i + 1] = choices.at(i);
        return q;
    }

    questionRecordPtr addMatching(const QStringList &items, const QStringList &partners)
    {
        questionRecordPtr q = addQuestion(questionRecord::Matching);
        q->matches = items;
        q->matches2 = partners;
        return q;
    }

    // A panel for the question in the window, width wide, shown when show.
    QuestionContainer *build(const questionRecordPtr &q, int width = 640, bool show = true,
                             int number = 1)
    {
        auto *panel = new QuestionContainer(&window);
        panel->SetHost(&host);
        panel->setGeometry(0, 0, width, panel->height());
        panel->Initialize(number, q, student);
        window.resize(std::max(width, 100), std::max(panel->height(), 100));
        if (show) {
            window.show();
            panel->show();
        }
        return panel;
    }

    FixedWidthMeasurer measurer;
    MeasurerGuard guard{&measurer};
    Quiz quiz;
    studentRecordPtr student;
    FakeHost host;
    QWidget window;
};
