#include "common/StaticRandom.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <optional>
#include <utility>

namespace StaticRandom {
namespace {

struct Generator
{
    QMutex mutex;
    std::optional<QRandomGenerator> myRand;
};

Generator &generator()
{
    static Generator instance;
    return instance;
}

void initLocked(Generator &g)
{
    if (!g.myRand)
        g.myRand.emplace(QRandomGenerator::securelySeeded());
}

} // namespace

int InRange(int lo, int hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    Generator &g = generator();
    QMutexLocker lock(&g.mutex);
    initLocked(g);
    // The upper bound of bounded() is exclusive; 64 bits keep hi + 1 in range.
    return int(g.myRand->bounded(qint64(lo), qint64(hi) + 1));
}

void initRandom()
{
    Generator &g = generator();
    QMutexLocker lock(&g.mutex);
    initLocked(g);
}

void Shuffle(QList<qint32> &list)
{
    Generator &g = generator();
    QMutexLocker lock(&g.mutex);
    initLocked(g);
    // Fisher and Yates: each place from the end takes one of the elements
    // not placed yet, every one equally likely.
    for (qsizetype i = list.size() - 1; i > 0; --i) {
        const qsizetype j = qsizetype(g.myRand->bounded(quint64(i) + 1));
        list.swapItemsAt(i, j);
    }
}

void Seed(quint32 seed)
{
    Generator &g = generator();
    QMutexLocker lock(&g.mutex);
    g.myRand.emplace(seed);
}

} // namespace StaticRandom
