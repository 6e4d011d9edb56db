#pragma once

#include "files/SafeSave.h"

#include <QLockFile>
#include <QString>

// The lock of one results file: the file "<results file name>.lock" beside
// it (beside the real file where the results file is a symbolic link). A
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
// A lock left behind by a process that ended is taken over at once on the
// same computer, and after kStaleMinutes by anyone. One object is used on one
// thread; it releases the lock when it goes.
class ResultsFileLock
{
public:
    static constexpr int kStaleMinutes = 10;

    explicit ResultsFileLock(const QString &resultsFile);
    ~ResultsFileLock();
    ResultsFileLock(const ResultsFileLock &) = delete;
    ResultsFileLock &operator=(const ResultsFileLock &) = delete;

    // The lock file's path for a results file.
    static QString LockFileFor(const QString &resultsFile);
    const QString &LockFile() const;
    // The results file as given, and as resolved (an empty path when it
    // could not be: Lock() then fails and ErrorText() says why); while the
    // lock is held, what carried the name when it was taken.
    const QString &ResultsFile() const;
    const SafeSave::Target &Target() const;

    // Takes the lock, waiting up to timeoutMs milliseconds (0: one try;
    // negative: as long as it takes). True when this object holds it now.
    bool Lock(int timeoutMs);
    // Releases the lock when this object holds it.
    void Unlock();
    bool IsLocked() const;
    // Why the last Lock() failed, or an empty text.
    QString ErrorText() const;
    // Whether the last Lock() failed because another holds the lock.
    bool Busy() const;

private:
    struct Resolution
    {
        SafeSave::Target target;
        QString error;
    };
    static Resolution resolve(const QString &resultsFile);
    static QString lockFileOf(const QString &resultsFile, const Resolution &resolution);
    // Looks at the results file again once the lock is taken; false (and
    // the lock released) when the name now leads elsewhere.
    bool takeFile();

    QString m_resultsFile;
    Resolution m_resolution;
    QString m_lockError; // why the last Lock() let the lock go again
    QString m_path;
    QLockFile m_lock;
};
