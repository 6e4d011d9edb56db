#pragma once

#include <QString>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/types.h>

class QIODevice;

// Replaces one file with new content so that the file on disk is, at every
// moment, either the whole old file or the whole new one.
//
//     SafeSave save(target);
//     std::unique_ptr<QIODevice> out = save.Open();  // the temporary file
//     ... write everything into out (or hand it to a BinaryStream) ...
//     FileTypeCodes::SetTypeAndCreator(save.TempFile(), "RSLT", "gOwl");
//     save.Commit();                                 // raises on any failure
//
// The target is resolved once, by Resolve(), or handed over resolved (a
// caller that locked the file resolved it for the lock: the lock and the
// save then act on the same file). Open() opens the folder resolved, checked
// by device and inode, and from then on every name in it is made, looked
// at, exchanged, renamed and removed through that descriptor (openat,
// fstatat, renameat2, linkat, unlinkat), never through the folder's path:
// should another folder take the path meanwhile, nothing is done in it.
// Open() creates the temporary file "<target's name>.Temp" + twelve digits
// there, exclusively (O_CREAT|O_EXCL|O_NOFOLLOW; a new random name on a
// collision), with mode 0600: while it is written nobody else can read it.
// Commit() writes out what is buffered, gives the file its final mode (the
// target's, with its owner and group as far as permitted, and without the
// group's bits where the group could not be had, since they would serve
// another group; 0666 less the umask for a new target; never the write bit
// for others, which a save does not need and which would let anyone change
// the file: FilePlatform::CopyPermissions), flushes it to disk
// and closes it; then, when the target and its folder are still the ones
// resolved (device and inode),
//  - over an existing target: the one-step exchange where the volume has it
//    (the temporary file then holds the old content and is deleted), else one
//    atomic rename() of the temporary file over the target;
//  - for a new target: a move that never replaces a file (renameat2 with
//    RENAME_NOREPLACE, else link() and unlink()), so one that appeared
//    meanwhile is kept and the save fails;
// and last flushes the folder to disk.
//
// Failures raise MacOSException naming the call ("open", "fstat", "write",
// "fsync", "close", "rename", "renameat2", "link", "FSExchangeObjects", ...)
// with the system's error text, after the target not saved
// ("<target>: write failed: No space left on device (error 28)"); a missing exchange call raises
// FunctionNotFoundException. Where a folder with the sticky bit refuses the
// exchange or rename because the target belongs to another user, the
// message says so in plain words. A save that fails, at whatever step,
// removes its temporary file (through the folder, and only while its name
// still carries the file it made) and leaves the target untouched. A
// target or folder that is no longer the one resolved raises
// InvalidParameterException ("... is no longer the file this save began
// with ..."): the file that now carries the name is left as it is. A
// failure to flush the folder after the exchange raises FolderSyncException
// (a MacOSException): the target holds the new content then, and the save
// must not be taken for failed. Type and creator codes are for the caller to
// set on the temporary file (Handle(), or TempFile()) before Commit(), which
// flushes them to disk with the content.
//
// One object serves one save; it is used on one thread.
class SafeSave
{
public:
    // How Commit() put the new content in place.
    enum class Method {
        None,            // not (yet) committed
        ExchangeObjects, // one-step exchange, object form
        ExchangeFiles,   // one-step exchange, FSSpec form
        Rename,          // rename() over the existing target
        NewFile,         // rename that replaces nothing, for a new target
    };

    // A target as resolved once: the real file, and what carried its name
    // then. Device and inode tell later whether it is still the same file.
    struct Target
    {
        QString path;           // absolute, without a symbolic link in it
        bool exists = false;    // something carried the name
        dev_t device = 0;       // of what carried it
        ino_t inode = 0;
        dev_t folderDevice = 0; // of the folder
        ino_t folderInode = 0;
    };

    // The target is resolved at Open().
    explicit SafeSave(const QString &target);
    // The target was resolved already, for instance for its lock.
    explicit SafeSave(const Target &target);
    // Without a Commit(), an unfinished temporary file is closed and removed.
    ~SafeSave();
    SafeSave(const SafeSave &) = delete;
    SafeSave &operator=(const SafeSave &) = delete;

