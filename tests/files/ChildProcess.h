#pragma once

#include "files/FilePlatform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <functional>
#include <limits>
#include <new>
#include <sched.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Work run in a child process of the test: readers saving at the same time,
// a lock left behind by a process that ended, saves killed at moments spread
// over the whole save.
namespace ChildProcess {

// Runs work in a forked child, which ends with work's result as its exit
// code, or 3 when work throws. Returns the child's id at once (negative when
// no child could be started).
inline pid_t Start(const std::function<int()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            code = work();
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    return child;
}

// Waits until child has ended; its wait status.
inline int WaitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

inline bool ExitedCleanly(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Rounds per case of a test that kills saves at moments spread over the
// save: READER_CRASH_ROUNDS, 6 by default (two in each part of the save, see
// SaveKiller, which is what it takes to see both outcomes and a kill inside
// the commit every time), more for a longer search by hand; 3 at the least.
inline int CrashRounds()
{
    const int rounds = qEnvironmentVariableIsSet("READER_CRASH_ROUNDS")
        ? qEnvironmentVariableIntValue("READER_CRASH_ROUNDS")
        : 6;
    return std::max(rounds, 3);
}

// How far a save in a child process has got, as the child tells the parent
// through memory they share: the stages in order, each with the moment the
// child reached it.
enum Stage : int {
    NotStarted = 0,
    Writing,     // the save has begun and writes its temporary file
    Committing,  // the temporary file is complete and being flushed
    Exchanging,  // the call that puts it in place has begun
    Exchanged,   // it returned: the folder is being flushed
    Saved,       // the save has returned; the child waits to be killed
    StageCount
};

inline const char *StageName(int stage)
{
    static const char *const names[] = {"not started", "writing", "committing", "exchanging", "exchanged",
                                        "saved"};
    return stage >= 0 && stage < StageCount ? names[stage] : "?";
}

// Runs a save again and again in child processes and kills each at a moment
// drawn from the save's own measured course, so that every part of it is
// hit, the moment of the exchange included. The child marks its stages from
// a FilePlatform call watch: the first fsync is the commit's flush of the
// complete file; an exchange, rename or link puts it in place; opening the
// folder comes after that.
//
//     SaveKiller killer([&] { save(); });
//     QVERIFY(killer.Measure(3));
//     for (int round = 0; round < rounds; ++round) {
//         const SaveKiller::Kill kill = killer.Round(round);
//         ... check the file, Tally ...
//     }
//
// Round r kills in part r % 3: while the temporary file is written, in the
// commit up to the end of the exchange, or after the exchange (the child
// waits after its save, so that a kill there still finds it running).
class SaveKiller
{
public:
    struct Kill
    {
        int status = -1;         // the child's wait status
        int stage = NotStarted;  // where the child was when it died
    };

    explicit SaveKiller(std::function<void()> save) : m_save(std::move(save))
    {
        void *memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        m_shared = memory == MAP_FAILED ? nullptr : new (memory) Shared;
    }
    ~SaveKiller()
    {
        if (m_shared)
            ::munmap(m_shared, sizeof(Shared));
    }
    SaveKiller(const SaveKiller &) = delete;
    SaveKiller &operator=(const SaveKiller &) = delete;

    // Saves runs times without a kill and keeps the shortest time of each
    // part; false when a save failed or a stage was never reached.
    bool Measure(int runs, const std::function<bool()> &reset)
    {
        if (!m_shared)
            return false;
        for (int part = 0; part < 3; ++part)
            m_partNs[part] = std::numeric_limits<qint64>::max();
        for (int i = 0; i < runs; ++i) {
            if (!reset())
                return false;
            const pid_t child = start(false);
            if (child < 0 || !ExitedCleanly(WaitFor(child)) || m_shared->stage.load() != Saved)
                return false;
            const qint64 *at = m_shared->at;
            const qint64 parts[3] = {at[Committing] - at[Writing], at[Exchanged] - at[Committing],
                                     at[Saved] - at[Exchanged]};
            for (int part = 0; part < 3; ++part)
                m_partNs[part] = std::min(m_partNs[part], std::max<qint64>(parts[part], 1000));
        }
        return true;
    }

    // The part of the save that round kills in, and the kill.
    static int PartOf(int round) { return round % 3; }
    Kill Round(int round)
    {
        static const Stage anchors[3] = {Writing, Committing, Exchanged};
        const int part = PartOf(round);
        const pid_t child = start(true);
        if (child < 0)
            return {};
        // Wait for the part to begin, then a random share of its length.
        while (m_shared->stage.load() < anchors[part]) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return {status, m_shared->stage.load()};
            ::sched_yield();
        }
        const qint64 delayNs = QRandomGenerator::global()->bounded(m_partNs[part] + 1);
        const struct timespec pause = {time_t(delayNs / 1000000000), long(delayNs % 1000000000)};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        const int status = WaitFor(child);
        return {status, m_shared->stage.load()};
    }

    // The measured length of part 0, 1 or 2, in microseconds.
    qint64 PartUs(int part) const { return m_partNs[part] / 1000; }

private:
    struct Shared
    {
        std::atomic<int> stage{NotStarted};
        qint64 at[StageCount] = {};
    };

    static qint64 now()
    {
        struct timespec t;
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }

    pid_t start(bool waitAfterSave)
    {
        Shared *shared = m_shared;
        shared->stage.store(NotStarted);
        return Start([this, shared, waitAfterSave] {
            const auto reach = [shared](Stage stage) {
                if (shared->stage.load() < stage) {
                    shared->at[stage] = now();
                    shared->stage.store(stage);
                }
            };
            const FilePlatform::ScopedCallWatch watch([&](FilePlatform::Call call) {
                using FilePlatform::Call;
                if (call == Call::Fsync)
                    reach(Committing);
                else if (call == Call::Exchange || call == Call::Rename || call == Call::RenameNoReplace
                         || call == Call::Link)
                    reach(Exchanging);
                else if (call == Call::OpenFolder)
                    reach(Exchanged);
            });
            reach(Writing);
            m_save();
            reach(Saved);
            if (waitAfterSave) {
                const struct timespec pause = {5, 0};
                ::nanosleep(&pause, nullptr);
            }
            return 0;
        });
    }

    std::function<void()> m_save;
    Shared *m_shared = nullptr;
    qint64 m_partNs[3] = {};
};

// The outcomes of killed saves: whether the file held the old state or the
// new content, and where each kill fell. Every case must see both outcomes,
// and at least one kill inside the commit, at or around the exchange.
struct KillTally
{
    int keptOld = 0;
    int gotNew = 0;
    int killed = 0;
    int inCommit = 0; // killed while committing, exchanging or just exchanged
    int atStage[StageCount] = {};

