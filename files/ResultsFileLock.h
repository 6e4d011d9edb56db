#pragma once

#include "files/FilePlatform.h"
#include "files/SafeSave.h"

#include <QElapsedTimer>
#include <QString>

#include <sys/types.h>

// The lock of one results file: the file "<results file name>.lock" beside
// it (beside the real file where the results file is a symbolic link; a
// name too long to take ".lock" within a file name's 255 bytes is cut at
// its end, between whole characters, to make room for it, and never so that
// the lock's name is the results file's own). A
// reader holds it from before it looks whether the results file exists,
// through the merge, to the end of the save, so that readers finishing at the
// same moment in a shared folder never save over each other's students. The
// results file itself is unchanged by it.
//
// The results file is resolved when the object is made (SafeSave::Resolve: a
// link is followed only as far as it may be) and looked at again when the
// lock is taken: Target() is then the file under the lock, the one the save
// under the lock replaces.
//
// The lock file lies in a folder the whole class writes, so nothing found at
// its name is trusted: it is made and looked at through the folder's checked
// descriptor, never through a link and never with a call that can wait (a
// FIFO, a device, a link or a folder at its name is a lock that cannot be
// made, and says so). A reader holds an exclusive flock() on its lock file for
// as long as it holds the lock. The file holds what QLockFile writes (the
// process id, the executable's name, the host name, the machine's and the
// boot's ids, one per line), so readers that still lock with QLockFile and
// this one keep out of each other's way. Only a file that can be a lock is
// one: a file at the lock's name that begins with a quiz or results file's
// header, that is longer than any lock a reader writes, or whose first line
// is no process number, is nobody's lock -- it may be a class's results --
// and is never removed, replaced or held: the lock cannot be made, and says
// what carries its name. An empty lock file, or one cut short in its number,
// is one a reader was writing; so is one whose writing a crash cut off,
// where the file system left zero bytes in place of what was not written
// (zeros alone, or zeros after the lines written; zeros followed by anything
// else are no lock's). Such a file is looked at as far as it was written. A
// lock file that nobody holds a flock() on is taken over when it is stale:
//  - it names a process that no longer runs on this computer, or this
//    computer has been started again since it was made: at once;
//  - it names no process (empty, or zeros alone: its reader was killed, or
//    the computer went down, before its number was written) and is older
//    than kUnfinishedStaleSeconds;
//  - it is older than kStaleMinutes, whoever made it.
// Where the folder lets only a file's owner remove it (the sticky bit), a
// stale lock file of another user's stays, and the flock() taken on it is
// the lock -- until that user removes it, and another reader makes a new
// one: Confirm(), before the save, finds that.
// The lock file gets the results file's permission bits, without write
// permission for others (0666 less the umask where there is no results file
// yet), whatever the umask, so that the class can see whose it is; and the
// results file's group (without the group's bits where it cannot be given),
// so that a classmate of that group can open it and take it over when its
// reader was killed. A lock file this user cannot open is named in the
// message with its owner, the one who can remove it.
//
// Lock(0) tries once and never waits: what the user-interface thread calls,
// from a wait that runs the event loop between tries. One object is used on
// one thread; it releases the lock when it goes.
class ResultsFileLock
{
public:
    static constexpr int kStaleMinutes = 10;
    static constexpr int kUnfinishedStaleSeconds = 5;
    // The most a lock file of QLockFile's or ours holds: five lines (a
    // process number, an executable's name, a host name, the machine's and
    // the boot's ids), none longer than a file name may be.
    static constexpr qint64 kLongestLock = 5 * (255 + 1);

    explicit ResultsFileLock(const QString &resultsFile);
    ~ResultsFileLock();
    ResultsFileLock(const ResultsFileLock &) = delete;
    ResultsFileLock &operator=(const ResultsFileLock &) = delete;

    // The lock file's path for a results file.
    static QString LockFileFor(const QString &resultsFile);
    // The lock file's name for a results file's name: "<name>.lock", cut to
    // fit, and never the name itself.
    static QString LockNameOf(const QString &name);
    const QString &LockFile() const;
    // The results file as given, and as resolved (an empty path when it
    // could not be: Lock() then fails and ErrorText() says why); while the
    // lock is held, what carried the name when it was taken.
    const QString &ResultsFile() const;
    const SafeSave::Target &Target() const;

    // Takes the lock: timeoutMs 0 tries once and returns at once; a positive
    // timeout tries again, sleeping between tries, for up to that long (a
    // negative one: as long as it takes) -- never on the user-interface
    // thread. True when this object holds the lock now.
    bool Lock(int timeoutMs);
    // Whether the lock held is still had, looked at before the save under
    // it: the lock file held must still be the file at the lock's name. Its
    // owner may have removed it -- another user's stale file held in place,
    // or this reader's own, removed by hand -- and another reader then made
    // a new lock. Then it is taken again, trying once, and kept only while
    // the results file is still the one it had resolved (whatever was read
    // under it is still what is replaced). True when this object holds the
    // lock on the file at its name now; false, the lock released, with
    // ErrorText() saying why, when it does not.
    bool Confirm();
    // Releases the lock when this object holds it: its lock file goes.
    void Unlock();
    bool IsLocked() const;
    // Why the last Lock() failed, or an empty text: that another reader kept
    // the results file busy, and for how long this object (and the one it
    // continued, ContinueWait) has found it busy (and whose the lock file is
    // where this user cannot open it); or why no lock can be made, with the
    // system's reason.
    QString ErrorText() const;
    // Whether the last Lock() failed because another holds the lock.
    bool Busy() const;
    // This object's tries go on from earlier's, which found the lock busy:
    // the wait's length counts from earlier's first busy try.
    void ContinueWait(const ResultsFileLock &earlier);

private:
    struct Resolution
    {
        SafeSave::Target target;
        QString error;
    };
    enum class Outcome { Taken, Busy, Failed };
    static Resolution resolve(const QString &resultsFile);
    static QString lockFileOf(const QString &resultsFile, const Resolution &resolution);

    Outcome tryOnce();
    Outcome create(FilePlatform::Descriptor &folder);
    Outcome examine(FilePlatform::Descriptor &folder, bool *gone);
    // Keeps the lock file st, open as file with its flock() held, in folder:
    // the lock is this object's now.
    Outcome hold(FilePlatform::Descriptor &folder, FilePlatform::Descriptor &file, const struct stat &st);
    Outcome fail(const QString &call, int error);
    Outcome refuse(const QString &reason);
    // The results file resolved, when its name in folder still carries it,
    // a plain file: what a new lock file takes its group and bits from.
    bool resultsFile(int folder, struct stat *st) const;
    static mode_t lockMode(const struct stat *results);
    // Looks at the results file again once the lock is taken; false (and
    // the lock released) when the name now leads elsewhere.
    bool takeFile();

    QString m_resultsFile;
    Resolution m_resolution;
    QString m_path;
    FilePlatform::Descriptor m_folder; // while held: the lock file's folder
    FilePlatform::Descriptor m_file;   // while held: the lock file, flock()ed
    dev_t m_fileDevice = 0;
    ino_t m_fileInode = 0;
    bool m_busy = false;
    QElapsedTimer m_busyFor;           // since the first try that found it busy
    QString m_busyWhy;                 // what more the last try that found it busy can tell
    QString m_error;                   // why the last Lock() failed otherwise
};
