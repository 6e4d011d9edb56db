/*
 * Qt Test suite for WindowBase. On showing, a window passes its last created editfieldCM to every
 * field inside it and emits Open once, before placing itself. Placement centres the window on the
 * window behind it; floating and tool windows are never taken as that parent. Frame kinds map to
 * Qt window types, and DoWindowsAdjust shrinks the window, moves its controls left and rearranges
 * up to four buttons. Expected coordinates assume a screen whose free area starts at the origin,
 * which init checks.
 */
#include "controls/CPEditFieldBig.h"
#include "controls/SelectAllField.h"
#include "controls/WindowBase.h"
#include "controls/editfieldCM.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_WindowBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void openingHandsTheLastMenuToEveryField();
    void openingWithoutMenuRegistersNothing();
    void openAndCloseReachTheSubclass();

    void centresOnTheWindowBehind_data();
    void centresOnTheWindowBehind();
    void otherPlacementsStayPut();
    void aloneItStaysPut();
    void floatingWindowsAreNoParent();
    void framesOnLinux();

    void windowsDialogLayout_data();
    void windowsDialogLayout();
    void windowsDialogLayoutWithoutButtons();
};

// Runs before each test; if the screen reserved space at the top-left, every expected position
// below would be offset.
void tst_WindowBase::init()
{
    // The offscreen screen leaves its whole area free.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().topLeft(), QPoint(0, 0));
}

// --- Opening

void tst_WindowBase::openingHandsTheLastMenuToEveryField()
{
    // Two menus are created in order; after showing, every field holds the later one.
    WindowBase window;
    QWidget *content = window.centralWidget();
    auto *first = new SelectAllField(false, content);
    auto *firstMenu = new editfieldCM(&window);
    auto *group = new QWidget(content);
    // Nested inside another widget, to show that fields below the direct children are reached too.
    auto *nested = new CPEditFieldBig(true, group);
    auto *lastMenu = new editfieldCM(&window);

    editfieldCM *atOpen = nullptr;
    // Records the nested field's menu at the moment Open is emitted.
    connect(&window, &WindowBase::Open, this, [&] { atOpen = nested->myCM(); });
    window.show();

    QVERIFY(firstMenu != lastMenu);
    QCOMPARE(window.theEFCM(), lastMenu);
    QCOMPARE(first->myCM(), lastMenu);
    QCOMPARE(nested->myCM(), lastMenu);
    // The fields have their menu before the subclass's Open runs.
    QCOMPARE(atOpen, lastMenu);
}

void tst_WindowBase::openingWithoutMenuRegistersNothing()
{
    WindowBase window;
    auto *field = new SelectAllField(false, window.centralWidget());
    // Has no parent and is not owned by the window, so it is deleted by hand at the end.
    auto *elsewhere = new editfieldCM;
    field->registerCM(elsewhere);
    window.show();
    // The window has no menu of its own, so the field keeps the one it registered earlier.
    QCOMPARE(window.theEFCM(), nullptr);
    QCOMPARE(field->myCM(), elsewhere);
    delete elsewhere;
}

void tst_WindowBase::openAndCloseReachTheSubclass()
{
    WindowBase window;
    QSignalSpy opened(&window, &WindowBase::Open);
    QSignalSpy closed(&window, &WindowBase::Close);
    window.show();
    window.hide();
    window.show();
    // Open is emitted on the first show only, not again after hide and show.
    QCOMPARE(opened.size(), 1);
    QVERIFY(window.close());
    QCOMPARE(closed.size(), 1);
}

// --- Placement

void tst_WindowBase::centresOnTheWindowBehind_data()
{
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QSize>("ownAfterOpen");
    QTest::addColumn<QPoint>("expected");

    // Columns: parent, own, ownAfterOpen, expected. Centred: x = 100 + (400 - 200) / 2 = 200 and y
    // = 100 + (300 - 100) / 2 = 200.
    QTest::newRow("centred") << QRect(100, 100, 400, 300) << QSize(200, 100) << QSize() << QPoint(200, 200);
    // Centring would give (-100, -40); the window is held at a minimum distance from the top-left
    // instead.
    QTest::newRow("held off the top-left") << QRect(0, 30, 100, 60) << QSize(300, 200) << QSize() << QPoint(4, 48);
    QTest::newRow("odd sizes drop the half pixel") << QRect(101, 101, 301, 201) << QSize(101, 51) << QSize() << QPoint(200, 175);
    // x = 500 + (400 - 600) / 2 = 400. The right edge is left at 1000, not moved back inside the
    // window behind.
    QTest::newRow("not pushed back from the right") << QRect(500, 100, 400, 300) << QSize(600, 100) << QSize() << QPoint(400, 200);
    // The subclass's Open resizes the window before it is placed.
    QTest::newRow("resized in Open") << QRect(100, 100, 400, 300) << QSize(50, 50) << QSize(300, 200) << QPoint(150, 150);
}

