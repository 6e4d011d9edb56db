#pragma once

#include <QWidget>

class HTMLViewer;
class QuestionHost;

// The in-program browser: a small tool window holding one HTML viewer, used
// for web links while the quiz hides the desktop, so that the student never
// leaves the reader. It opens itself over its parent's window when it is
// made and lives until the student closes it. Its title follows the page's;
// a page's request for a new window (the engine passes on only those the
// student clicked for) gets another browser window over the same parent.
//
// At most MaxOpenWindows browser windows are open at once, so that no page
// can cover the screen with windows: past that a page's request for a new
// window is refused, and a link opens in the newest window instead.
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

    static constexpr int MaxOpenWindows = 5;
    // The browser windows open now (made and not yet closed).
    static int OpenWindows();
    // The window a link opens in: a new one over parent, or the newest open
    // window, brought to the front, when MaxOpenWindows are open already.
    static winWebBrowse *ForLink(QWidget *parent, QuestionHost *host);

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
