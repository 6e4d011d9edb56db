#include "controls/EdgeLocks.h"

#include <QTest>

#include <memory>

namespace {

// A container that lets its locked controls follow on every resize, as the
// panels do, and a nested one inside it that does the same.
class LockingContainer : public QWidget
{
public:
    explicit LockingContainer(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    EdgeLocks locks{this};
    int resizes = 0;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        ++resizes;
        locks.Follow();
    }
};

constexpr EdgeLocks::Edges kNone{};

// A hidden container laid out at its design size, as a panel is built, with
// controls placed and locked in it.
struct Container
{
    explicit Container(QSize design) { widget.resize(design); }

    QWidget *add(const QRect &place, EdgeLocks::Edges edges, QWidget *parent = nullptr)
    {
        auto *control = new QWidget(parent ? parent : &widget);
        control->setGeometry(place);
        locks.Lock(control, edges);
        return control;
    }
    // Given a new size while hidden, when Qt sends no resize event: the
    // holder lets the locks follow.
    void resizeTo(QSize size)
    {
        widget.resize(size);
        locks.Follow();
    }

    QWidget widget;
    EdgeLocks locks{&widget};
};

} // namespace

Q_DECLARE_METATYPE(EdgeLocks::Edges)

class tst_EdgeLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followedPlace_data();
    void followedPlace();

    void controlsFollowTheContainerWhileHidden();
    void controlsFollowAVisibleContainerOnResize();
    void changesAddUpOverSeveralResizes();
    void whatTheHolderChangesBetweenResizesStays();
    void controlLockedLaterFollowsOnlyLaterChanges();
    void controlInsideAnotherFollowsTheContainer();
    void hiddenControlLaysOutInsideAtOnce();
    void lockingTwiceKeepsTheLastEdges();
    void controlThatGoesIsLeftOut();
    void locksAfterAControlWentKeepTheirOwnEdges();
    void nothingLockedFollowsNothing();
};

// --- Where a locked control goes

void tst_EdgeLocks::followedPlace_data()
{
    QTest::addColumn<EdgeLocks::Edges>("edges");
    QTest::addColumn<QSize>("change");
    QTest::addColumn<QRect>("followed");

    // The control is at 10, 20, 100 x 50.
    using E = EdgeLocks;
    QTest::newRow("no edges: stays") << kNone << QSize(30, 40) << QRect(10, 20, 100, 50);
    QTest::newRow("left: stays") << E::Edges(E::Left) << QSize(30, 40) << QRect(10, 20, 100, 50);
    QTest::newRow("top: stays") << E::Edges(E::Top) << QSize(30, 40) << QRect(10, 20, 100, 50);
    QTest::newRow("left and top: stays") << (E::Left | E::Top) << QSize(30, 40) << QRect(10, 20, 100, 50);
    QTest::newRow("right: moves right") << E::Edges(E::Right) << QSize(30, 40) << QRect(40, 20, 100, 50);
    QTest::newRow("right, narrower: moves left") << E::Edges(E::Right) << QSize(-30, 0) << QRect(-20, 20, 100, 50);
    QTest::newRow("bottom: moves down") << E::Edges(E::Bottom) << QSize(30, 40) << QRect(10, 60, 100, 50);
    QTest::newRow("left and right: wider") << E::Edges(E::LeftRight) << QSize(30, 40) << QRect(10, 20, 130, 50);
    QTest::newRow("left and right: narrower") << E::Edges(E::LeftRight) << QSize(-30, 0) << QRect(10, 20, 70, 50);
    QTest::newRow("left and right: never below 0")
        << E::Edges(E::LeftRight) << QSize(-300, 0) << QRect(10, 20, 0, 50);
    QTest::newRow("top and bottom: taller") << (E::Top | E::Bottom) << QSize(30, 40) << QRect(10, 20, 100, 90);
    QTest::newRow("top and bottom: never below 0")
        << (E::Top | E::Bottom) << QSize(0, -80) << QRect(10, 20, 100, 0);
    QTest::newRow("right and bottom: moves both ways")
        << (E::Right | E::Bottom) << QSize(30, 40) << QRect(40, 60, 100, 50);
    QTest::newRow("all edges: grows both ways") << E::Edges(E::AllEdges) << QSize(30, -10) << QRect(10, 20, 130, 40);
    QTest::newRow("left, right and bottom: wider and lower")
        << (E::LeftRight | E::Bottom) << QSize(30, 40) << QRect(10, 60, 130, 50);
    QTest::newRow("no change: stays") << E::Edges(E::AllEdges) << QSize(0, 0) << QRect(10, 20, 100, 50);
}

