#pragma once

#include <QString>

#include <functional>
#include <memory>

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
// Open() resolves a symbolic link as target to the real file and creates the
// temporary file "Temp" + twelve digits in that file's folder, exclusively
// (O_CREAT|O_EXCL|O_NOFOLLOW; a new random name on a collision), with mode
// 0600: while it is written nobody else can read it. Commit() writes out
// what is buffered, gives the file its final mode (the target's, with its
// group and, where permitted, its owner; 0666 less the umask for a new
// target), flushes it to disk and closes it; then
//  - over an existing target: the one-step exchange where the volume has it
//    (the temporary file then holds the old content and is deleted), else one
//    atomic rename() of the temporary file over the target;
//  - for a new target: a move that never replaces a file (renameat2 with
//    RENAME_NOREPLACE, else link() and unlink()), so one that appeared
//    meanwhile is kept and the save fails;
// and last flushes the folder to disk.
//
// Failures raise MacOSException naming the call ("open", "write", "fsync",
// "close", "rename", "renameat2", "link", "FSExchangeObjects", ...) with the
// system's error text; a missing exchange call raises
// FunctionNotFoundException. A failure before the exchange removes the
// temporary file; a failed exchange or move leaves it, complete, beside the
// untouched target. A failure to flush the folder after the exchange raises
// FolderSyncException (a MacOSException): the target holds the new content
// then, and the save must not be taken for failed. Type and creator codes are for the caller to set on the
// temporary file (TempFile() or Handle()) before Commit(), which flushes
// them to disk with the content.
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

    explicit SafeSave(const QString &target);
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
    void Commit();

    // The real target (links resolved); known after Open().
    const QString &Target() const;
    // The temporary file; known after Open().
    const QString &TempFile() const;
    Method CommittedWith() const;

    // The real file a path names: a symbolic link as the last component is
    // followed (also a dangling one), and the folder is resolved completely.
    // Raises InvalidParameterException for an empty path or one without an
    // existing folder, MacOSException ("readlink") for a loop of links.
    static QString RealTarget(const QString &path);

    // Open(), writer, Commit().
    static void Replace(const QString &target, const std::function<void(QIODevice &)> &writer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
