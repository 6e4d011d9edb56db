#pragma once

#include "ChildProcess.h"

#include "files/FilePlatform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Saves killed at each moment of the save, in child processes.
namespace ChildProcess {

// Where a save run in a child process was stopped, in the order a save
// passes them.
enum Stage : int {
    Writing = 0,    // the temporary file is being made and written
    Written,        // its content is complete: it is given its mode, flushed, closed
    BeforeExchange, // just before the call that puts it in place
    AfterExchange,  // that call has returned; the folder is not yet flushed
    FolderSynced,   // the folder has been flushed
    Saved,          // the save has returned
    StageCount
};

inline const char *StageName(int stage)
{
    static const char *const names[] = {"writing",          "temporary written", "before the exchange",
                                        "after the exchange", "folder synced",     "saved"};
    return stage >= 0 && stage < StageCount ? names[stage] : "?";
}

// Runs a save in child processes and kills each child at a chosen moment of
// the save, exactly there: a moment is "just before the save's n-th call
// into FilePlatform", or "after the save has returned". The save is a job
// (ChildProcess.h) that returns 0 once it has saved; every child runs it
// anew with the same arguments, so it must take the same way each time. The
// child tells the parent, through a pipe, of every call it is about to make
// (from a FilePlatform call watch) and, at the chosen moment, stops and
// waits: the parent reads the child's way up to that moment and kills it
// there. No timing is involved, so a kill lands where it was aimed however
// busy the machine is.
//
//     const ChildProcess::Job kSave("save", [](const QStringList &args) {
//         SafeSave save(args.at(0));
//         save.Open()->write("new");
//         save.Commit();
//         return 0;
//     });
//
//     ChildProcess::SaveKiller killer(kSave, {target});
//     QVERIFY2(killer.Trace(), qPrintable(killer.Error()));  // one save to its end
//     for (const int moment : killer.Moments()) {
//         ... reset the folder ...
//         const ChildProcess::SaveKiller::Kill kill = killer.KillAt(moment);
//         QVERIFY2(kill.error.isEmpty(), qPrintable(kill.error));
//         ... the target must be new exactly when killer.PutInPlace(moment) ...
//         tally.Add(kill.stage, killer.PutInPlace(moment));  // a KillTally
//     }
//     QVERIFY2(tally.Missing().isEmpty(), qPrintable(tally.Missing()));
//
// The traced save gives the stages: the call that put the file in place is
// the last exchange, rename or link (a rename refused by the file system
// comes before it); the temporary file is complete after the last write
// before it; the folder has been flushed after the last fsync after it.
class SaveKiller
{
public:
    struct Kill
    {
        int moment = -1;
        int stage = -1;
        int status = -1; // the child's wait status
        QString error;   // empty when the child was stopped and killed at the moment
    };

    SaveKiller(const Job &save, const QStringList &args = {}) : m_save(save), m_args(args) {}

    // Runs the save once to its end in a child process and notes its calls.
    // False, with Error(), when it failed or has no call that puts the file
    // in place.
    bool Trace()
    {
        m_calls.clear();
        m_error.clear();
        Child child = start(-1);
        if (child.id < 0)
            return fail(QStringLiteral("no child process could be started"));
        bool saved = false;
        int mark = child.NextMark();
        for (; mark != kEnd && mark != kNoWord; mark = child.NextMark()) {
            if (mark == kSaved)
                saved = true;
            else
                m_calls.append(FilePlatform::Call(mark));
        }
        const int status = child.Finish(mark == kNoWord);
        if (!ExitedCleanly(status) || !saved)
            return fail(QStringLiteral("the save failed in the child (%1)").arg(DescribeStatus(status)));

        m_put = -1;
        for (qsizetype i = 0; i < m_calls.size(); ++i) {
            using FilePlatform::Call;
            const Call call = m_calls[i];
            if (call == Call::Exchange || call == Call::Rename || call == Call::RenameNoReplace || call == Call::Link)
                m_put = int(i);
        }
        if (m_put < 0)
            return fail(QStringLiteral("the save has no call that puts the file in place: ") + CallList());
        m_written = 0;
        m_synced = int(m_calls.size());
        for (int i = 0; i < m_put; ++i) {
            if (m_calls[i] == FilePlatform::Call::Write)
                m_written = i + 1;
        }
        for (int i = int(m_calls.size()) - 1; i > m_put; --i) {
            if (m_calls[i] == FilePlatform::Call::Fsync) {
                m_synced = i + 1;
                break;
            }
        }
        return true;
    }

    QString Error() const { return m_error; }

