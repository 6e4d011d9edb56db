#pragma once

// Answers a modal dialog as a person would: once a dialog of the given class
// is the application's active modal window, the test's function looks at it
// and clicks one of its buttons.
//
//     WhenModalShows<SeriousErrorDialog> answer([](SeriousErrorDialog *d) {
//         QTest::mouseClick(d->btnContinue, Qt::LeftButton);
//     });
//     ...                          // code that shows the dialog and waits
//     QCOMPARE(answer.Answered(), 1);
//
// The watch ends with the object; a dialog that never shows is answered
// never, and the test sees Answered() at 0.

#include "common/FittingMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

template <class Dialog>
class WhenModalShows
{
public:
    explicit WhenModalShows(std::function<void(Dialog *)> answer, int times = 1)
        : m_answer(std::move(answer)), m_times(times)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

    int Answered() const { return m_answered; }

private:
    void look()
    {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == m_last)
            return;
        m_last = dialog;
        ++m_answered;
        if (m_answered >= m_times)
            m_timer.stop();
        m_answer(dialog);
    }

    std::function<void(Dialog *)> m_answer;
    int m_times;
    int m_answered = 0;
    QPointer<Dialog> m_last;
    QTimer m_timer;
};

// A message box that nobody closes would hang the test: after a long while
// the rescue closes every message box still open (and, from then on, every
// one that opens), so that the code waiting in exec() goes on and the test
// ends. What the test meant to close is then closed by the rescue instead, so
// a rescue that fired fails the test: check it once the waiting call has
// returned, where the failure says which dialogs were left open,
//
//     const DialogRescue rescue;
//     ...                          // code that shows dialogs and waits
//     QVERIFY2(!rescue.Fired(), rescue.Report());
//
// and should the test end without failing, the rescue fails it as it goes.
class DialogRescue
{
public:
    explicit DialogRescue(int afterMs = 20000)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { rescue(); });
        m_timer.start(afterMs);
    }
    DialogRescue(const DialogRescue &) = delete;
    DialogRescue &operator=(const DialogRescue &) = delete;
    ~DialogRescue()
    {
        if (Fired() && !QTest::currentTestFailed())
            QTest::qFail(Report(), __FILE__, __LINE__);
    }

    bool Fired() const { return !m_rescued.isEmpty(); }
    // Names the message boxes the rescue closed, by their first lines.
    const char *Report() const { return m_report.constData(); }

private:
    void rescue()
    {
        m_timer.setInterval(100);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            m_rescued << box->text().section(QLatin1Char('\n'), 0, 0);
            box->done(QDialog::Rejected);
        }
        if (Fired()) {
            m_report = (QStringLiteral("left open, closed by the rescue: \"") + m_rescued.join(QStringLiteral("\", \""))
                        + u'"')
                           .toUtf8();
        }
    }

    QTimer m_timer;
    // The first line of each message box the rescue closed.
    QStringList m_rescued;
    QByteArray m_report;
};

// Clicks the message box's button of that caption, as a person would.
inline void clickButton(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
}

// The zero-width space a message box puts where a line of its text may
// break that could not before; its own texts never hold one.
inline constexpr QChar kLineBreakMark(0x200B);

// The labels of the box that show a text now, in the box or in a field.
inline QList<const QLabel *> labelsInView(const QMessageBox &box)
{
    QList<const QLabel *> labels;
    for (const QLabel *label : box.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            labels << label;
    }
    return labels;
}

// The texts of the box as a person reads them from its labels: without the
// marks where a line may break.
inline QStringList textsInView(const QMessageBox &box)
{
    QStringList texts;
    for (const QLabel *label : labelsInView(box))
        texts << QString(label->text()).remove(kLineBreakMark);
    return texts;
}

