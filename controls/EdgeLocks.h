#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

// Controls locked to the edges of the container that holds them, as a window
// or panel is laid out at its design size and then given another.
//
// The container keeps one EdgeLocks and locks each control, after placing it
// at its design geometry, to the container's edges it keeps its distance
// from: left, top, right, bottom. When the container's size changes, Follow
// moves and sizes the locked controls by the change:
//   - locked to the right edge only: moves with it (likewise the bottom);
//   - locked to two opposite edges: keeps both margins, so its width (or
//     height) changes by the change, never below 0;
//   - locked to the left or top edge only, or to none: stays.
// A control may sit inside another control of the container (a page of a
// page panel); it follows the container's change all the same, so lock the
// widget it sits in too where that one must grow with it.
//
// The size the container has when the first control is locked is the size
// the controls were laid out for; a control locked later is taken as laid out
// for the size the locks last followed. Only later changes of the
// container's size move a control: what its holder does to it in between
// (a new height, a new top) stays.
//
// The container calls Follow from its resizeEvent, and also wherever it
// needs the controls placed while it is hidden, when Qt tells a widget of a
// new size only once it shows. A locked control that Follow resizes while it
// is hidden is sent its resize event at once, so whatever it lays out inside
// (the pages of a page panel, a container's own locked controls) follows too.
//
// Use on the user-interface thread. A control that goes is left out.
class EdgeLocks
{
public:
    enum Edge {
        Left = 0x1,
        Top = 0x2,
        Right = 0x4,
        Bottom = 0x8,
        LeftRight = Left | Right,
        AllEdges = Left | Top | Right | Bottom,
    };
    Q_DECLARE_FLAGS(Edges, Edge)

    explicit EdgeLocks(QWidget *container);

    // Locks control, a widget inside the container, to those edges. A control
    // locked twice follows once, with the edges of its last lock.
    void Lock(QWidget *control, Edges edges);
    // Moves and sizes the locked controls by the change of the container's
    // size since they last followed; they follow in the order they were
    // locked.
    void Follow();

    // The edges control is locked to; none for a control not locked.
    Edges LockedEdges(const QWidget *control) const;

    // Where a control at rect, locked to edges, goes when its container's
    // size changes by change.
    static QRect Followed(const QRect &rect, Edges edges, const QSize &change);

private:
    struct LockedControl
    {
        QPointer<QWidget> control;
        Edges edges;
    };

    // The place of a control in m_locks, or -1.
    qsizetype placeOf(const QWidget *control) const;
    // Drops the controls that are gone and numbers the others afresh.
    void dropGone();

    QWidget *m_container = nullptr;
    QList<LockedControl> m_locks;
    // Where each control stands in m_locks, so that locking the many rows of
    // a long question stays linear. A control that is gone may leave its
    // address behind until the next Follow; placeOf checks the lock itself.
    QHash<const QWidget *, qsizetype> m_places;
    // The container's size the controls are laid out for; invalid until the
    // first lock.
    QSize m_laidOutFor;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeLocks::Edges)