void tst_EdgeLocks::followedPlace()
{
    QFETCH(EdgeLocks::Edges, edges);
    QFETCH(QSize, change);
    QFETCH(QRect, followed);
    QCOMPARE(EdgeLocks::Followed(QRect(10, 20, 100, 50), edges, change), followed);
}

// --- Following a container

void tst_EdgeLocks::controlsFollowTheContainerWhileHidden()
{
    Container c({640, 200});
    QWidget *wide = c.add({56, 10, 560, 72}, EdgeLocks::LeftRight);
    QWidget *button = c.add({540, 170, 80, 20}, EdgeLocks::Right | EdgeLocks::Bottom);
    QWidget *fixed = c.add({20, 10, 32, 24}, EdgeLocks::Left | EdgeLocks::Top);
    QWidget *page = c.add({4, 90, 632, 100}, EdgeLocks::AllEdges);

    c.widget.resize(800, 260);
    QCOMPARE(wide->width(), 560); // hidden: nothing follows by itself
    c.locks.Follow();

    QCOMPARE(wide->geometry(), QRect(56, 10, 720, 72));
    QCOMPARE(button->geometry(), QRect(700, 230, 80, 20));
    QCOMPARE(fixed->geometry(), QRect(20, 10, 32, 24));
    QCOMPARE(page->geometry(), QRect(4, 90, 792, 160));
    // Both margins kept.
    QCOMPARE(c.widget.width() - (wide->x() + wide->width()), 24);
    QCOMPARE(c.widget.height() - (page->y() + page->height()), 10);
}

