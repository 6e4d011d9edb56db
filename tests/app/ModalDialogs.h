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

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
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
