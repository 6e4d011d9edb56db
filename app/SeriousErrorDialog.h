#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The dialog of an exception that nothing caught: "A serious error has
// occurred. gladeOwl must quit.", whom to report it to, and the report (the
// exception's message and call stack) in a field that scrolls, so that a deep
// call stack never pushes the buttons off the screen. It is modal to the
// whole application and has no parent window; in kiosk mode the lock-down
// keeps it above the full-screen quiz.
//
//     SeriousErrorDialog dialog(report);
//     switch (dialog.Ask()) { ... }
//
// "&Quit" is the default button; Escape and the close box mean "Continue
// Anyway".
class SeriousErrorDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { None, Quit, ContinueAnyway, ReportAndContinue };

    explicit SeriousErrorDialog(const QString &report);
    ~SeriousErrorDialog() override;

    // Shows the dialog and waits for the user's choice.
    Choice Ask();
    // The button pressed last; None before any.
    Choice Result() const { return m_choice; }

    QLabel *lblMessage = nullptr;
    QLabel *lblExplanation = nullptr;
    QPlainTextEdit *fldReport = nullptr;
    QDialogButtonBox *buttons = nullptr;
    QPushButton *btnQuit = nullptr;
    QPushButton *btnContinue = nullptr;
    QPushButton *btnReport = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    void choose(Choice choice);

    Choice m_choice = Choice::None;
};
