#pragma once

#include <QWidget>

class HTMLViewer;
class QuestionHost;

// The in-program browser: a small tool window holding one HTML viewer, used
// for web links while the quiz hides the desktop, so that the student never
// leaves the reader. It opens itself over its parent's window when it is
// made and lives until the student closes it. Its title follows the page's;
// a page's request for a new window gets another browser window over the
// same parent.
//
// While it is the active window it asks the host to let go of the
// lock-down's keyboard grab, so that the student can type into the page, and
// gives the keyboard back when it stops being active or closes.
class winWebBrowse : public QWidget
{
    Q_OBJECT

public:
    // parent: the window the browser opens over (the host's BrowserParent);
    // nullptr gives a window of its own. host may be nullptr.
    explicit winWebBrowse(QWidget *parent = nullptr, QuestionHost *host = nullptr);
    ~winWebBrowse() override;

    HTMLViewer *HTMLViewer1 = nullptr;

protected:
    void HTMLViewer1_TitleChanged(const QString &title);
    HTMLViewer *HTMLViewer1_NewWindow();

    bool event(QEvent *event) override;

private:
    void placeOverParent();
    void releaseKeyboard();
    void retakeKeyboard();

    QuestionHost *m_host = nullptr;
    bool m_keyboardReleased = false;
};
