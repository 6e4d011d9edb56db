/*
 * Keeps each locked control with its edges in a list in lock order, plus a hash from control to
 * its place, and moves or sizes them by the container's size change when Follow runs. Follow takes
 * the change from the size last followed, drops controls that are gone and renumbers the hash,
 * then applies Followed to each remaining control.
 */
#include "controls/EdgeLocks.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>

EdgeLocks::EdgeLocks(QWidget *container)
    : m_container(container)
{
}

void EdgeLocks::Lock(QWidget *control, Edges edges)
{
    if (!control)
        return;
    // The container's size at the first lock becomes the baseline; later locks keep whatever
    // baseline Follow last recorded.
    if (!m_laidOutFor.isValid())
        m_laidOutFor = m_container->size();
    const qsizetype place = placeOf(control);
    if (place >= 0) {
        m_locks[place].edges = edges;
        return;
    }
    m_places.insert(control, m_locks.size());
    m_locks.append({control, edges});
}

EdgeLocks::Edges EdgeLocks::LockedEdges(const QWidget *control) const
{
    const qsizetype place = placeOf(control);
    return place >= 0 ? m_locks.at(place).edges : Edges();
}

qsizetype EdgeLocks::placeOf(const QWidget *control) const
{
    const qsizetype place = m_places.value(control, -1);
    // A new control may have the address of one that is gone.
    if (place < 0 || place >= m_locks.size() || m_locks.at(place).control.data() != control)
        return -1;
    return place;
}

void EdgeLocks::dropGone()
{
    const qsizetype before = m_locks.size();
    m_locks.removeIf([](const LockedControl &locked) { return locked.control.isNull(); });
    // With nothing dropped the places are still right, so the hash is rebuilt only after a
    // removal.
    if (m_locks.size() == before)
        return;
    m_places.clear();
    for (qsizetype place = 0; place < m_locks.size(); ++place)
        m_places.insert(m_locks.at(place).control.data(), place);
}

QRect EdgeLocks::Followed(const QRect &rect, Edges edges, const QSize &change)
{
    QRect followed = rect;
    if (edges.testFlag(Right)) {
        // Example: width 100 with change -150 gives max(-50, 0) = 0; locked Right only, x 40 with
        // change 20 moves to 60.
        if (edges.testFlag(Left))
            followed.setWidth(std::max(rect.width() + change.width(), 0));
        else
            followed.moveLeft(rect.x() + change.width());
    }
    if (edges.testFlag(Bottom)) {
        if (edges.testFlag(Top))
            followed.setHeight(std::max(rect.height() + change.height(), 0));
        else
            followed.moveTop(rect.y() + change.height());
    }
    return followed;
}

void EdgeLocks::Follow()
{
    if (!m_laidOutFor.isValid())
        return;
    const QSize change = m_container->size() - m_laidOutFor;
    // The baseline is updated before the early returns, so each change is applied once.
    m_laidOutFor = m_container->size();
    dropGone();
    if (change.isNull())
        return;
    for (const LockedControl &locked : std::as_const(m_locks)) {
        QWidget *control = locked.control.data();
        const QRect before = control->geometry();
        const QRect after = Followed(before, locked.edges, change);
        if (after == before)
            continue;
        control->setGeometry(after);
        // Qt tells a hidden widget of its new size only when it shows.
        if (after.size() != before.size() && !control->isVisible()) {
            QResizeEvent resized(after.size(), before.size());
            QCoreApplication::sendEvent(control, &resized);
        }
    }
}
