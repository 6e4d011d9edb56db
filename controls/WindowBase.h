#pragma once

#include <QMainWindow>
#include <QPointer>

class QPushButton;
class editfieldCM;

// The base of the start window and the About window. When the window opens
// it hands its contextual edit menu (its last editfieldCM) to every
// select-all field it holds, raises Open for the subclass and then places
// itself: with Placement 1 it centres on the window behind it. Closing raises
// Close. Subclasses connect to Open and Close; the base's own work runs
// around them. Controls go on the central widget, which the base creates.
//
// Frame is the kind of window, fixed when it is made: 0 a document window,
// 3 a floating window (a tool window that stays above the application's
// windows and is never a parent to centre on), 8 a sheet. Linux has no
// sheets: a sheet is a dialog modal to the window behind it, which the window
// manager keeps above that window and its floating windows, so no floating
// window needs hiding while a sheet is open.
class WindowBase : public QMainWindow
{
    Q_OBJECT

public:
    enum { DocumentFrame = 0, FloatingFrame = 3, SheetFrame = 8 };
    enum { DefaultPlacement = 0, ParentWindowPlacement = 1, MainScreenPlacement = 2 };

    explicit WindowBase(int frame = DocumentFrame, QWidget *parent = nullptr);
    ~WindowBase() override;

    int Frame() const { return m_frame; }
    int Placement() const { return m_placement; }
    void SetPlacement(int placement) { m_placement = placement; }

    // Declared for subclasses; nothing in the base reads them.
    bool ShowMainWindowOnLastClose = false;
    bool fExemptFromFloatingSheetWorkaround = false;

    // The window's contextual edit menu, found when it opened; nullptr when
    // it holds none.
    editfieldCM *theEFCM() const;

    // Places the window; with Placement 1 it centres on GetParentWindow,
    // never further left or up than the main screen's free area allows.
    // Never fails.
    virtual void PositionWindow();
    // The window to centre on: the frontmost other open window that is not
    // floating, or nullptr.
    virtual QWidget *GetParentWindow();
    // Adjusts a dialog to the Windows layout: 12 pixels narrower and 3 lower,
    // every control 6 pixels to the left, and the buttons reordered left to
    // right as first, second, third, fourth, their right end where the
    // first's was. second stands left of first; third and fourth may be
    // nullptr.
    virtual void DoWindowsAdjust(QPushButton *first, QPushButton *second, QPushButton *third,
                                 QPushButton *fourth);

    // The application's open windows, the frontmost first.
    static QList<QWidget *> OpenWindows();
    // The frame of any window: a WindowBase's own, 3 for other tool windows,
    // else 0.
    static int FrameOf(const QWidget *window);
    // Shows any window in front and activates it, so that it takes the
    // keyboard: where no window manager runs, nothing else gives a window
    // the focus, neither when it opens nor when a window over it closes.
    static void ShowActive(QWidget *window);

signals:
    void Open();
    void Close();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Event_Open();
    void Event_Close();

    int m_frame = DocumentFrame;
    int m_placement = DefaultPlacement;
    bool m_opened = false;
    QPointer<editfieldCM> m_theEFCM;
};