    // The moments to kill at. A killed save leaves what its calls up to
    // then have made, so two moments with no call between them that changes
    // a file leave the same: the moments are the first of each stage, the
    // one before each call that changes a file (of a run of the same call,
    // such as the writes of a long file, the first, middle and last) and the
    // one after the save.
    QList<int> Moments() const
    {
        QList<int> moments;
        for (int i = 0; i < int(m_calls.size());) {
            int last = i;
            while (last + 1 < int(m_calls.size()) && m_calls[last + 1] == m_calls[i])
                ++last;
            if (changesFiles(m_calls[i])) {
                moments << i;
                if (last - i > 1)
                    moments << (i + last) / 2;
                if (last > i)
                    moments << last;
            }
            i = last + 1;
        }
        for (int stage = Writing, moment = 0; moment <= int(m_calls.size()); ++moment) {
            if (StageOf(moment) >= stage) {
                moments << moment;
                stage = StageOf(moment) + 1;
            }
        }
        std::sort(moments.begin(), moments.end());
        moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
        return moments;
    }

    int StageOf(int moment) const
    {
        if (moment >= int(m_calls.size()))
            return Saved;
        if (moment >= m_synced)
            return FolderSynced;
        if (moment > m_put)
            return AfterExchange;
        if (moment == m_put)
            return BeforeExchange;
        return moment >= m_written ? Written : Writing;
    }

    // Whether the file had been put in place at moment.
    bool PutInPlace(int moment) const { return moment > m_put; }

    // The moment in words: "before fsync, call 7 of 12 (temporary written)".
    QString Describe(int moment) const
    {
        const QString stage = QLatin1String(StageName(StageOf(moment)));
        if (moment >= int(m_calls.size()))
            return QStringLiteral("after the save's %1 calls (%2)").arg(m_calls.size()).arg(stage);
        return QStringLiteral("before %1, call %2 of %3 (%4)")
            .arg(callName(m_calls[moment]))
            .arg(moment + 1)
            .arg(m_calls.size())
            .arg(stage);
    }

    // The traced save's calls, as "open write ... fsync close".
    QString CallList() const
    {
        QStringList names;
        for (const FilePlatform::Call call : m_calls)
            names << callName(call);
        return names.join(u' ');
    }

    // Runs the save in a child process, stops it at moment and kills it.
    Kill KillAt(int moment)
    {
        Kill kill;
        kill.moment = moment;
        kill.stage = StageOf(moment);
        Child child = start(moment);
        if (child.id < 0) {
            kill.error = QStringLiteral("no child process could be started");
            return kill;
        }
        for (int i = 0; i <= moment && kill.error.isEmpty(); ++i) {
            const int mark = child.NextMark();
            const int expected = i < int(m_calls.size()) ? int(m_calls[i]) : kSaved;
            if (mark == kEnd || mark == kNoWord)
                kill.error = QStringLiteral("the child ended or fell silent after %1 calls").arg(i);
            else if (mark != expected)
                kill.error = QStringLiteral("the save took another way: call %1 was %2, not %3")
                                 .arg(i + 1)
                                 .arg(markName(mark), markName(expected));
        }
        kill.status = child.Finish(true);
        if (kill.error.isEmpty() && !(WIFSIGNALED(kill.status) && WTERMSIG(kill.status) == SIGKILL))
            kill.error = QStringLiteral("the child was not killed (%1)").arg(DescribeStatus(kill.status));
        if (!kill.error.isEmpty())
            kill.error.prepend(QStringLiteral("killing %1: ").arg(Describe(moment)));
        return kill;
    }

private:
    static constexpr int kSaved = 0xFE; // the mark for "the save has returned"
    static constexpr int kEnd = -1;     // the child closed its end
    static constexpr int kNoWord = -2;  // nothing for a long time: something hangs

    static bool changesFiles(FilePlatform::Call call)
    {
        using FilePlatform::Call;
        return call != Call::Stat && call != Call::Fstat && call != Call::Fsync && call != Call::Close
            && call != Call::OpenFolder && call != Call::ListXattr && call != Call::GetXattr;
    }

    static QString callName(FilePlatform::Call call)
    {
        // Both renameat2 forms and both opens carry one system name.
        switch (call) {
        case FilePlatform::Call::OpenFolder: return QStringLiteral("open(folder)");
        case FilePlatform::Call::Exchange: return QStringLiteral("renameat2(exchange)");
        case FilePlatform::Call::RenameNoReplace: return QStringLiteral("renameat2(noreplace)");
        default: return FilePlatform::CallName(call);
        }
    }
    static QString markName(int mark)
    {
        return mark == kSaved ? QStringLiteral("the save's return") : callName(FilePlatform::Call(mark));
    }

    // A running child and the two pipes to it: its marks come in on one; on
    // the other, which the parent never writes, the child waits.
    struct Child
    {
        pid_t id = -1;
        int marks = -1;
        int go = -1;

