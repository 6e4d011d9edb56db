#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The small "Quiz Loading" window in front of the test window while its
// question panels are built: a line of text over a bar that shows activity
// without a measure of progress. Modal to the application, but showing it
// does not wait. There is at most one; closing destroys it, and the user
// cannot close it.
class winTestProgress : public QDialog
{
    Q_OBJECT

public:
    // The open loading window, or a new one (not yet shown) when none is
    // open.
    static winTestProgress *Instance();
    // The open loading window, or nullptr; never creates one.
    static winTestProgress *Existing();

    static QString kTestProgress_Loading();
    static QString kTestProgress_Title();

    QLabel *StaticText1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    // Shows the window centred on the main screen and draws it at once.
    void ShowAndDraw();
    // Closes and destroys the window.
    void CloseWindow();

public Q_SLOTS:
    // Escape does not close the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit winTestProgress(QWidget *parent = nullptr);

    bool m_closing = false;
};
