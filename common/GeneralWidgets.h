#pragma once

#include <QString>

#include <functional>

class QLabel;
class QMessageBox;
class QObject;
class QPushButton;
class QWidget;

// The operations of the general module that take widgets.
namespace General {

// --- Control sizing; each returns 0 for a missing control.
// The width a push button needs: its own caption or caption (when not empty)
// plus 24 pixels, at least 68.
int IdealWidth(QPushButton *b, const QString &caption);
// The width a label needs for its text on one line, plus 6.
int IdealWidth(QLabel *t);
// The height a label needs for its text wrapped at its width less 4, plus 6;
// at least one line plus 6.
int IdealHeight(QLabel *t);

// --- Window services
// Shows (on true) or removes (on false) the window's minimise button. Raises
// NilObjectException for a missing window.
void SetWindowCollapseWidget(QWidget *w, bool on);
// These three do nothing; their callers call them all the same.
void CenterWindow(QWidget *w);
void FreezeUpdate(QWidget *w);
void UnfreezeUpdate(QWidget *w);

// --- The message and question dialogs behind General::MessageBox and
// General::AskQuestion. Texts are shown as plain text. With a parent that is
// a widget the dialog is modal within that widget's window; otherwise a
// message is one plain text (message, a blank line, explanation) and a
// question is modal to the whole application. A message's details are shown
// on request. Each dialog fits the free area of the screen it shows on, with
// its buttons in view: a text too long for it scrolls.
void ShowMessageDialog(const QString &message, const QString &explanation, QObject *parent,
                       const QString &details = QString());
bool ShowQuestionDialog(const QString &message, const QString &explanation,
                        const QString &actionCaption, const QString &cancelCaption, QObject *parent);

// Ends every one of these dialogs that waits for the user, as if it had been
// closed without an answer: a message returns, a question answers false.
// For what cannot wait for the user: the end of a quiz's time, the end of
// the session.
void CloseOpenDialogs();

// Shows the wait cursor over the whole application for its life: for a
// wait the user cannot cut short, such as another reader's save.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Makes the two dialogs the core's message and question handlers. The
// application calls it once at start-up.
void InstallDialogHandlers();

// How a built dialog is run until the user dismisses it: QMessageBox::exec
// unless a test sets another runner (nullptr restores exec).
using DialogRunner = std::function<void(QMessageBox &box)>;
void SetDialogRunner(DialogRunner runner);

} // namespace General