        int NextMark() const
        {
            struct pollfd ready = {marks, POLLIN, 0};
            int polled;
            do {
                polled = ::poll(&ready, 1, 60 * 1000);
            } while (polled < 0 && errno == EINTR);
            if (polled <= 0)
                return kNoWord;
            unsigned char mark = 0;
            ssize_t got;
            do {
                got = ::read(marks, &mark, 1);
            } while (got < 0 && errno == EINTR);
            return got == 1 ? int(mark) : kEnd;
        }

        // Kills the child when asked, reaps it, closes the pipes; its wait
        // status.
        int Finish(bool killIt)
        {
            if (killIt)
                ::kill(id, SIGKILL);
            const int status = WaitFor(id);
            ::close(marks);
            ::close(go);
            return status;
        }
    };

    // The two pipes as the child finds them.
    static constexpr int kMarksOut = kFirstHandedDescriptor;
    static constexpr int kGoIn = kFirstHandedDescriptor + 1;

    // In the child: runs the save named in args (after the moment to stop
    // at and before the save's own arguments) under a call watch that
    // reports each call and stops at the chosen one.
    static int RunWatched(const QStringList &args)
    {
        const int pauseAt = args.value(0).toInt();
        const Job *save = FindJob(args.value(1));
        if (!save)
            return 126;
        int count = 0;
        const auto mark = [&](int code) {
            const unsigned char byte = static_cast<unsigned char>(code);
            while (::write(kMarksOut, &byte, 1) < 0 && errno == EINTR) {
            }
            if (count++ != pauseAt)
                return;
            // Wait here to be killed. Should the parent go away first, the
            // end of the pipe ends the child: the save goes no further
            // either way.
            unsigned char word = 0;
            while (::read(kGoIn, &word, 1) < 0 && errno == EINTR) {
            }
            ::_exit(4);
        };
        int code = 0;
        {
            const FilePlatform::ScopedCallWatch watch([&](FilePlatform::Call call) { mark(int(call)); });
            code = save->Run(args.mid(2));
        }
        if (code != 0)
            return code;
        mark(kSaved);
        return 0;
    }

    // Known to every process of a test that includes this header.
    static inline const Job s_watchedSave{"watched save", &SaveKiller::RunWatched};

    // Starts the save in a child that stops before its call number pauseAt
    // (the save's return when pauseAt is the number of calls; -1: nowhere).
    Child start(int pauseAt)
    {
        int marks[2];
        int go[2];
        if (::pipe2(marks, O_CLOEXEC) != 0)
            return {};
        if (::pipe2(go, O_CLOEXEC) != 0) {
            ::close(marks[0]);
            ::close(marks[1]);
            return {};
        }
        Options options;
        options.descriptors = {marks[1], go[0]};
        const pid_t id = Start(s_watchedSave, QStringList{QString::number(pauseAt), QLatin1String(m_save.Name())} + m_args,
                               options);
        ::close(marks[1]);
        ::close(go[0]);
        if (id < 0) {
            ::close(marks[0]);
            ::close(go[1]);
            return {};
        }
        return {id, marks[0], go[1]};
    }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    const Job &m_save;
    QStringList m_args;
    QList<FilePlatform::Call> m_calls;
    QString m_error;
    int m_put = -1;     // the call that put the file in place
    int m_written = 0;  // the first call after the temporary file's last write
    int m_synced = 0;   // the first call after the folder's flush
};

// The outcomes of killed saves: how many kept the old state and how many got
// the new content, and how many kills fell in each stage. The kills of a way
// of saving must reach every stage.
struct KillTally
{
    int keptOld = 0;
    int gotNew = 0;
    int atStage[StageCount] = {};

    void Add(int stage, bool isNew)
    {
        (isNew ? gotNew : keptOld) += 1;
        if (stage >= 0 && stage < StageCount)
            ++atStage[stage];
    }

    // Empty when the kills covered the save; else what they missed.
    QString Missing() const
    {
        QStringList missing;
        for (int stage = 0; stage < StageCount; ++stage) {
            if (atStage[stage] == 0)
                missing << QStringLiteral("no kill %1").arg(QLatin1String(StageName(stage)));
        }
        if (keptOld == 0)
            missing << QStringLiteral("no kill kept the old state");
        if (gotNew == 0)
            missing << QStringLiteral("no kill got the new content");
        return missing.join(QStringLiteral("; "));
    }

    QString Describe() const
    {
        QStringList stages;
        for (int stage = 0; stage < StageCount; ++stage)
            stages << QStringLiteral("%1 %2").arg(atStage[stage]).arg(QLatin1String(StageName(stage)));
        return QStringLiteral("%1 kept the old state, %2 the new content; kills by stage: %3")
            .arg(keptOld)
            .arg(gotNew)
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