void tst_EdgeLocks::controlsFollowAVisibleContainerOnResize()
{
    QWidget window;
    window.resize(600, 300);
    auto *container = new LockingContainer(&window);
    container->resize(300, 100);
    auto *field = new QWidget(container);
    field->setGeometry(10, 10, 280, 20);
    container->locks.Lock(field, EdgeLocks::LeftRight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    container->resize(500, 100);
    QCOMPARE(field->geometry(), QRect(10, 10, 480, 20));
    container->resize(200, 150);
    QCOMPARE(field->geometry(), QRect(10, 10, 180, 20));
}

void tst_EdgeLocks::changesAddUpOverSeveralResizes()
{
    Container c({100, 100});
    QWidget *control = c.add({10, 10, 80, 20}, EdgeLocks::LeftRight);

    c.resizeTo({150, 100});
    QCOMPARE(control->width(), 130);
    c.resizeTo({120, 100});
    QCOMPARE(control->width(), 100);
    c.locks.Follow(); // no change since
    QCOMPARE(control->width(), 100);
    // Shrunk past nothing and grown back, the width comes back only from 0:
    // what was cut off is not remembered.
    c.resizeTo({0, 100});
    QCOMPARE(control->width(), 0);
    c.resizeTo({100, 100});
    QCOMPARE(control->width(), 100);
}

void tst_EdgeLocks::whatTheHolderChangesBetweenResizesStays()
{
    // The holder gives a locked control a new height and top; the next
    // resize changes only its width.
    Container c({640, 200});
    QWidget *text = c.add({56, 10, 560, 72}, EdgeLocks::LeftRight);

    text->setGeometry(56, 30, 500, 300);
    c.resizeTo({700, 400});
    QCOMPARE(text->geometry(), QRect(56, 30, 560, 300));
}

void tst_EdgeLocks::controlLockedLaterFollowsOnlyLaterChanges()
{
    Container c({640, 200});
    QWidget *first = c.add({4, 4, 632, 20}, EdgeLocks::LeftRight);
    c.resizeTo({800, 200});

    // Made for the new width, as a control array's new element is.
    QWidget *later = c.add({4, 28, 792, 20}, EdgeLocks::LeftRight);
    c.locks.Follow();
    QCOMPARE(later->width(), 792);

    c.resizeTo({700, 200});
    QCOMPARE(first->width(), 692);
    QCOMPARE(later->width(), 692);
}

void tst_EdgeLocks::controlInsideAnotherFollowsTheContainer()
{
    // A control on a page follows the container's change, as the page does.
    Container c({640, 200});
    QWidget *page = c.add({56, 90, 568, 100}, EdgeLocks::LeftRight);
    QWidget *row = c.add({4, 4, 560, 20}, EdgeLocks::LeftRight, page);
    QWidget *label = c.add({260, 4, 300, 20}, EdgeLocks::LeftRight, page);

    c.resizeTo({800, 200});
    QCOMPARE(page->width(), 728);
    QCOMPARE(row->width(), 720);
    QCOMPARE(label->width(), 460);
    QCOMPARE(page->width() - (row->x() + row->width()), 4);
}

void tst_EdgeLocks::hiddenControlLaysOutInsideAtOnce()
{
    // A nested container locked inside a hidden one hears of its new size
    // at once, and its own locked control follows before anything shows.
    Container c({640, 200});
    auto *inner = new LockingContainer(&c.widget);
    inner->setGeometry(4, 0, 632, 100);
    auto *picture = new QWidget(inner);
    picture->setGeometry(4, 0, 624, 100);
    inner->locks.Lock(picture, EdgeLocks::LeftRight);
    c.locks.Lock(inner, EdgeLocks::AllEdges);
    QVERIFY(!inner->isVisible());
    const int resizesBefore = inner->resizes;

    c.resizeTo({800, 300});
    QCOMPARE(inner->resizes, resizesBefore + 1);
    QCOMPARE(inner->geometry(), QRect(4, 0, 792, 200));
    QCOMPARE(picture->geometry(), QRect(4, 0, 784, 100));

    // Only moved: no resize event.
    auto *corner = new LockingContainer(&c.widget);
    corner->setGeometry(700, 250, 80, 20);
    c.locks.Lock(corner, EdgeLocks::Right | EdgeLocks::Bottom);
    const int cornerResizes = corner->resizes;
    c.resizeTo({820, 310});
    QCOMPARE(corner->geometry(), QRect(720, 260, 80, 20));
    QCOMPARE(corner->resizes, cornerResizes);
}

void tst_EdgeLocks::lockingTwiceKeepsTheLastEdges()
{
    Container c({100, 100});
    QWidget *control = c.add({10, 10, 80, 20}, EdgeLocks::LeftRight);
    c.locks.Lock(control, EdgeLocks::Right);
    QCOMPARE(c.locks.LockedEdges(control), EdgeLocks::Edges(EdgeLocks::Right));
    QCOMPARE(c.locks.LockedEdges(&c.widget), kNone);

    c.resizeTo({130, 100});
    // Moved once by the change, not sized and moved.
    QCOMPARE(control->geometry(), QRect(40, 10, 80, 20));
}

void tst_EdgeLocks::controlThatGoesIsLeftOut()
{
    Container c({100, 100});
    QWidget *gone = c.add({10, 10, 80, 20}, EdgeLocks::LeftRight);
    QWidget *kept = c.add({10, 40, 80, 20}, EdgeLocks::LeftRight);

    delete gone;
    c.resizeTo({150, 100});
    QCOMPARE(kept->width(), 130);
    QCOMPARE(c.locks.LockedEdges(gone), kNone);
}

void tst_EdgeLocks::locksAfterAControlWentKeepTheirOwnEdges()
{
    // A control that goes from the front of the locks moves the others up:
    // relocking one of them, and locking a new one, must touch only that one.
    Container c({100, 100});
    QWidget *gone = c.add({10, 10, 80, 20}, EdgeLocks::LeftRight);
    QWidget *widened = c.add({10, 40, 80, 20}, EdgeLocks::LeftRight);
    QWidget *relocked = c.add({10, 70, 80, 20}, EdgeLocks::LeftRight);
    delete gone;
    c.resizeTo({110, 100});
    QCOMPARE(widened->width(), 90);
    QCOMPARE(relocked->width(), 90);

    c.locks.Lock(relocked, EdgeLocks::Right);
    QWidget *added = c.add({10, 100, 80, 20}, EdgeLocks::Bottom);
    QCOMPARE(c.locks.LockedEdges(widened), EdgeLocks::Edges(EdgeLocks::LeftRight));
    QCOMPARE(c.locks.LockedEdges(relocked), EdgeLocks::Edges(EdgeLocks::Right));
    QCOMPARE(c.locks.LockedEdges(added), EdgeLocks::Edges(EdgeLocks::Bottom));

    c.resizeTo({130, 110});
    QCOMPARE(widened->geometry(), QRect(10, 40, 110, 20));
    QCOMPARE(relocked->geometry(), QRect(30, 70, 90, 20));
    QCOMPARE(added->geometry(), QRect(10, 110, 80, 20));
}

void tst_EdgeLocks::nothingLockedFollowsNothing()
{
    // The design size is the size at the first lock, not at construction.
    QWidget container;
    EdgeLocks locks(&container);
    container.resize(300, 100);
    locks.Follow();
    auto *control = new QWidget(&container);
    control->setGeometry(10, 10, 280, 20);
    locks.Lock(control, EdgeLocks::LeftRight);
    locks.Follow();
    QCOMPARE(control->width(), 280);
    container.resize(310, 100);
    locks.Follow();
    QCOMPARE(control->width(), 290);
}

QTEST_MAIN(tst_EdgeLocks)
#include "tst_edgelocks.moc"
