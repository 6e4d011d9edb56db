#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

// The operating-system calls under the file-manager layer and the safe save.
// Every call that changes a file goes through here, so that tests can make
// any of them fail (ScopedFault) and can choose what the volume offers
// (ScopedExchangeSupport) -- a machine has one file system, the program must
// work on all of them.
//
// Each function behaves like the system call of the same name: it returns
// -1 (or a negative count) and leaves the error number in errno on failure.
// Paths are absolute QString paths, encoded as the file system expects.
//
// The forms named ...In act on names in a folder open as a descriptor (O_PATH
// will do), like the system's ...at() calls: each path's last component is
// looked up in that folder, whatever the folder's path leads to now, so that
// a folder checked once is the one acted in. Faults are matched on the paths
// as for the path forms. A folder of AT_FDCWD takes the paths whole: the
// path forms are those.
// Thread-safe.
namespace FilePlatform {

// The permission bits of a mode: for the owner, the group and others.
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// A descriptor that is closed when it goes; it can be moved, not copied.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept : m_fd(other.release()) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd;
};

// The calls that a test can make fail.
enum class Call {
    Open,            // open() of a file
    OpenFolder,      // open() of a folder, for its fsync
    Write,
    Fsync,
    Close,
    Rename,          // rename(), replacing the destination
    RenameNoReplace, // renameat2(RENAME_NOREPLACE)
    Exchange,        // renameat2(RENAME_EXCHANGE)
    Link,
    Unlink,
    Stat,            // lstat()
    Fstat,           // fstat()
    Chmod,           // chmod() and fchmod()
    Chown,           // lchown() and fchown()
    SetTimes,        // utimensat()
    ListXattr,
    GetXattr,
    SetXattr,
    RemoveXattr,
};

QString CallName(Call call);

// The folder of an absolute path ("/" for a file in the root) and its last
// component; a name inside a folder (an empty name: the folder itself).
QString FolderOf(const QString &path);
QString NameOf(const QString &path);
QString ChildPath(const QString &folder, const QString &name);
// The most bytes a file name may have.
constexpr int kLongestName = 255;
// A name made from another, front followed by back ("<name>.lock", "<base>
// (recovered 1).rlt"), within longest bytes of UTF-8: where the two are too
// long, front gives way at its end, cut between whole characters (never
// inside a UTF-8 sequence); only where back alone is too long is it cut at
// its end too. A name that fits is front and back as they are. The same
// names give the same name in every reader, so that readers of a class
// agree on the names they make from a results file's.
QString FittedName(const QString &front, const QString &back, int longest = kLongestName);

// Whether anything carries the name: a file, a folder, a dangling link.
// Asked of the system directly, outside the watched calls below.
bool NameTaken(const QString &path);

// The process's file-mode creation mask, read without changing it.
mode_t CurrentUmask();

int Open(const QString &path, int flags, mode_t mode);
int OpenFolder(const QString &path);
int OpenIn(int folder, const QString &path, int flags, mode_t mode);
// Opens the folder at path (flags: O_PATH for a folder that names files, or
// O_RDONLY to list or flush it; O_DIRECTORY and O_CLOEXEC are added) and
// checks that it is the folder device and inode name: a folder checked
// once, whatever has been done to its path since. Returns the descriptor, or
// -1 with errno set (ESTALE when another folder, or a link, now carries the
// path). Not a watched call: a test fails the calls made through it.
int OpenCheckedFolder(const QString &path, dev_t device, ino_t inode, int flags);
// Writes all of size bytes, going on after short writes and interruptions.
// Returns size, or -1 with errno set.
qint64 WriteAll(int fd, const char *data, qint64 size);
// Reads the open file from its start, whatever the descriptor's offset, to
// its end or to limit bytes (a negative limit: no limit), going on after
// short reads and interruptions. Returns 0, or -1 with errno set. Not a
// watched call.
int ReadAll(int fd, QByteArray *bytes, qint64 limit = -1);
int Fsync(int fd);
// Closes fd in every case (also when a failure is injected).
int Close(int fd);
// Flushes the folder that holds path, so that a name made, replaced or
// removed in it reaches the disk: opens the folder, flushes it and closes
// it. Returns 0, or -1 with errno set and *failed naming the call that
// failed (OpenFolder or Fsync).
int SyncFolderOf(const QString &path, Call *failed = nullptr);
// The same for the folder open as folder, which holds path: "." opened in
// it (watched as OpenFolder on path's folder) and flushed.
int SyncFolder(int folder, const QString &path, Call *failed = nullptr);
int Rename(const QString &from, const QString &to);
int RenameIn(int folder, const QString &from, const QString &to);
int RenameNoReplace(const QString &from, const QString &to);
int RenameNoReplaceIn(int folder, const QString &from, const QString &to);
int Exchange(const QString &a, const QString &b);
int ExchangeIn(int folder, const QString &a, const QString &b);
int Link(const QString &from, const QString &to);
int LinkIn(int folder, const QString &from, const QString &to);
// Moves from to the name to, which must be free, never replacing a file that
// carries it: renameat2(RENAME_NOREPLACE), or, on a file system that refuses
// the flag, link() and then unlink() of from (the link is taken back when
// the unlink fails). Returns 0, or -1 with errno set and *failed naming the
// call that failed; where neither way is possible (no hard links either),
// that is link's error.
int MoveToFreeName(const QString &from, const QString &to, Call *failed = nullptr);
int MoveToFreeNameIn(int folder, const QString &from, const QString &to, Call *failed = nullptr);
int Unlink(const QString &path);
int UnlinkIn(int folder, const QString &path);
// Removes the name in folder only while it still carries the file device
// and inode name (looked at without following a link): what was put at the
// name meanwhile stays. Returns 0, or -1 with errno set.
int UnlinkIfCarries(int folder, const QString &path, dev_t device, ino_t inode);
int Lstat(const QString &path, struct stat *st);
// fstatat() without following a link.
int LstatIn(int folder, const QString &path, struct stat *st);
int Fstat(int fd, struct stat *st);
int Chmod(const QString &path, mode_t mode);
int Fchmod(int fd, mode_t mode);
int Lchown(const QString &path, uid_t uid, gid_t gid);
int Fchown(int fd, uid_t uid, gid_t gid);
// Gives the open file fd the permissions of like, a file it stands in for
// or beside: like's owner and group, as far as the user may give them (one
// that may not be given is no failure), then like's permission bits, never
// the write bit for others, which would let anyone change the file, and
// none of the group's where the file did not get like's group: they would
// serve another group. The owner goes first, as a change of owner clears
// the set-id bits. Returns 0, or -1 with errno set and *failed naming the
// call that failed (Fstat or Chmod).
int CopyPermissions(int fd, const struct stat &like, Call *failed = nullptr);
// Makes the open file fd, the user's own, the user's alone but for like's
// group: it keeps its owner, gives others nothing, and gets like's group
// with that group's read and write bits only where the group is one the
// user belongs to (the user's own or a supplementary group; being root
// does not make one a member). Otherwise the file is 0600. Returns 0, or
// -1 with errno set and *failed naming the call that failed (Fstat or
// Chmod).
int ShareWithOwnGroup(int fd, const struct stat &like, Call *failed = nullptr);
// Whether the user belongs to group: the effective group or a
// supplementary one.
bool IsMemberOf(gid_t group);
// Sets the access time only; the modification time is left as it is.
int SetAccessTime(const QString &path, const struct timespec &atime);