    void Add(const SaveKiller::Kill &kill, bool isNew)
    {
        (isNew ? gotNew : keptOld) += 1;
        if (WIFSIGNALED(kill.status))
            ++killed;
        if (kill.stage >= 0 && kill.stage < StageCount)
            ++atStage[kill.stage];
        if (kill.stage >= Committing && kill.stage <= Exchanged)
            ++inCommit;
    }

    // Empty when the rounds covered the save; else what they missed.
    QString Missing() const
    {
        QStringList missing;
        if (keptOld == 0)
            missing << QStringLiteral("no round kept the old state");
        if (gotNew == 0)
            missing << QStringLiteral("no round got the new content");
        if (inCommit == 0)
            missing << QStringLiteral("no kill fell inside the commit");
        return missing.join(QStringLiteral("; "));
    }

    QString Describe() const
    {
        QStringList stages;
        for (int stage = 0; stage < StageCount; ++stage)
            stages << QStringLiteral("%1 %2").arg(atStage[stage]).arg(QLatin1String(StageName(stage)));
        return QStringLiteral("%1 kept the old state, %2 the new content; %3 killed; kills by stage: %4")
            .arg(keptOld)
            .arg(gotNew)
            .arg(killed)
            .arg(stages.join(QStringLiteral(", ")));
    }
};

// Before each round of such a test: empties folder, hidden files included,
// and, when targetExists, writes target with old again. Whether it worked.
inline bool ResetFolder(const QString &folder, const QString &target, bool targetExists, const QByteArray &old)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    if (!targetExists)
        return true;
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(old) == old.size();
}

} // namespace ChildProcess