// Where a line of the label's text runs past the label, laid out as the label
// lays it out (its font and width, words wrapped but never within one); empty
// when every line fits.
inline QString whereALineRunsOver(const QLabel &label)
{
    // The label's text lies within its contents, its margin and its indent.
    const int margin = label.margin();
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    int width = label.contentsRect().width() - 2 * margin;
    if (indent > 0 && (label.alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        width -= indent;
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    for (const QString &paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (line.naturalTextWidth() > width) {
                const QString text = paragraph.mid(line.textStart(), line.textLength()).remove(kLineBreakMark);
                layout.endLayout();
                return QStringLiteral("the line \"%1...\" is %2 pixels wide, its label %3")
                    .arg(text.left(40))
                    .arg(line.naturalTextWidth())
                    .arg(width);
            }
        }
        layout.endLayout();
    }
    return QString();
}

// Where the box does not fit the free area of its screen, with its frame,
// every button, every line of its texts and its details in view, and no text
// scrolling sideways; empty when it does.
inline QString whereItDoesNotFit(QMessageBox &box)
{
    const QRect free = box.screen()->availableGeometry();
    if (!free.contains(box.frameGeometry()))
        return QStringLiteral("the box %1 leaves the free area %2").arg(QDebug::toString(box.frameGeometry()),
                                                                         QDebug::toString(free));
    const auto inView = [&](const QWidget *w) {
        return w->isVisible() && box.rect().contains(QRect(w->mapTo(&box, QPoint()), w->size()));
    };
    for (const QAbstractButton *button : box.buttons()) {
        // Nothing lies over a button.
        if (!inView(button) || button->visibleRegion() != QRegion(button->rect()))
            return QStringLiteral("the button \"%1\" is out of view").arg(button->text());
    }
    const QList<QScrollArea *> areas = box.findChildren<QScrollArea *>();
    QList<const QWidget *> parts;
    for (const QLabel *label : labelsInView(box)) {
        if (const QString line = whereALineRunsOver(*label); !line.isEmpty())
            return line;
        // A label in a field is in view as far as the field shows it.
        if (std::none_of(areas.begin(), areas.end(), [label](const QScrollArea *a) { return a->widget() == label; }))
            parts << label;
    }
    for (const QScrollArea *area : areas) {
        if (area->horizontalScrollBar()->isVisible() || area->horizontalScrollBar()->maximum() > 0)
            return QStringLiteral("a text scrolls sideways");
        parts << area;
    }
    if (const auto *details = box.findChild<QTextEdit *>(); details && details->isVisible())
        parts << details;
    for (const QWidget *part : std::as_const(parts)) {
        if (!inView(part))
            return QStringLiteral("the %1 is out of view").arg(QString::fromLatin1(part->metaObject()->className()));
    }
    return QString();
}

// What the reader's own message box showed the person who answered it.
struct SeenMessageBox
{
    QString headline;    // its text
    QString explanation; // its informative text
    // Its texts as read from its labels (textsInView).
    QStringList read;
    // Where it does not fit its screen (whereItDoesNotFit); empty when it
    // fits.
    QString notFitting;
    // Whether it became the active window with the keyboard's focus in it.
    bool tookTheKeyboard = false;
};

// Answers each real message box that shows, up to times, as a person would:
// what it shows is noted (seen), and then Return is typed wherever the
// keyboard goes, which answers it with its default button. meanwhile, when
// given, runs first, with the box open and waiting.
//
//     General::InstallDialogHandlers();
//     const DialogRescue rescue;
//     AnswerWithReturn answer;
//     ...                          // code that shows the box and waits
//     QVERIFY2(!rescue.Fired(), rescue.Report());
//     QCOMPARE(answer.Answered(), 1);
//     QCOMPARE(answer.seen.first().notFitting, QString());
//     QVERIFY(answer.seen.first().tookTheKeyboard);
class AnswerWithReturn
{
public:
    explicit AnswerWithReturn(int times = 1, std::function<void(QMessageBox *)> meanwhile = {})
        : m_meanwhile(std::move(meanwhile)), m_when([this](QMessageBox *box) { answer(box); }, times)
    {
    }
    AnswerWithReturn(const AnswerWithReturn &) = delete;
    AnswerWithReturn &operator=(const AnswerWithReturn &) = delete;

    int Answered() const { return m_when.Answered(); }
    // The headline and the explanation of each box, as "headline | explanation".
    QStringList Shown() const
    {
        QStringList shown;
        for (const SeenMessageBox &box : seen)
            shown << box.headline + QStringLiteral(" | ") + box.explanation;
        return shown;
    }

    // Each box answered, in order.
    QList<SeenMessageBox> seen;

private:
    void answer(QMessageBox *box)
    {
        if (m_meanwhile)
            m_meanwhile(box);
        SeenMessageBox looked;
        looked.headline = box->text();
        looked.explanation = box->informativeText();
        looked.read = textsInView(*box);
        looked.notFitting = whereItDoesNotFit(*box);
        looked.tookTheKeyboard = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 5000)
            && QApplication::focusWidget() && QApplication::focusWidget()->window() == box;
        seen << looked;
        QTest::keyClick(looked.tookTheKeyboard ? QApplication::focusWidget() : box, Qt::Key_Return);
    }

    std::function<void(QMessageBox *)> m_meanwhile;
    WhenModalShows<QMessageBox> m_when;
};