// Extended attributes of the "user." namespace, the only ones a program may
// carry from one file to another. A file system without them answers with
// an empty list.
struct Xattr
{
    QByteArray name;
    QByteArray value;
    friend bool operator==(const Xattr &, const Xattr &) = default;
};
int ListUserXattrs(const QString &path, QList<Xattr> *out);
int SetXattr(const QString &path, const Xattr &attribute);
int RemoveXattr(const QString &path, const QByteArray &name);

// Whether two files of folder can trade names in one step
// (renameat2(RENAME_EXCHANGE)). Answered by trying it on two empty scratch
// files made in folder and removed again; a file system without the call
// answers EINVAL or ENOSYS. The answer holds for the folder's whole volume
// (device) and is remembered for the life of the process, so that a volume
// is tried once. Returns 1 (yes), 0 (no), or -1 with errno set when the
// folder does not take the scratch files (nothing is remembered then).
int ExchangeSupported(const QString &folder);
// The same, asked of the folder open as folder (path: its path), where the
// scratch files are made and removed.
int ExchangeSupportedIn(int folder, const QString &path);
// How many volumes have been tried so far; and forgetting every answer, so
// that the next question tries again (for tests).
int ExchangeTrials();
void ForgetExchangeSupport();

// The number behind a temporary file name, from 0 to 999,999,999,999.
quint64 TempNumber();

// Makes a call fail with error: the calls before it that pass are skipped
// first, then count calls fail (count -1: every call). With a path, only the
// calls on that path count (either path of a call that names two); calls on
// a descriptor name none. Faults of the same call stack; the newest decides.
// Removed again when the object goes.
class ScopedFault
{
public:
    ScopedFault(Call call, int error, int skip = 0, int count = 1, const QString &path = QString());
    ~ScopedFault();
    ScopedFault(const ScopedFault &) = delete;
    ScopedFault &operator=(const ScopedFault &) = delete;
    // How many calls this fault made fail.
    int Hits() const;

private:
    int m_id;
};

// Calls watch(call) just before each call a test can make fail, on the
// thread that makes it, while the object lives (one watch at a time): a test
// sees how far an operation has got, a crash test in a child process above
// all. The watch must not call into FilePlatform itself.
class ScopedCallWatch
{
public:
    explicit ScopedCallWatch(std::function<void(Call)> watch);
    ~ScopedCallWatch();
    ScopedCallWatch(const ScopedCallWatch &) = delete;
    ScopedCallWatch &operator=(const ScopedCallWatch &) = delete;
};

// What the volume is said to offer, whatever it really has.
enum class ExchangeSupport {
    Probe,      // try it (the normal answer)
    Objects,    // object exchange and file exchange
    FilesOnly,  // file exchange only
    None,       // neither: the rename paths are taken
};
class ScopedExchangeSupport
{
public:
    explicit ScopedExchangeSupport(ExchangeSupport support);
    ~ScopedExchangeSupport();
    ScopedExchangeSupport(const ScopedExchangeSupport &) = delete;
    ScopedExchangeSupport &operator=(const ScopedExchangeSupport &) = delete;

private:
    ExchangeSupport m_previous;
};
ExchangeSupport CurrentExchangeSupport();

// Hands out these numbers, in order, before the random ones again.
class ScopedTempNumbers
{
public:
    explicit ScopedTempNumbers(const QList<quint64> &numbers);
    ~ScopedTempNumbers();
    ScopedTempNumbers(const ScopedTempNumbers &) = delete;
    ScopedTempNumbers &operator=(const ScopedTempNumbers &) = delete;
};

} // namespace FilePlatform