    // Creates the temporary file and returns a write-only, sequential device
    // over it, for the caller to own (it may be handed to a stream and closed
    // before Commit()). The device buffers and writes through FilePlatform; a
    // write that fails makes it report -1 and Commit() raise. Raises InvalidParameterException when the target
    // is empty, names a folder or anything but a plain file, or lies in no
    // existing folder; MacOSException when the file cannot be made.
    std::unique_ptr<QIODevice> Open();
    // The open temporary file's descriptor, -1 before Open() and after Commit().
    int Handle() const;
    // The first error (an errno value) of a write into the temporary file, or
    // 0: what a writer whose device refused a write reports.
    int WriteError() const;
    // The most bytes the new content may be: a write past them fails (the
    // device reports -1, WriteError() gives EFBIG and TooLarge() true), and
    // so does Commit(), the target left as it was. No bound until it is set.
    void SetLargestSize(qint64 bytes);
    bool TooLarge() const;
    void Commit();

    // Removes what killed or failed earlier saves of this target left: the
    // regular files of the user named with this target's temporary-name
    // pattern, changed last before this save began. Nothing else is touched,
    // no link is followed, and all is done through the folder resolved. For a caller that holds the target's lock, so
    // that no other save of it is under way. Returns how many went.
    int RemoveLeftovers();

    // The real target (links resolved); known after Open().
    const QString &TargetPath() const;
    // The temporary file; known after Open().
    const QString &TempFile() const;
    Method CommittedWith() const;

    // Resolves path to the real file, one component at a time, the way the
    // kernel's protected_symlinks rule does for shared folders but in every
    // folder: a symbolic link is followed only when it belongs to the user,
    // to root or to the owner of the folder that holds it, so that a link
    // another user planted in a shared folder never leads a save elsewhere.
    // A link that names no file is never followed to make one. Raises
    // InvalidParameterException for an empty path, one that names no file
    // or one without an existing folder; MacOSException "open" with EACCES
    // for a link that is not followed and with ENOENT for one that names no
    // file, "readlink" with ELOOP for a loop of links.
    static Target Resolve(const QString &path);
    // Resolve(path).path.
    static QString RealTarget(const QString &path);
    // The target's folder as resolved, opened with flags (O_PATH to make,
    // open or remove names in it; O_RDONLY to list or flush it): a
    // descriptor to close, or -1 with errno set (ESTALE when the folder's
    // path no longer leads to the folder resolved). Names in a shared folder
    // are made and opened through it, never through the path.
    static int OpenFolder(const Target &target, int flags);
    // Opens the resolved target, which must be an existing plain file, with
    // flags (O_RDONLY, O_WRONLY; O_NOFOLLOW, O_NONBLOCK and O_NOCTTY are
    // added) through its folder as resolved, once it has been seen to be
    // that very file (device and inode): what was put at its name meanwhile,
    // a link, a FIFO, a device, another file, is neither followed nor waited
    // on. st receives what was opened. A descriptor to close, or -1 with
    // *why saying why not, in words.
    static int OpenTarget(const Target &target, int flags, struct stat *st, QString *why);
    // Removes the resolved target through its folder as resolved, once its
    // name there is seen to carry that very file, a plain file: what was put
    // at the name or the folder's path meanwhile stays. False with *why
    // saying why not, in words.
    static bool RemoveTarget(const Target &target, QString *why);
    // The temporary name's pattern for a target: "<name>.Temp" and twelve
    // digits. A name too long for it is cut, and the pattern is then shared
    // (exact false).
    static constexpr int kTempNameTail = 5 + 12; // ".Temp" and the digits, in bytes
    static QString TempNamePrefix(const QString &targetName, bool *exact = nullptr);
    // A fresh temporary name of that pattern for the target path: the path
    // in the target's folder, never the target's own.
    static QString NewTempName(const QString &target);

    // Open(), writer, Commit().
    static void Replace(const QString &target, const std::function<void(QIODevice &)> &writer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