void tst_WindowBase::centresOnTheWindowBehind()
{
    QFETCH(QRect, parent);
    QFETCH(QSize, own);
    QFETCH(QSize, ownAfterOpen);
    QFETCH(QPoint, expected);

    QWidget behind;
    behind.setGeometry(parent);
    behind.show();
    behind.activateWindow();
    // Makes the plain window the active one, so it is the window behind when WindowBase is placed.
    QVERIFY(QTest::qWaitForWindowActive(&behind));

    WindowBase window;
    window.SetPlacement(WindowBase::ParentWindowPlacement);
    window.resize(own);
    // An empty QSize() in the row means Open does not resize the window.
    if (ownAfterOpen.isValid())
        connect(&window, &WindowBase::Open, this, [&] { window.resize(ownAfterOpen); });
    window.show();
    QCOMPARE(window.geometry().topLeft(), expected);
}

void tst_WindowBase::otherPlacementsStayPut()
{
    QWidget behind;
    behind.setGeometry(100, 100, 400, 300);
    behind.show();

    // Neither of these placements moves a window from the geometry it was given.
    for (int placement : {WindowBase::DefaultPlacement, WindowBase::MainScreenPlacement}) {
        WindowBase window;
        window.SetPlacement(placement);
        window.setGeometry(10, 20, 200, 100);
        window.show();
        QCOMPARE(window.geometry().topLeft(), QPoint(10, 20));
    }
}

void tst_WindowBase::aloneItStaysPut()
{
    WindowBase window;
    window.SetPlacement(WindowBase::ParentWindowPlacement);
    window.setGeometry(10, 20, 200, 100);
    window.show();
    // The only open window, so there is no parent to centre on and the window keeps its position.
    QCOMPARE(WindowBase::OpenWindows(), QList<QWidget *>{&window});
    QCOMPARE(window.GetParentWindow(), nullptr);
    QCOMPARE(window.geometry().topLeft(), QPoint(10, 20));
}

void tst_WindowBase::floatingWindowsAreNoParent()
{
    QWidget palette(nullptr, Qt::Tool);
    palette.setGeometry(100, 100, 400, 300);
    palette.show();
    WindowBase floating(WindowBase::FloatingFrame);
    floating.setGeometry(300, 300, 100, 100);
    floating.show();

    WindowBase window;
    window.SetPlacement(WindowBase::ParentWindowPlacement);
    window.setGeometry(10, 20, 200, 100);
    window.show();
    // Neither the tool widget nor the FloatingFrame window counts as a parent, so the window stays
    // at (10, 20).
    QCOMPARE(window.GetParentWindow(), nullptr);
    QCOMPARE(window.geometry().topLeft(), QPoint(10, 20));

    // A document window behind the floating ones is the parent.
    QWidget document;
    document.setGeometry(0, 100, 200, 200);
    document.show();
    // A plain window shown later is taken as the parent, even though floating windows are also
    // open.
    QCOMPARE(window.GetParentWindow(), &document);
}

void tst_WindowBase::framesOnLinux()
{
    WindowBase document;
    // The default frame is DocumentFrame, shown as an ordinary Qt::Window.
    QCOMPARE(document.Frame(), int(WindowBase::DocumentFrame));
    QCOMPARE(document.windowType(), Qt::Window);

    WindowBase floating(WindowBase::FloatingFrame);
    QCOMPARE(floating.windowType(), Qt::Tool);
    QCOMPARE(WindowBase::FrameOf(&floating), int(WindowBase::FloatingFrame));

    QWidget tool(nullptr, Qt::Tool);
    // FrameOf also classifies plain Qt::Tool widgets that are not WindowBase as floating.
    QCOMPARE(WindowBase::FrameOf(&tool), int(WindowBase::FloatingFrame));
    QCOMPARE(WindowBase::FrameOf(&document), int(WindowBase::DocumentFrame));

    // A sheet is a dialog modal to its parent; floating windows stay shown.
    tool.show();
    WindowBase sheet(WindowBase::SheetFrame, &document);
    QCOMPARE(sheet.Frame(), int(WindowBase::SheetFrame));
    QCOMPARE(sheet.windowType(), Qt::Dialog);
    QCOMPARE(sheet.windowModality(), Qt::WindowModal);
    QVERIFY(tool.isVisible());
}

