/*
 * Trades the contents of two files by the best means their volume offers. Exchange checks both
 * names, then picks an object exchange, a file-specification exchange, or Swap when the files are
 * on different volumes or neither exchange is supported. The volume queries fill a parameter block
 * for f's folder and read capability bits from the reply. Swap looks up its catalog calls first
 * and records each file's catalog items. It then moves the contents through a free temporary name
 * by three no-replace renames, undone in reverse on failure, and finally writes each name's
 * recorded items back.
 */
#include "files/FileManager.h"

#include "common/FunctionRegistry.h"
#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "files/FSCatalogInfo.h"
#include "files/FSRef.h"
#include "files/FSSpec.h"
#include "files/FilePlatform.h"
#include "files/GetVolParmsInfoBuffer.h"
#include "files/HIOParam.h"
#include "files/MacFileManager.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>

namespace FileManager {
namespace {

bool exists(const QString &path)
{
    struct stat st;
    return FilePlatform::Lstat(path, &st) == 0;
}

[[noreturn]] void raise(const QString &function, int error, const QString &prefix = QString())
{
    throw MacOSException(function, error, prefix + MacOSException::StandardMessage(function, error));
}

template <typename F>
F *lookup(const QString &library, const QString &name)
{
    return FunctionRegistry::Lookup<F>(library, name);
}

// The volume's answer to the volume-parameters query, asked of f's folder,
// open as folder or else by its path; false when it cannot be asked.
bool queryVolume(const QString &f, int folder, GetVolParmsInfoBuffer *reply)
{
    // A nil f raises instead of answering false, unlike a folder that cannot be examined.
    if (f.isEmpty())
        throw NilObjectException();
    const QString folderPath = FilePlatform::FolderOf(f);
    struct stat st;
    // With a descriptor, the folder is examined through fstat, whatever its path now leads to;
    // otherwise it is stat'ed by path, following links.
    if ((folder >= 0 ? ::fstat(folder, &st) : ::stat(QFile::encodeName(folderPath).constData(), &st)) != 0)
        return false;
    HIOParam pb;
    pb.ioNamePtr = folderPath;
    pb.ioFolderHandle = folder;
    // The folder's device number serves as the volume reference in the parameter block.
    pb.ioVRefNum = st.st_dev;
    pb.ioBuffer = reply;
    pb.ioReqCount = qint32(sizeof(GetVolParmsInfoBuffer));
    return MacFileManager::PBHGetVolParmsSync(&pb) == MacFileManager::noErr;
}

struct MoveError
{
    int error = 0;
    QString call;
};

// Moves from to the free name to, never replacing a file that carries it.
MoveError moveToFreeName(const QString &from, const QString &to)
{
    // Starts as the first call tried; MoveToFreeName overwrites it with the call that actually
    // failed.
    FilePlatform::Call failed = FilePlatform::Call::RenameNoReplace;
    if (FilePlatform::MoveToFreeName(from, to, &failed) == 0)
        return {};
    // errno is read at once, before CallName or anything else can change it.
    const int error = errno;
    return {error, FilePlatform::CallName(failed)};
}

} // namespace

QString GetTempFile(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QString();
    // Twelve zero-padded decimal digits: TempNumber 42 gives "Temp000000000042".
    const QString name = QStringLiteral("Temp%1").arg(FilePlatform::TempNumber(), 12, 10, QLatin1Char('0'));
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

void Exchange(const QString &f, const QString &g)
{
    const QString fileManager = QStringLiteral("FileManager");
    const QString method = QStringLiteral("Exchange");
    struct stat fs, gs;
    if (f.isEmpty())
        throw InvalidParameterException(fileManager, method, QStringLiteral("f cannot be nil."));
    if (FilePlatform::Lstat(f, &fs) != 0)
        throw InvalidParameterException(fileManager, method, QStringLiteral("f must exist."));
    if (g.isEmpty())
        throw InvalidParameterException(fileManager, method, QStringLiteral("g cannot be nil."));
    if (FilePlatform::Lstat(g, &gs) != 0)
        throw InvalidParameterException(fileManager, method, QStringLiteral("g must exist."));

    // The one-step exchanges are tried only within one device, so asking f's volume also answers
    // for g.
    const bool sameVolume = fs.st_dev == gs.st_dev;
    if (sameVolume && VolumeSupportsFSExchangeObjects(f))
        ExchangeObjects(f, g);
    else if (sameVolume && VolumeSupportsFSpExchangeFiles(f))
        ExchangeFiles(f, g);
    else
        Swap(f, g);
}

bool VolumeSupportsFSExchangeObjects(const QString &f, int folder)
{
    GetVolParmsInfoBuffer reply;
    if (!queryVolume(f, folder, &reply))
        return false;
    // The two checks read different reply fields: object exchange in vMExtendedAttributes, file
    // exchange by the bHasFileIDs bit of vMAttrib.
    return (reply.vMExtendedAttributes & (1 << GetVolParmsInfoBuffer::bSupportsFSExchangeObjects)) != 0;
}

bool VolumeSupportsFSpExchangeFiles(const QString &f, int folder)
{
    GetVolParmsInfoBuffer reply;
    if (!queryVolume(f, folder, &reply))
        return false;
    return (reply.vMAttrib & (1 << GetVolParmsInfoBuffer::bHasFileIDs)) != 0;
}

void ExchangeObjects(const QString &f, const QString &g, int folder)
{
    if (f.isEmpty() || g.isEmpty())
        throw NilObjectException();
    // FSRef(path) never raises and may leave a reference unfilled; the exchange call then reports
    // the error.
    const FSRef a = folder < 0 ? FSRef(f) : FSRef(folder, f);
    const FSRef b = folder < 0 ? FSRef(g) : FSRef(folder, g);
    auto *exchange = lookup<decltype(MacFileManager::FSExchangeObjects)>(MacFileManager::kCoreServices,
                                                                         QStringLiteral("FSExchangeObjects"));
    if (const OSErr error = exchange(&a, &b))
        raise(QStringLiteral("FSExchangeObjects"), error);
}

void ExchangeFiles(const QString &f, const QString &g, int folder)
{
    if (f.isEmpty() || g.isEmpty())
        throw NilObjectException();
    // FSSpec(f) accepts a missing file but raises on other failures before any exchange is tried.
    const FSSpec a = folder < 0 ? FSSpec(f) : FSSpec(folder, f);
    const FSSpec b = folder < 0 ? FSSpec(g) : FSSpec(folder, g);
    auto *exchange = lookup<decltype(MacFileManager::FSpExchangeFiles)>(MacFileManager::kCoreServices,
                                                                        QStringLiteral("FSpExchangeFiles"));
    if (const OSErr error = exchange(&a, &b))
        raise(QStringLiteral("FSpExchangeFiles"), error);
}

void Swap(const QString &f, const QString &g)
{
    if (f.isEmpty() || g.isEmpty())
        throw NilObjectException();

    // Every call is looked up first: a missing one stops the swap before
    // anything has moved.
    auto *getInfo = lookup<decltype(MacFileManager::FSGetCatalogInfo)>(MacFileManager::kCoreServices,
                                                                       QStringLiteral("FSGetCatalogInfo"));
    auto *setInfo = lookup<decltype(MacFileManager::FSSetCatalogInfo)>(MacFileManager::kCoreServices,
                                                                       QStringLiteral("FSSetCatalogInfo"));

    FSCatalogInfo fInfo, gInfo;
    {
        const FSRef a(f);
        const FSRef b(g);
        if (const OSErr error = getInfo(&a, kSwapCatalogInfo, &fInfo, nullptr, nullptr, nullptr))
            raise(QStringLiteral("FSGetCatalogInfo"), error);
        if (const OSErr error = getInfo(&b, kSwapCatalogInfo, &gInfo, nullptr, nullptr, nullptr))
            raise(QStringLiteral("FSGetCatalogInfo"), error);
        // Checked after both records are read, so catalog errors raise first; in either case
        // nothing has moved yet.
        if (a.device != b.device)
            throw InvalidParameterException(QStringLiteral("FileManager"), QStringLiteral("Swap"),
                                            QStringLiteral("f and g lie on two different file systems"));
    }

    const QString folder = FilePlatform::FolderOf(f);
    QString t;
    // Tries up to kTempNameTries random names; a name that is taken is dropped, and the thread
    // yields before the next try.
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        t = GetTempFile(folder);
        if (!t.isEmpty() && !exists(t))
            break;
        t.clear();
        QThread::yieldCurrentThread();
    }
    if (t.isEmpty())
        throw RuntimeException(QStringLiteral("Unable to create temp file (parent folder %1)").arg(folder));

    // Where the contents of f and g are while the names are moved.
    QString whereF = f;
    QString whereG = g;
    const auto moved = [&](const QString &from, const QString &to) {
        if (whereF == from)
            whereF = to;
        else if (whereG == from)
            whereG = to;
    };
    struct Move
    {
        QString from;
        QString to;
    };
    // f's content goes to t, then g's to f, then t's to g; after the second step f already holds
    // g's content and t holds f's.
    const Move moves[] = {{f, t}, {g, f}, {t, g}};
    for (int step = 0; step < 3; ++step) {
        const MoveError failed = moveToFreeName(moves[step].from, moves[step].to);
        if (failed.error == 0) {
            moved(moves[step].from, moves[step].to);
            continue;
        }
        const QString failure = QStringLiteral("FolderItem.MoveFileTo failed. ");
        // Walks the completed moves backwards, reversing each one, so the names end as they were
        // before the first move.
        for (int back = step - 1; back >= 0; --back) {
            const MoveError undo = moveToFreeName(moves[back].to, moves[back].from);
            // If an undo fails, the first failure is raised, with the undo's error and both
            // current places in the message.
            if (undo.error != 0) {
                // The names cannot be put back: say where each content is.
                raise(failed.call, failed.error,
                      failure
                          + QStringLiteral("Putting the files back failed too (%1): the content of \"%2\" is "
                                           "now under \"%3\" and that of \"%4\" under \"%5\". ")
                                .arg(MacOSException::StandardMessage(undo.call, undo.error), f, whereF, g, whereG));
            }
            moved(moves[back].to, moves[back].from);
        }
        // All completed moves have been undone; the error raised is that of the move that failed.
        raise(failed.call, failed.error, failure);
    }

    // Each name gets back the items read from it before the swap, so these items stay with the
    // name while the content moves.
    const FSRef a(f);
    const FSRef b(g);
    if (const OSErr error = setInfo(&a, kSwapCatalogInfo, &fInfo))
        raise(QStringLiteral("FSSetCatalogInfo"), error);
    if (const OSErr error = setInfo(&b, kSwapCatalogInfo, &gInfo))
        raise(QStringLiteral("FSSetCatalogInfo"), error);
}

} // namespace FileManager
