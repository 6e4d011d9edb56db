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
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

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

// Where the box does not fit the free area of its screen, with its frame,
// every button, its texts and its details in view; empty when it does.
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
    QList<const QWidget *> parts;
    for (const QLabel *label : FittingMessageBox::TextLabels(box)) {
        if (label->isVisible())
            parts << label;
    }
    for (const QScrollArea *area : box.findChildren<QScrollArea *>())
        parts << area;
    if (const auto *details = box.findChild<QTextEdit *>(); details && details->isVisible())
        parts << details;
    for (const QWidget *part : std::as_const(parts)) {
        if (!inView(part))
            return QStringLiteral("the %1 is out of view").arg(QString::fromLatin1(part->metaObject()->className()));
    }
    return QString();
}