// --- Windows dialog layout

void tst_WindowBase::windowsDialogLayout_data()
{
    QTest::addColumn<int>("thirdWidth");
    QTest::addColumn<int>("fourthWidth");
    // Left edges after the adjustment: first, second, third, fourth.
    QTest::addColumn<QList<int>>("lefts");

    // first at 300 and second at 208, both 80 wide: 294 and 202 once every
    // control has moved 6 pixels left.
    QTest::newRow("two buttons") << 0 << 0 << QList<int>{206, 294, -1, -1};
    QTest::newRow("three buttons") << 90 << 0 << QList<int>{108, 196, 284, -1};
    // 374 - 60 = 314 for the fourth, then 314 - 8 - 90 = 216, 216 - 8 - 80 = 128 and 128 - 8 - 80
    // = 40.
    QTest::newRow("four buttons") << 90 << 60 << QList<int>{40, 128, 216, 314};
    QTest::newRow("a fourth without a third") << 0 << 60 << QList<int>{206, 294, -1, 50};
}

void tst_WindowBase::windowsDialogLayout()
{
    QFETCH(int, thirdWidth);
    QFETCH(int, fourthWidth);
    QFETCH(QList<int>, lefts);

    WindowBase window;
    window.setMinimumSize(200, 100);
    window.resize(400, 200);
    QWidget *content = window.centralWidget();
    auto button = [content](int left, int width) {
        auto *b = new QPushButton(content);
        b->setGeometry(left, 150, width, 20);
        return b;
    };
    QPushButton *first = button(300, 80);
    QPushButton *second = button(208, 80);
    // A width of 0 in the row means no such button.
    QPushButton *third = thirdWidth ? button(10, thirdWidth) : nullptr;
    QPushButton *fourth = fourthWidth ? button(50, fourthWidth) : nullptr;
    auto *label = new QWidget(content);
    label->setGeometry(20, 10, 100, 20);
    auto *inner = new QWidget(label);
    inner->setGeometry(5, 5, 10, 10);
    const QSize before = window.size();

    window.DoWindowsAdjust(first, second, third, fourth);

    // The window loses 12 pixels of width and 3 of height; its minimum size shrinks by the same
    // amounts.
    QCOMPARE(window.size(), before - QSize(12, 3));
    QCOMPARE(window.minimumSize(), QSize(188, 97));
    // Every direct child of the content moves 6 pixels left, from 20 to 14; its own children keep
    // their relative position.
    QCOMPARE(label->geometry(), QRect(14, 10, 100, 20));
    QCOMPARE(inner->geometry(), QRect(5, 5, 10, 10)); // moves with its holder
    QCOMPARE(first->x(), lefts.at(0));
    QCOMPARE(second->x(), lefts.at(1));
    if (third)
        QCOMPARE(third->x(), lefts.at(2));
    // A fourth button without a third is not rearranged; it only moves 6 pixels left like the
    // other controls.
    if (fourth && !third)
        QCOMPARE(fourth->x(), 50 - 6);
    else if (fourth)
        QCOMPARE(fourth->x(), lefts.at(3));
    // The last button ends where the first one did.
    QPushButton *last = fourth && third ? fourth : third ? third : second;
    // 374 is the first button's right edge, 300 + 80, after the 6-pixel shift.
    QCOMPARE(last->x() + last->width(), 374);
}

void tst_WindowBase::windowsDialogLayoutWithoutButtons()
{
    WindowBase window;
    window.resize(400, 200);
    auto *button = new QPushButton(window.centralWidget());
    button->setGeometry(100, 10, 80, 20);
    // With only a first button, nothing is rearranged: the button only moves 6 left, from 100 to
    // 94, and the window shrinks from 400x200 to 388x197.
    window.DoWindowsAdjust(button, nullptr, nullptr, nullptr);
    QCOMPARE(window.size(), QSize(388, 197));
    QCOMPARE(button->x(), 94);
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(tst_WindowBase)
#include "tst_windowbase.moc"
