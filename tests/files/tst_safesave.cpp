/*
 * Tests SafeSave, which writes a file's new content to a temporary file in the target's folder and
 * then puts it in place by exchanging the two files, by one rename, or by a no-replace move when
 * the target is new. Also tested are FileManager's Exchange and Swap, temporary names, volume
 * queries, FSRef and FSSpec references, and MacOSException messages. The platform is steered
 * through scoped FilePlatform helpers. ScopedExchangeSupport forces the placing path, ScopedFault
 * fails a chosen call with a chosen error, ScopedCallWatch runs code when a call is made,
 * ScopedTempNumbers fixes temporary-name numbers, and FunctionRegistry::ScopedOverride removes a
 * named call. init gives each test a fresh folder and umask 022; a save as another user runs in a
 * child process through kSaveNew.
 */
#include "common/FunctionRegistry.h"
#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "files/FSCatalogInfo.h"
#include "files/FSRef.h"
#include "files/FSSpec.h"
#include "files/FileManager.h"
#include "files/FilePlatform.h"
#include "files/GetVolParmsInfoBuffer.h"
#include "files/HIOParam.h"
#include "files/MacFileManager.h"
#include "files/SafeSave.h"
#include "NamesMade.h"
#include "OtherUser.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using FilePlatform::Call;
using FilePlatform::ExchangeSupport;

// Registered so that these enums can be columns of QTest data tables.
Q_DECLARE_METATYPE(FilePlatform::Call)
Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)
Q_DECLARE_METATYPE(SafeSave::Method)

namespace {

// Deterministic test bytes. The i * 7 step alone would repeat every 256 bytes; the i / 251 term
// shifts each later block, so offsets 256 apart differ (offset 5 gives seed + 35, offset 261 gives
// seed + 36, mod 256). A different seed gives different content, which is how the tests tell old
// from new.
QByteArray content(char seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// QFile creates the file under the umask, so the chmod afterwards gives exactly the mode asked
// for, whatever the test's umask is.
void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A missing or unreadable file reads as the marker "<missing>". Tests compare against the marker
// instead of failing here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// lstat looks at a link itself, not at what it names. The result keeps the permission, setuid,
// setgid and sticky bits, and is 0 when nothing is at the path.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

struct timespec timesOf(const QString &path, bool modification)
{
    // st starts zeroed, so a failed lstat gives a zero time rather than an undefined one.
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return modification ? st.st_mtim : st.st_atim;
}

void setTimes(const QString &path, time_t access, time_t modification)
{
    // Whole seconds only, with nanoseconds 0. Flag 0 makes utimensat follow a link to its file.
    const struct timespec times[2] = {{access, 0}, {modification, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

bool setUserXattr(const QString &path, const char *name, const QByteArray &value)
{
    // True only when the file system accepts user extended attributes; the test that sets them
    // checks this before comparing.
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

QByteArray userXattr(const QString &path, const char *name)
{
    char buffer[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, buffer, sizeof buffer);
    return size < 0 ? QByteArray("<none>") : QByteArray(buffer, size);
}

// Everything in folder, sorted: files, folders, links, hidden or not.
QStringList everything(const QString &folder)
{
    // Unlike entries(), this also lists folders and links. The list is sorted so it can be
    // compared directly with an expected list.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder on another file system than folder's (a tmpfs), or none.
std::unique_ptr<QTemporaryDir> folderOnAnotherFileSystem(const QString &folder)
{
    // /dev/shm is tried as a second file system. Null is returned if the folder cannot be made, if
    // either stat fails, or if both paths share a device number; the tests skip then.
    auto other = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tst_safesave-XXXXXX"));
    struct stat here, there;
    if (!other->isValid() || ::stat(QFile::encodeName(folder).constData(), &here) != 0
        || ::stat(QFile::encodeName(other->path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        return nullptr;
    return other;
}

bool exchangeWorksIn(const QString &folder)
{
    // Under Probe the volume is really tried, and only an answer of exactly 1 counts as support.
    // The forced setting ends when probe goes out of scope.
    const FilePlatform::ScopedExchangeSupport probe(ExchangeSupport::Probe);
    return FilePlatform::ExchangeSupported(folder) == 1;
}

void save(const QString &target, const QByteArray &bytes)
{
    // Replace hands the lambda the temporary file's device. With 100000-byte chunks, a 250000-byte
    // content goes out in three writes.
    SafeSave::Replace(target, [&](QIODevice &out) {
        // Several writes, some larger than the buffer.
        for (qsizetype at = 0; at < bytes.size(); at += 100000)
            out.write(bytes.mid(at, 100000));
    });
}

// Saves "new" over args[0], in the way args[1] names (an ExchangeSupport);
// what a failure says goes to standard output, and the exit code is 10.
const ChildProcess::Job kSaveNew("save new", [](const QStringList &args) {
    // args.at(1) is the ExchangeSupport as an integer, which is how the callers pass it. The
    // failure text is printed so the parent process can search outcome.output for it.
    const FilePlatform::ScopedExchangeSupport forced(ExchangeSupport(args.at(1).toInt()));
    try {
        save(args.at(0), "new");
    } catch (const RuntimeException &e) {
        std::printf("%s\n", qPrintable(e.Message()));
        return 10;
    }
    return 0;
});

} // namespace

// m_dir is each test's own temporary folder, and path() resolves names inside it. entries() lists
// plain files only, hidden ones included, so a leftover temporary file shows up there and
// subfolders do not.
class tst_SafeSave : public QObject
{
    Q_OBJECT

private:
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Runs a save of newContent over target and hands back its failure.
    template <typename E>
    bool saveFails(const QString &target, const QByteArray &newContent, E *caught, QString *temp = nullptr)
    {
        // The SafeSave is made outside the try so that TempFile() can still be read in the catch.
        // Only exceptions of type E are caught and any other type propagates; false means the save
        // went through.
        SafeSave s(target);
        try {
            const std::unique_ptr<QIODevice> out = s.Open();
            out->write(newContent);
            s.Commit();
        } catch (const E &e) {
            *caught = e;
            if (temp)
                *temp = s.TempFile();
            return true;
        }
        return false;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The umask the process had before init; cleanup puts it back. Tests that change the mask set
    // 022 again once they are done.
    mode_t m_umask = 0;

private Q_SLOTS:
    void init();
    void cleanup();

    void newTargetGetsOneFileWithModeOfUmask_data();
    void newTargetGetsOneFileWithModeOfUmask();
    void tempFileIsTheOwnersAloneWhileWritten_data();
    void tempFileIsTheOwnersAloneWhileWritten();
    void existingTargetIsReplacedAndKeepsMode_data();
    void existingTargetIsReplacedAndKeepsMode();
    void savedFileOpensToNoOneNew_data();
    void savedFileOpensToNoOneNew();
    void linkAsTargetSavesIntoRealFile();
    void folderAndMissingFolderAreRefused();
    void linksFollowedOnlyWhereNoOtherUserPlantedThem_data();
    void linksFollowedOnlyWhereNoOtherUserPlantedThem();
    void targetNoLongerTheOneResolvedIsLeftAlone_data();
    void targetNoLongerTheOneResolvedIsLeftAlone();
    void namesAreTakenInTheFolderResolved_data();
    void namesAreTakenInTheFolderResolved();
    void leftoversOfEarlierSavesRemoved_data();
    void leftoversOfEarlierSavesRemoved();
    void stickyFolderRefusesAnotherUsersFile_data();
    void stickyFolderRefusesAnotherUsersFile();
    void fileAppearingMeanwhileIsNeverOverwritten_data();
    void fileAppearingMeanwhileIsNeverOverwritten();
    void newTargetWithoutNoReplaceFlag();
    void tempNameCollisionTakesNewName();
    void aTempNameIsNeverTheTargetsOwn();
    void tenCollidingTempNamesFail();

    void injectedFailureLeavesTargetUntouched_data();
    void injectedFailureLeavesTargetUntouched();
    void missingExchangeCallIsNeverSuccess_data();
    void missingExchangeCallIsNeverSuccess();
    void writerExceptionRemovesTempFile();
    void deviceClosedEarlyOrKeptLate();
    void folderFlushFailureIsReported_data();
    void folderFlushFailureIsReported();

    void exchangeMessages_data();
    void exchangeMessages();
    void exchangeTakesEachPath_data();
    void exchangeTakesEachPath();
    void swapKeepsWhatBelongsToEachName();
    void swapUndoesDoneRenames_data();
    void swapUndoesDoneRenames();
    void swapThatCannotUndoSaysWhereContentIs();
    void swapNeverOverwritesFileAppearingAtTempName();
    void swapWithoutFreeTempNameMovesNothing();
    void swapWithoutCatalogCallMovesNothing();
    void filesOnTwoFileSystemsRaiseClearly();

    void volumeParametersAnswerWhatVolumeOffers_data();
    void volumeParametersAnswerWhatVolumeOffers();
    void exchangeIsTriedOncePerVolume();
    void volumeIsTriedInTheFolderHeld_data();
    void volumeIsTriedInTheFolderHeld();
    void tempFileName();
    void referencesNameObjects();
    void specificationOfFileYetToBeMade();
    void osErrorMessageNamesCallAndText();
};

// Each test starts in a new, empty folder. umask returns the mask it replaces, which m_umask keeps
// for cleanup.
void tst_SafeSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_umask = ::umask(022);
}

void tst_SafeSave::cleanup()
{
    ::umask(m_umask);
    // The umask is restored first. Removing the QTemporaryDir then deletes the folder along with
    // anything a failed test left in it.
    m_dir.reset();
}

void tst_SafeSave::newTargetGetsOneFileWithModeOfUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("022") << 022;
    QTest::newRow("027") << 027;
    QTest::newRow("077") << 077;
    QTest::newRow("002") << 002;
}

void tst_SafeSave::newTargetGetsOneFileWithModeOfUmask()
{
    QFETCH(int, mask);
    ::umask(mode_t(mask));
    const QString target = path(QStringLiteral("class.rlt"));
    const QByteArray bytes = content('n', 250000);
    SafeSave s(target);
    const std::unique_ptr<QIODevice> out = s.Open();
    // The temporary name is the target's name followed by ".Temp" and twelve digits, in the
    // target's own folder, which the next check also requires.
    const QRegularExpression tempName(QStringLiteral("^class\\.rlt\\.Temp\\d{12}$"));
    QVERIFY2(QFileInfo(s.TempFile()).fileName().contains(tempName), qPrintable(s.TempFile()));
    QCOMPARE(QFileInfo(s.TempFile()).path(), QFileInfo(target).path());
    out->write(bytes);
    s.Commit();
    ::umask(022);

    // NewFile is the method used for a target that did not exist. The folder then holds the target
    // alone, with no temporary file.
    QCOMPARE(s.CommittedWith(), SafeSave::Method::NewFile);
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
    QCOMPARE(readFile(target), bytes);
    // A new target gets the usual creation mode under the umask: with mask 027, 0666 & ~027 =
    // 0640.
    QCOMPARE(modeOf(target), mode_t(0666 & ~mask));
}

void tst_SafeSave::tempFileIsTheOwnersAloneWhileWritten_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new target, umask 022") << 022 << false;
    QTest::newRow("new target, umask 0") << 0 << false;
    QTest::newRow("existing target of mode 0664, umask 002") << 002 << true;
}

void tst_SafeSave::tempFileIsTheOwnersAloneWhileWritten()
{
    QFETCH(int, mask);
    QFETCH(bool, targetExists);
    ::umask(mode_t(mask));
    const QString target = path(QStringLiteral("class.rlt"));
    if (targetExists)
        writeFile(target, "old", 0664);
    const FilePlatform::ScopedExchangeSupport forced(ExchangeSupport::None);
    SafeSave s(target);
    const std::unique_ptr<QIODevice> out = s.Open();
    // The quiz's and the students' passwords are in it: nobody else may read
    // it while it is written.
    QCOMPARE(modeOf(s.TempFile()), mode_t(0600));
    out->write(content('n', 200000));
    out->write(content('m', 100000));
    // Still 0600 after more than 300000 bytes are written; the target's final mode appears only
    // after Commit.
    QCOMPARE(modeOf(s.TempFile()), mode_t(0600));
    s.Commit();
    ::umask(022);
    QCOMPARE(readFile(target).size(), 300000);
    // An existing target keeps its 0664. A new one gets 0666 under the umask with others' write
    // removed as well: under umask 0, 0666 & ~0 & ~0002 = 0664.
    QCOMPARE(modeOf(target), targetExists ? mode_t(0664) : mode_t(0666 & ~mask & ~S_IWOTH));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::existingTargetIsReplacedAndKeepsMode_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<SafeSave::Method>("method");
    QTest::addColumn<int>("mode");
    QTest::newRow("object exchange") << ExchangeSupport::Objects << SafeSave::Method::ExchangeObjects << 0640;
    QTest::newRow("file exchange") << ExchangeSupport::FilesOnly << SafeSave::Method::ExchangeFiles << 0604;
    QTest::newRow("single rename") << ExchangeSupport::None << SafeSave::Method::Rename << 0660;
    QTest::newRow("read-only target") << ExchangeSupport::None << SafeSave::Method::Rename << 0444;
}

void tst_SafeSave::existingTargetIsReplacedAndKeepsMode()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(SafeSave::Method, method);
    QFETCH(int, mode);
    // Exchange rows need a file system that can really exchange two files in one step; the rename
    // rows run everywhere.
    if (support != ExchangeSupport::None && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");
    const QString target = path(QStringLiteral("class.rlt"));
    writeFile(target, content('o', 1000), mode_t(mode));
    const QByteArray bytes = content('n', 300000);

    const FilePlatform::ScopedExchangeSupport forced(support);
    SafeSave s(target);
    s.Open()->write(bytes);
    s.Commit();

    // Each forced support picks its own method: Objects gives ExchangeObjects, FilesOnly gives
    // ExchangeFiles, and None gives a single Rename. In every case the target keeps its old mode,
    // 0444 included, and no temporary file is left.
    QCOMPARE(s.CommittedWith(), method);
    QCOMPARE(readFile(target), bytes);
    QCOMPARE(modeOf(target), mode_t(mode));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::savedFileOpensToNoOneNew_data()
{
    // A file another user planted open to all, or a umask that opens a new
    // one: anyone could change the class's results. A file whose group the
    // saving user cannot give (not one of the user's groups) ends in the
    // user's own group: its group bits would serve that group, which could
    // then read the passwords in it.
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<int>("mode"); // of the existing target; -1: none
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("byOther");    // the file is "nobody"'s, and "nobody" saves it
    QTest::addColumn<bool>("theirGroup"); // its group is nobody's own, else root's

    QTest::newRow("0666, exchange") << ExchangeSupport::Objects << 0666 << 022 << 0664 << false << false;
    QTest::newRow("0666, rename") << ExchangeSupport::None << 0666 << 022 << 0664 << false << false;
    QTest::newRow("0602, rename") << ExchangeSupport::None << 0602 << 022 << 0600 << false << false;
    QTest::newRow("0777, rename") << ExchangeSupport::None << 0777 << 022 << 0775 << false << false;
    QTest::newRow("new file, umask 0") << ExchangeSupport::Probe << -1 << 0 << 0664 << false << false;

    QTest::newRow("nobody:root 0640, group not had, rename")
        << ExchangeSupport::None << 0640 << 022 << 0600 << true << false;
    QTest::newRow("nobody:root 0640, group not had, exchange")
        << ExchangeSupport::Objects << 0640 << 022 << 0600 << true << false;
    QTest::newRow("nobody:root 0674, group not had, rename")
        << ExchangeSupport::None << 0674 << 022 << 0604 << true << false;
    QTest::newRow("nobody:nogroup 0640, group kept, rename")
        << ExchangeSupport::None << 0640 << 022 << 0640 << true << true;
    QTest::newRow("nobody:nogroup 0660, group kept, exchange")
        << ExchangeSupport::Objects << 0660 << 022 << 0660 << true << true;
}

void tst_SafeSave::savedFileOpensToNoOneNew()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(int, mode);
    QFETCH(int, mask);
    QFETCH(int, saved);
    QFETCH(bool, byOther);
    QFETCH(bool, theirGroup);
    OtherUser::Ids nobody;
    if (byOther)
        READER_SKIP_WITHOUT_OTHER_USER(nobody);
    if (support == ExchangeSupport::Objects && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");
    // The class's folder, the saving user's to write in.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("class")));
    const QString folder = path(QStringLiteral("class"));
    if (byOther) {
        // The test folder is opened to 0755 so that the other user can reach the class folder
        // inside it, which is then given to that user.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QVERIFY(OtherUser::Give(folder, nobody));
    }
    const QString target = path(QStringLiteral("class/class.rlt"));
    struct stat st = {};
    if (mode >= 0) {
        writeFile(target, "old", mode_t(mode));
        // The planted file is made nobody's, with group either nobody's own or root (gid 0). In
        // the rows whose theirGroup is false, nobody does not have root's group.
        if (byOther)
            QCOMPARE(::lchown(QFile::encodeName(target).constData(), nobody.uid, theirGroup ? nobody.gid : 0), 0);
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
    }
    // The group the saved file must have: the saving user's own where the
    // file's is not one of theirs.
    const gid_t group = byOther ? nobody.gid : st.st_gid;
    const FilePlatform::ScopedExchangeSupport forced(support);
    ::umask(mode_t(mask));
    if (byOther) {
        // The save runs in a child process as nobody, so the owner and group the file ends with
        // are the ones that user's save gives it.
        const ChildProcess::Outcome outcome =
            ChildProcess::Run(kSaveNew, {target, QString::number(int(support))}, {.asUser = nobody});
        ::umask(022);
        QVERIFY2(outcome.Succeeded(), qPrintable(outcome.Describe()));
    } else {
        save(target, "new");
        ::umask(022);
    }
    QCOMPARE(readFile(target), QByteArray("new"));
    // The saved mode is the old one with others' write removed, and with the group bits removed
    // where the group changed. So 0777 becomes 0775, 0674 becomes 0604, 0640 under root's group
    // becomes 0600, and a new file under umask 0 gets 0664.
    QCOMPARE(modeOf(target), mode_t(saved));
    QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_uid, byOther ? nobody.uid : ::geteuid());
    // The group is compared only where a target existed before; a new file's group is left
    // unchecked.
    if (mode >= 0)
        QCOMPARE(st.st_gid, group);
    QCOMPARE(everything(folder), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::linkAsTargetSavesIntoRealFile()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString real = path(QStringLiteral("shared/class.rlt"));
    writeFile(real, "old", 0640);
    const QString link = path(QStringLiteral("link.rlt"));
    // A relative link is read from the link's own folder, and chain reaches it through a second
    // link. The save writes the real file, keeps its 0640, and leaves both links as links.
    QVERIFY(QFile::link(QStringLiteral("shared/class.rlt"), link)); // relative
    const QString chain = path(QStringLiteral("chain.rlt"));
    QVERIFY(QFile::link(link, chain));

    save(chain, "new");
    QCOMPARE(readFile(real), QByteArray("new"));
    QCOMPARE(modeOf(real), mode_t(0640));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(chain).isSymLink());
    QCOMPARE(QDir(path(QStringLiteral("shared"))).entryList(QDir::Files), QStringList{QStringLiteral("class.rlt")});

    // Dots in a link and in the path given are the folders they name.
    const QString dots = path(QStringLiteral("dots.rlt"));
    QVERIFY(QFile::link(QStringLiteral("shared/../shared/./class.rlt"), dots));
    save(path(QStringLiteral("shared/.././dots.rlt")), "by dots");
    QCOMPARE(readFile(real), QByteArray("by dots"));
    // RealTarget resolves the dots and the link to the same path the save wrote through.
    QCOMPARE(SafeSave::RealTarget(dots), real);

    // A link to a file yet to be made: no file is made through it.
    const QString dangling = path(QStringLiteral("dangling.rlt"));
    QVERIFY(QFile::link(QStringLiteral("shared/new.rlt"), dangling));
    // A link to a missing file raises ENOENT and makes nothing at the name it points to; the link
    // itself stays.
    try {
        save(dangling, "first");
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.ErrorCode(), ENOENT);
        QVERIFY2(e.Message().contains(QStringLiteral("no file is made through a link")), qPrintable(e.Message()));
    }
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("shared/new.rlt"))));
    QVERIFY(QFileInfo(dangling).isSymLink());

    // A loop of links is refused.
    QVERIFY(QFile::link(path(QStringLiteral("loopB")), path(QStringLiteral("loopA"))));
    QVERIFY(QFile::link(path(QStringLiteral("loopA")), path(QStringLiteral("loopB"))));
    try {
        save(path(QStringLiteral("loopA")), "x");
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.ErrorCode(), ELOOP);
    }
}

void tst_SafeSave::folderAndMissingFolderAreRefused()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // A folder, a path under a missing folder, and an empty path are each refused by Open with an
    // InvalidParameterException before anything is made.
    const QStringList targets = {path(QStringLiteral("folder")), path(QStringLiteral("missing/class.rlt")), QString()};
    for (const QString &target : targets) {
        try {
            save(target, "x");
            QFAIL(qPrintable(QStringLiteral("no exception for \"%1\"").arg(target)));
        } catch (const InvalidParameterException &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("SafeSave.Open: ")), qPrintable(e.Message()));
        }
    }
    QCOMPARE(entries(), QStringList());
    QCOMPARE(QDir(path(QStringLiteral("folder"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_SafeSave::linksFollowedOnlyWhereNoOtherUserPlantedThem_data()
{
    QTest::addColumn<bool>("otherUsersLink");
    QTest::addColumn<bool>("otherUsersFolder"); // the shared folder that holds the link
    QTest::addColumn<bool>("toFolder");         // the link names the folder on the way, not the file
    QTest::addColumn<bool>("fileExists");       // the file it leads to
    QTest::addColumn<int>("error");             // 0: followed

    // A link is followed when the saving user made it, or when it lies in a folder owned by the
    // link's owner. A link another user made in a shared folder gives EACCES, whether or not the
    // file exists and whether the link names the file or a folder on the way. The user's own link
    // to no file gives ENOENT.
    QTest::newRow("the user's link") << false << false << false << true << 0;
    QTest::newRow("the user's link to a folder") << false << false << true << true << 0;
    QTest::newRow("the user's link naming no file") << false << false << false << false << ENOENT;
    QTest::newRow("another user's link") << true << false << false << true << EACCES;
    QTest::newRow("another user's link naming no file") << true << false << false << false << EACCES;
    QTest::newRow("another user's link to a folder") << true << false << true << true << EACCES;
    QTest::newRow("another user's link to a folder, file yet to be made") << true << false << true << false << EACCES;
    QTest::newRow("the link of the folder's owner") << true << true << false << true << 0;
}

void tst_SafeSave::linksFollowedOnlyWhereNoOtherUserPlantedThem()
{
    QFETCH(bool, otherUsersLink);
    QFETCH(bool, otherUsersFolder);
    QFETCH(bool, toFolder);
    QFETCH(bool, fileExists);
    QFETCH(int, error);
    OtherUser::Ids other;
    if ((otherUsersLink || otherUsersFolder) && !OtherUser::Available(&other))
        QSKIP("only root can plant a link as another user");

    // A folder of the user's own, and a folder the whole class shares.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("private")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    // private is the user's alone (0700). shared is writable by all and has the sticky bit
    // (01777), the kind of folder where another user can make a link. In the last row, shared
    // itself is given to the link's owner.
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("private"))).constData(), 0700), 0);
    QCOMPARE(::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 01777), 0);
    if (otherUsersFolder)
        QVERIFY(OtherUser::Give(path(QStringLiteral("shared")), other));
    const QString secret = path(QStringLiteral("private/class.rlt"));
    if (fileExists)
        writeFile(secret, "the user's own", 0600);

    const QString link = path(toFolder ? QStringLiteral("shared/private") : QStringLiteral("shared/class.rlt"));
    QVERIFY(QFile::link(toFolder ? path(QStringLiteral("private")) : secret, link));
    if (otherUsersLink)
        QVERIFY(OtherUser::Give(link, other));
    // Through a link to a folder, the target is a name under the link, so the link is one of the
    // folders on the way.
    const QString target = toFolder ? link + QStringLiteral("/class.rlt") : link;

    if (error == 0) {
        save(target, "results");
        QCOMPARE(readFile(secret), QByteArray("results"));
        QCOMPARE(SafeSave::RealTarget(target), secret);
    } else {
        try {
            save(target, "results");
            QFAIL("no exception");
        } catch (const MacOSException &e) {
            QCOMPARE(e.ErrorCode(), error);
            // The message names the link that was refused, not the file the link leads to.
            QVERIFY2(e.Message().contains(link), qPrintable(e.Message()));
        }
        QCOMPARE(readFile(secret), fileExists ? QByteArray("the user's own") : QByteArray("<missing>"));
    }
    // private holds the file only if it existed before or the save went through. shared holds
    // nothing but the link, so no temporary file was left in either folder.
    QCOMPARE(everything(path(QStringLiteral("private"))),
             (fileExists || error == 0) ? QStringList{QStringLiteral("class.rlt")} : QStringList());
    QCOMPARE(everything(path(QStringLiteral("shared"))), QStringList{QFileInfo(link).fileName()});
    QVERIFY(QFileInfo(link).isSymLink());
}

void tst_SafeSave::targetNoLongerTheOneResolvedIsLeftAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<bool>("atClose"); // made as the temporary file is closed, after the save's first look

    QTest::newRow("another file took the name") << "replaced" << ExchangeSupport::None << false;
    QTest::newRow("another file took the name, exchange") << "replaced" << ExchangeSupport::Objects << false;
    QTest::newRow("the file was removed") << "removed" << ExchangeSupport::None << false;
    QTest::newRow("a link took the name") << "link" << ExchangeSupport::Objects << false;
    QTest::newRow("another folder took the folder's name") << "folder" << ExchangeSupport::None << false;
    QTest::newRow("another file took the name last moment") << "replaced" << ExchangeSupport::Objects << true;
    QTest::newRow("another folder took the folder's name last moment") << "folder" << ExchangeSupport::None
                                                                       << true;
}

void tst_SafeSave::targetNoLongerTheOneResolvedIsLeftAlone()
{
    QFETCH(QString, change);
    QFETCH(ExchangeSupport, support);
    QFETCH(bool, atClose);
    if (support != ExchangeSupport::None && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");
    const FilePlatform::ScopedExchangeSupport forced(support);

    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString target = path(QStringLiteral("shared/class.rlt"));
    writeFile(target, "old");
    writeFile(path(QStringLiteral("elsewhere")), "elsewhere");
    // What the target's name should read afterwards: nothing after a removal, the linked file's
    // content after a link (readFile follows it), and the other program's "theirs" in every other
    // case.
    const QByteArray theirs = change == QLatin1String("removed") ? QByteArray("<missing>")
                              : change == QLatin1String("link") ? QByteArray("elsewhere")
                                                                : QByteArray("theirs");
    // Raw calls only: they may run inside the save's own call watch. What
    // takes the name is made first and renamed over it, as another program
    // would, so that it is another file (a new file made after the old one
    // went may get the old one's inode number back).
    const auto makeChange = [&] {
        const QByteArray t = QFile::encodeName(target);
        const QByteArray folder = QFile::encodeName(path(QStringLiteral("shared")));
        const QByteArray made = QFile::encodeName(path(QStringLiteral("shared/made")));
        if (change == QLatin1String("removed"))
            return ::unlink(t.constData()) == 0;
        // In the folder case, the class folder is moved to "moved" and a new folder takes its
        // name. The code then falls through to the file branch, so the new folder also gets a
        // "theirs" file at the target's name.
        if (change == QLatin1String("folder")) {
            const QByteArray other = QFile::encodeName(path(QStringLiteral("other")));
            if (::mkdir(other.constData(), 0755) != 0
                || ::rename(folder.constData(), QFile::encodeName(path(QStringLiteral("moved"))).constData()) != 0
                || ::rename(other.constData(), folder.constData()) != 0)
                return false;
        }
        if (change == QLatin1String("link")) {
            if (::symlink(QFile::encodeName(path(QStringLiteral("elsewhere"))).constData(), made.constData()) != 0)
                return false;
        } else {
            const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            const bool written = fd >= 0 && ::write(fd, "theirs", 6) == 6;
            if (fd < 0 || ::close(fd) != 0 || !written)
                return false;
        }
        return ::rename(made.constData(), t.constData()) == 0;
    };

    SafeSave s(target);
    const std::unique_ptr<QIODevice> out = s.Open();
    // The temporary file holds the new content before the name changes, so Commit has something it
    // could place.
    QCOMPARE(out->write("new"), qint64(3));
    bool changed = false;
    try {
        std::optional<FilePlatform::ScopedCallWatch> watch;
        // With atClose, the watch makes the change at the first Close call the save makes, which
        // comes after the save's first look at the target. Otherwise the change is made before
        // Commit starts.
        if (atClose) {
            watch.emplace([&](Call call) {
                if (call == Call::Close && !changed)
                    changed = makeChange();
            });
        } else {
            changed = makeChange();
        }
        s.Commit();
        QFAIL("no exception");
    } catch (const InvalidParameterException &e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("SafeSave.Commit: %1 is no longer the file").arg(target)),
                 qPrintable(e.Message()));
    }
    QVERIFY(changed);
    // Commit refuses however the name changed, and nothing was placed, so the method stays None.
    QCOMPARE(s.CommittedWith(), SafeSave::Method::None);
    QCOMPARE(readFile(target), theirs);
    QCOMPARE(readFile(path(QStringLiteral("elsewhere"))), QByteArray("elsewhere"));
    // After a folder swap the old content is still in the moved folder, under its old name.
    if (change == QLatin1String("folder"))
        QCOMPARE(readFile(path(QStringLiteral("moved/class.rlt"))), QByteArray("old"));
    // The temporary file is gone, wherever its folder went.
    for (const QString &folder : {QStringLiteral("shared"), QStringLiteral("moved")}) {
        const QStringList left = QDir(path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // A name containing ".Temp" would be a temporary file left in the class folder, or in the
        // folder it was moved to.
        QVERIFY2(left.filter(QStringLiteral(".Temp")).isEmpty(), qPrintable(left.join(u' ')));
    }
}

void tst_SafeSave::namesAreTakenInTheFolderResolved_data()
{
    // The folder is swapped for another one just before the call that acts
    // on a name in it, after every check the save makes: whatever the call
    // does, it does in the folder the save began with.
    QTest::addColumn<Call>("call");
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("saved"); // else refused: the folder's name leads elsewhere

    // Rows with saved false are refused: when the swap hits the temporary file's creation, or a
    // leftover's removal before Open, the folder's name already leads elsewhere by the time the
    // save looks again. In the other rows the save completes in the folder it began with, which by
    // then is called "moved".
    QTest::newRow("the temporary file's creation") << Call::Open << ExchangeSupport::None << true << false;
    QTest::newRow("the exchange") << Call::Exchange << ExchangeSupport::Objects << true << true;
    QTest::newRow("the rename") << Call::Rename << ExchangeSupport::None << true << true;
    QTest::newRow("the move to a new name") << Call::RenameNoReplace << ExchangeSupport::None << false << true;
    QTest::newRow("the old content's removal") << Call::Unlink << ExchangeSupport::Objects << true << true;
    QTest::newRow("a leftover's removal") << Call::Unlink << ExchangeSupport::None << true << false;
}

void tst_SafeSave::namesAreTakenInTheFolderResolved()
{
    QFETCH(Call, call);
    QFETCH(ExchangeSupport, support);
    QFETCH(bool, targetExists);
    QFETCH(bool, saved);
    if (support == ExchangeSupport::Objects && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");
    // The leftover row is told apart by its tag; it is the only row that calls RemoveLeftovers
    // first.
    const bool leftover = QByteArray(QTest::currentDataTag()).startsWith("a leftover");
    const FilePlatform::ScopedExchangeSupport forced(support);
    // The save's first temporary number is 2, so its temporary file is class.rlt.Temp000000000002,
    // one of the names the impostor folder already holds.
    const FilePlatform::ScopedTempNumbers numbers({2});

    // The class's folder, and another that takes its name: it holds a file
    // of each name the save uses.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("impostor")));
    const QString target = path(QStringLiteral("shared/class.rlt"));
    if (targetExists)
        writeFile(target, "old");
    const QStringList names = {QStringLiteral("class.rlt"), QStringLiteral("class.rlt.Temp000000000001"),
                               QStringLiteral("class.rlt.Temp000000000002")};
    for (const QString &name : names)
        writeFile(path(QStringLiteral("impostor/") + name), "theirs");
    // An old leftover at temporary number 1, dated far in the past so that RemoveLeftovers takes
    // it as left by an earlier save.
    if (leftover) {
        writeFile(path(QStringLiteral("shared/class.rlt.Temp000000000001")), "left over");
        setTimes(path(QStringLiteral("shared/class.rlt.Temp000000000001")), 1000000, 1000000);
    }

    // Raw calls only: this runs inside the save's call watch.
    bool swapped = false;
    // Moves the class folder to "moved" and the impostor to the class folder's name. It returns
    // true only if both renames succeed.
    const auto swap = [&] {
        const QByteArray shared = QFile::encodeName(path(QStringLiteral("shared")));
        return ::rename(shared.constData(), QFile::encodeName(path(QStringLiteral("moved"))).constData()) == 0
            && ::rename(QFile::encodeName(path(QStringLiteral("impostor"))).constData(), shared.constData()) == 0;
    };
    QString failure;
    {
        // The save and the watch live in this block, so both end before the folders are read. The
        // watch swaps only once, at the first call of the row's kind.
        SafeSave s(target);
        const FilePlatform::ScopedCallWatch watch([&](Call made) {
            if (made == call && !swapped)
                swapped = swap();
        });
        try {
            if (leftover)
                QCOMPARE(s.RemoveLeftovers(), 1);
            s.Open()->write("new");
            s.Commit();
        } catch (const RuntimeException &e) {
            failure = e.Message();
        }
    }
    QVERIFY2(swapped, "the folder must be swapped at the moment of the call");

    // The other folder, now at the class folder's name, is as it was.
    for (const QString &name : names)
        QCOMPARE(readFile(path(QStringLiteral("shared/") + name)), QByteArray("theirs"));
    // The impostor, now at "shared", still holds exactly its three files, each reading "theirs",
    // so no call of the save reached it.
    QCOMPARE(everything(path(QStringLiteral("shared"))), names);
    // The folder the save began with holds the target, new where it was
    // saved, and nothing else.
    if (saved) {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(readFile(path(QStringLiteral("moved/class.rlt"))), QByteArray("new"));
    } else {
        QVERIFY2(failure.contains(QStringLiteral("is no longer the file this save began with")), qPrintable(failure));
        QCOMPARE(readFile(path(QStringLiteral("moved/class.rlt"))), QByteArray("old"));
    }
    // Whether the save went through or was refused, the folder held contains the target alone: the
    // temporary file, and in the leftover row the leftover, are gone from it.
    QCOMPARE(everything(path(QStringLiteral("moved"))), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::leftoversOfEarlierSavesRemoved_data()
{
    QTest::addColumn<bool>("othersToo");
    QTest::newRow("the user's own files") << false;
    QTest::newRow("another user's file too") << true;
}

void tst_SafeSave::leftoversOfEarlierSavesRemoved()
{
    QFETCH(bool, othersToo);
    OtherUser::Ids other;
    if (othersToo)
        READER_SKIP_WITHOUT_OTHER_USER(other);
    const QString target = path(QStringLiteral("class.rlt"));
    writeFile(target, "old");
    // Two files named as this target's temporary files, with twelve digits and dated now, before
    // the save starts; both are expected to be removed.
    const QStringList leftovers = {QStringLiteral("class.rlt.Temp000000000001"),
                                   QStringLiteral("class.rlt.Temp123456789012")};
    for (const QString &name : leftovers)
        writeFile(path(name), content('l', 100000), 0644);
    QStringList kept = {QStringLiteral("Temp000000000003"),            // no target's
                        QStringLiteral("other.rlt.Temp000000000004"),  // another target's
                        QStringLiteral("class.rlt.Temp00000000004"),   // not twelve digits
                        QStringLiteral("class.rlt.Temp0000000000004"),
                        QStringLiteral("class.rlt.Temp00000000000x"),
                        QStringLiteral("xclass.rlt.Temp000000000004"),
                        QStringLiteral("class.rlt.Temp000000000005"),  // a link
                        QStringLiteral("class.rlt.Temp000000000006"),  // younger than the save
                        QStringLiteral("class.rlt.Temp000000000007"),  // a folder
                        QStringLiteral("victim")};
    for (const QString &name : kept) {
        // The name ending 05 becomes a link to victim, the name ending 07 becomes a folder, and
        // the rest are plain files reading "kept". victim must still read "kept" at the end.
        if (name.endsWith(QLatin1String("05")))
            QVERIFY(QFile::link(path(QStringLiteral("victim")), path(name)));
        else if (name.endsWith(QLatin1String("07")))
            QVERIFY(QDir(m_dir->path()).mkdir(name));
        else
            writeFile(path(name), "kept");
    }
    setTimes(path(QStringLiteral("class.rlt.Temp000000000006")), time(nullptr), time(nullptr) + 3600);
    if (othersToo) {
        kept << QStringLiteral("class.rlt.Temp000000000008"); // another user's
        writeFile(path(kept.last()), "kept");
        QVERIFY(OtherUser::Give(path(kept.last()), other));
    }
    // A name so long that its pattern is cut could be another target's too.
    const QString longName = QString(240, QLatin1Char('n')) + QStringLiteral(".rlt");
    bool exact = true;
    // 240 + 4 = 244 bytes of name leave no room for ".Temp" and twelve digits under NAME_MAX, so
    // the prefix is cut and exact comes back false. The cut prefix still leaves room for twelve
    // digits.
    const QString longPrefix = SafeSave::TempNamePrefix(longName, &exact);
    QVERIFY(!exact);
    QVERIFY(QFile::encodeName(longPrefix).size() + 12 <= NAME_MAX);
    kept << longPrefix + QStringLiteral("000000000009");
    writeFile(path(kept.last()), "kept");

    SafeSave s(target);
    // Two removed, exactly the two leftovers; every kept name, the other user's file included,
    // stays.
    QCOMPARE(s.RemoveLeftovers(), 2);
    SafeSave cut(path(longName));
    // With a cut prefix no leftover is removed, not even the file just made with that prefix.
    QCOMPARE(cut.RemoveLeftovers(), 0);
    kept << QStringLiteral("class.rlt");
    std::sort(kept.begin(), kept.end());
    QCOMPARE(everything(m_dir->path()), kept);
    QCOMPARE(readFile(path(QStringLiteral("victim"))), QByteArray("kept"));

    // The save goes on as any other.
    s.Open()->write("new");
    s.Commit();
    QCOMPARE(readFile(target), QByteArray("new"));
}

void tst_SafeSave::stickyFolderRefusesAnotherUsersFile_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::newRow("exchange") << ExchangeSupport::Objects;
    QTest::newRow("rename") << ExchangeSupport::None;
}

void tst_SafeSave::stickyFolderRefusesAnotherUsersFile()
{
    // A shared folder that anyone may write, with the sticky bit, and a file
    // in it that belongs to someone else: a user may add files there but
    // replace only their own. The save, as that user, is refused at its last
    // step, says why in plain words and leaves nothing behind.
    QFETCH(ExchangeSupport, support);
    OtherUser::Ids nobody;
    READER_SKIP_WITHOUT_OTHER_USER(nobody);
    if (support == ExchangeSupport::Objects && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");
    // The test folder is opened to 0755 so that nobody can reach shared, which anyone may write
    // and which has the sticky bit.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString shared = path(QStringLiteral("shared"));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString target = path(QStringLiteral("shared/class.rlt"));
    writeFile(target, content('o', 100000), 0644);

    const ChildProcess::Outcome outcome =
        ChildProcess::Run(kSaveNew, {target, QString::number(int(support))}, {.asUser = nobody});

    // Exit code 10 is kSaveNew's report of a RuntimeException. The printed message must carry both
    // the system's EPERM text and the save's own explanation.
    QVERIFY2(outcome.ExitCode() == 10, qPrintable(outcome.Describe()));
    QVERIFY2(outcome.output.contains(MacOSException::SystemErrorText(EPERM)), qPrintable(outcome.output));
    QVERIFY2(outcome.output.contains(QStringLiteral("%1 belongs to another user, and its folder lets only the owner "
                                                    "of a file replace it.")
                                         .arg(target)),
             qPrintable(outcome.output));
    QCOMPARE(readFile(target), content('o', 100000));
    QCOMPARE(everything(shared), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::fileAppearingMeanwhileIsNeverOverwritten_data()
{
    QTest::addColumn<bool>("noReplaceFlag");
    QTest::newRow("renameat2") << true;
    QTest::newRow("file system without the flag") << false;
}

void tst_SafeSave::fileAppearingMeanwhileIsNeverOverwritten()
{
    QFETCH(bool, noReplaceFlag);
    const QString target = path(QStringLiteral("class.rlt"));
    SafeSave s(target);
    s.Open()->write("ours");
    // Another program makes the file after this save found none: every look
    // this save takes at the target comes before it appears.
    writeFile(target, "theirs");
    // From here on, every stat of the target fails with ENOENT (count -1). The save keeps seeing
    // no file, so only the final move can notice the one that appeared.
    const FilePlatform::ScopedFault notSeen(Call::Stat, ENOENT, 0, -1, target);
    // On a file system without the no-replace flag the move must refuse it
    // all the same.
    std::optional<FilePlatform::ScopedFault> noFlag;
    if (!noReplaceFlag)
        noFlag.emplace(Call::RenameNoReplace, EINVAL, 0, -1);
    try {
        s.Commit();
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.ErrorCode(), EEXIST);
        QVERIFY2(e.Message().contains(QStringLiteral("File exists")), qPrintable(e.Message()));
    }
    QCOMPARE(readFile(target), QByteArray("theirs"));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::newTargetWithoutNoReplaceFlag()
{
    // The same EINVAL fault, but with no file at the name: the save goes through and the target is
    // alone in the folder.
    const FilePlatform::ScopedFault noFlag(Call::RenameNoReplace, EINVAL, 0, -1);
    const QString target = path(QStringLiteral("class.rlt"));
    save(target, "new");
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::tempNameCollisionTakesNewName()
{
    writeFile(path(QStringLiteral("class.rlt.Temp000000000001")), "someone else's");
    // Numbers are handed out in this order: 1 is taken by the planted file, 1 is tried again and
    // is still taken, and 2 is free. So the temporary file is number 2, and the planted file stays
    // as it was.
    const FilePlatform::ScopedTempNumbers numbers({1, 1, 2});
    const QString target = path(QStringLiteral("class.rlt"));
    SafeSave s(target);
    s.Open()->write("new");
    QCOMPARE(s.TempFile(), path(QStringLiteral("class.rlt.Temp000000000002")));
    s.Commit();
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(readFile(path(QStringLiteral("class.rlt.Temp000000000001"))), QByteArray("someone else's"));
}

void tst_SafeSave::aTempNameIsNeverTheTargetsOwn()
{
    // A target of 255 bytes that ends as its temporary names do: cut to
    // fit, one number gives the target's own name, which is passed over
    // (while the target is not there, nothing else would refuse it).
    const QString name = QString(238, QLatin1Char('n')) + QStringLiteral(".Temp000000000001");
    QCOMPARE(QFile::encodeName(name).size(), 255);
    const QString target = path(name);
    // 238 + 17 = 255 bytes, so the prefix is cut to 255 - 12 = 243 bytes, which is the target's
    // name without its last twelve digits. Number 1 would rebuild the target's own name and is
    // skipped, so 2 is used.
    const FilePlatform::ScopedTempNumbers numbers({1, 2});
    SafeSave s(target);
    s.Open()->write("new");
    QCOMPARE(s.TempFile(), path(QString(238, QLatin1Char('n')) + QStringLiteral(".Temp000000000002")));
    s.Commit();
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(entries(), QStringList{name});
}

void tst_SafeSave::tenCollidingTempNamesFail()
{
    writeFile(path(QStringLiteral("class.rlt.Temp000000000007")), "someone else's");
    // kTempNameTries numbers, all 7, whose name is taken. Every try fails, and the save gives up
    // before the target is touched.
    const FilePlatform::ScopedTempNumbers numbers(QList<quint64>(FileManager::kTempNameTries, 7));
    const QString target = path(QStringLiteral("class.rlt"));
    writeFile(target, "old");
    try {
        save(target, "new");
        QFAIL("no exception");
    } catch (const RuntimeException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Unable to create temp file (parent folder %1)").arg(m_dir->path()));
    }
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(readFile(path(QStringLiteral("class.rlt.Temp000000000007"))), QByteArray("someone else's"));
    // Only the target and the planted file remain; no temporary file was left.
    QCOMPARE(entries().size(), 2);
}

void tst_SafeSave::injectedFailureLeavesTargetUntouched_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("skip");
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<QString>("function");

    const auto none = ExchangeSupport::None;
    const auto objects = ExchangeSupport::Objects;
    const auto files = ExchangeSupport::FilesOnly;
    // skip is how many calls of that kind pass before the one that fails: skip 3 makes the fourth
    // write fail. For fstat, skip 0 hits the new temporary file and skip 1 hits the call before
    // the final mode. function is the name the message must give.
    QTest::newRow("open ENOSPC") << Call::Open << ENOSPC << 0 << none << "open";
    QTest::newRow("fstat of the new temporary file EIO") << Call::Fstat << EIO << 0 << none << "fstat";
    QTest::newRow("first write ENOSPC") << Call::Write << ENOSPC << 0 << none << "write";
    QTest::newRow("later write EIO") << Call::Write << EIO << 3 << none << "write";
    QTest::newRow("fsync EIO") << Call::Fsync << EIO << 0 << objects << "fsync";
    QTest::newRow("fsync ENOSPC") << Call::Fsync << ENOSPC << 0 << none << "fsync";
    QTest::newRow("fstat before the final mode EIO") << Call::Fstat << EIO << 1 << none << "fstat";
    QTest::newRow("fchmod EIO") << Call::Chmod << EIO << 0 << none << "fchmod";
    QTest::newRow("close EIO") << Call::Close << EIO << 0 << none << "close";
    QTest::newRow("object exchange EIO") << Call::Exchange << EIO << 0 << objects << "FSExchangeObjects";
    QTest::newRow("object exchange ENOSPC") << Call::Exchange << ENOSPC << 0 << objects << "FSExchangeObjects"
                                           ;
    QTest::newRow("file exchange EIO") << Call::Exchange << EIO << 0 << files << "FSpExchangeFiles";
    QTest::newRow("exchange EINVAL") << Call::Exchange << EINVAL << 0 << objects << "FSExchangeObjects";
    QTest::newRow("rename EIO") << Call::Rename << EIO << 0 << none << "rename";
    QTest::newRow("rename ENOSPC") << Call::Rename << ENOSPC << 0 << none << "rename";
}

void tst_SafeSave::injectedFailureLeavesTargetUntouched()
{
    QFETCH(Call, call);
    QFETCH(int, error);
    QFETCH(int, skip);
    QFETCH(ExchangeSupport, support);
    QFETCH(QString, function);
    if (support != ExchangeSupport::None && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");

    const QString target = path(QStringLiteral("class.rlt"));
    const QByteArray old = content('o', 200000);
    writeFile(target, old, 0640);
    const QByteArray bytes = content('n', 400000);

    const FilePlatform::ScopedExchangeSupport forced(support);
    SafeSave s(target);
    try {
        // One failure only (count 1), and the fault ends with the try block, before the checks
        // below read any file.
        const FilePlatform::ScopedFault fault(call, error, skip, 1);
        const std::unique_ptr<QIODevice> out = s.Open();
        // The content is written in 30000-byte pieces, so more than one write is made and a later
        // write can be the failing one.
        for (qsizetype at = 0; at < bytes.size(); at += 30000)
            out->write(bytes.mid(at, 30000));
        s.Commit();
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.FunctionName(), function);
        QCOMPARE(e.ErrorCode(), error);
        // The file not saved, the call and the system's reason: a full
        // volume says which file it could not write.
        QVERIFY2(e.Message().startsWith(target + QStringLiteral(": ") + function + QStringLiteral(" failed: ")),
                 qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(MacOSException::SystemErrorText(error)), qPrintable(e.Message()));
    }
    // Whatever step failed, the old content and its 0640 mode remain.
    QCOMPARE(readFile(target), old);
    QCOMPARE(modeOf(target), mode_t(0640));
    // At whatever step it failed, the save took its temporary file away:
    // a complete one holds everything the target would have.
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::missingExchangeCallIsNeverSuccess_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<QString>("function");
    QTest::newRow("object exchange") << ExchangeSupport::Objects << "FSExchangeObjects";
    QTest::newRow("file exchange") << ExchangeSupport::FilesOnly << "FSpExchangeFiles";
}

void tst_SafeSave::missingExchangeCallIsNeverSuccess()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(QString, function);
    const QString target = path(QStringLiteral("class.rlt"));
    writeFile(target, "old");
    const FilePlatform::ScopedExchangeSupport forced(support);
    // The exchange call named by the row is removed from the registry, so the save fails only once
    // it reaches the exchange.
    const FunctionRegistry::ScopedOverride missing(MacFileManager::kCoreServices, function, nullptr);
    FunctionNotFoundException caught;
    QString temp;
    QVERIFY(saveFails(target, "new", &caught, &temp));
    QVERIFY2(caught.Message().contains(function), qPrintable(caught.Message()));
    QCOMPARE(readFile(target), QByteArray("old"));
    // The temporary file had been made (TempFile is not empty), and it was still removed after the
    // failure.
    QVERIFY(!temp.isEmpty());
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::writerExceptionRemovesTempFile()
{
    const QString target = path(QStringLiteral("class.rlt"));
    writeFile(target, "old");
    try {
        // The writer's own exception passes out of Replace with its message unchanged, and the
        // temporary file, with 100000 bytes already in it, is removed.
        SafeSave::Replace(target, [](QIODevice &out) {
            out.write(content('n', 100000));
            throw UnsupportedFormatException(QStringLiteral("writer failed"));
        });
        QFAIL("no exception");
    } catch (const UnsupportedFormatException &e) {
        QCOMPARE(e.Message(), QStringLiteral("writer failed"));
    }
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::deviceClosedEarlyOrKeptLate()
{
    const QString target = path(QStringLiteral("class.rlt"));
    writeFile(target, "old");
    std::unique_ptr<QIODevice> out;
    {
        SafeSave s(target);
        out = s.Open();
        QVERIFY(out->isSequential());
        QCOMPARE(out->write("new content"), qint64(11));
        // A stream closes its device when it is done: the save goes on.
        out->close();
        s.Commit();
        QCOMPARE(readFile(target), QByteArray("new content"));
    }
    // A device kept after its save writes nowhere.
    QVERIFY(out->open(QIODevice::WriteOnly));
    QCOMPARE(out->write("late"), qint64(-1));
    QCOMPARE(readFile(target), QByteArray("new content"));

    // After a failed write the device refuses every later one and says why.
    SafeSave s(target);
    out = s.Open();
    {
        // The fault is in force only inside this block. The write after it fails without any
        // fault, so the device keeps the failure it met.
        const FilePlatform::ScopedFault fault(Call::Write, ENOSPC);
        QCOMPARE(out->write(content('n', 200000)), qint64(-1));
    }
    QCOMPARE(out->errorString(), QStringLiteral("write failed: No space left on device (error 28)"));
    QCOMPARE(out->write("more"), qint64(-1));
    // Commit raises a MacOSException, and the target keeps the content of the earlier save.
    QVERIFY_THROWS_EXCEPTION(MacOSException, s.Commit());
    QCOMPARE(readFile(target), QByteArray("new content"));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::folderFlushFailureIsReported_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("function");
    // Skip 1 lets the temporary file's own fsync through and fails the next one, the folder's. The
    // OpenFolder row fails the opening of the folder instead.
    QTest::newRow("folder fsync, existing target") << Call::Fsync << 1 << true << "fsync";
    QTest::newRow("folder fsync, new target") << Call::Fsync << 1 << false << "fsync";
    QTest::newRow("folder open") << Call::OpenFolder << 0 << true << "open";
}

void tst_SafeSave::folderFlushFailureIsReported()
{
    // The new content is in place, but whether its name reached the disk is
    // unknown: the save says so, as an error of its own, so that a caller
    // tells it from a failed save and does not save again.
    QFETCH(Call, call);
    QFETCH(int, skip);
    QFETCH(bool, targetExists);
    QFETCH(QString, function);
    const QString target = path(QStringLiteral("class.rlt"));
    if (targetExists)
        writeFile(target, "old");
    const FilePlatform::ScopedExchangeSupport forced(ExchangeSupport::None);
    const FilePlatform::ScopedFault fault(call, EIO, skip, 1);
    FolderSyncException caught(QString(), 0);
    QVERIFY(saveFails(target, "new", &caught));
    QCOMPARE(caught.FunctionName(), function);
    QCOMPARE(caught.ErrorCode(), EIO);
    QCOMPARE(caught.Message(), QStringLiteral("The file was saved, but its folder could not be synced: %1 failed: "
                                              "Input/output error (error 5)")
                                   .arg(function));
    QCOMPARE(caught.ClassName(), QStringLiteral("FolderSyncException"));
    // It is also a MacOSException, so callers catching that type still see it; the new content is
    // already in place.
    QVERIFY(dynamic_cast<const MacOSException *>(&caught));
    QCOMPARE(readFile(target), QByteArray("new"));
    QCOMPARE(entries(), QStringList{QStringLiteral("class.rlt")});
}

void tst_SafeSave::exchangeMessages_data()
{
    QTest::addColumn<QString>("f");
    QTest::addColumn<QString>("g");
    QTest::addColumn<QString>("message");
    // Empty paths are passed as they are, and the message calls them nil. f is checked before g:
    // with both empty the complaint is about f, and with f missing it is about f whatever g is.
    QTest::newRow("f nil, g nil") << "" << "" << "FileManager.Exchange: f cannot be nil..";
    QTest::newRow("f nil") << "" << "b" << "FileManager.Exchange: f cannot be nil..";
    QTest::newRow("f missing, g nil") << "missing" << "" << "FileManager.Exchange: f must exist..";
    QTest::newRow("f missing") << "missing" << "b" << "FileManager.Exchange: f must exist..";
    QTest::newRow("g nil") << "a" << "" << "FileManager.Exchange: g cannot be nil..";
    QTest::newRow("g missing") << "a" << "missing" << "FileManager.Exchange: g must exist..";
}

void tst_SafeSave::exchangeMessages()
{
    QFETCH(QString, f);
    QFETCH(QString, g);
    QFETCH(QString, message);
    writeFile(path(QStringLiteral("a")), "A");
    writeFile(path(QStringLiteral("b")), "B");
    try {
        // Only non-empty names are made into paths inside the test folder; empty ones reach
        // Exchange empty.
        FileManager::Exchange(f.isEmpty() ? f : path(f), g.isEmpty() ? g : path(g));
        QFAIL("no exception");
    } catch (const InvalidParameterException &e) {
        QCOMPARE(e.Message(), message);
    }
    // A refused exchange leaves both files as they were.
    QCOMPARE(readFile(path(QStringLiteral("a"))), QByteArray("A"));
    QCOMPARE(readFile(path(QStringLiteral("b"))), QByteArray("B"));
}

void tst_SafeSave::exchangeTakesEachPath_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<QString>("function");
    QTest::newRow("object exchange") << ExchangeSupport::Objects << "FSExchangeObjects";
    QTest::newRow("file exchange") << ExchangeSupport::FilesOnly << "FSpExchangeFiles";
    QTest::newRow("rename swap") << ExchangeSupport::None << "FSGetCatalogInfo";
}

void tst_SafeSave::exchangeTakesEachPath()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(QString, function);
    if (support != ExchangeSupport::None && !exchangeWorksIn(m_dir->path()))
        QSKIP("this file system has no one-step exchange");
    const QString a = path(QStringLiteral("a.rlt"));
    const QString b = path(QStringLiteral("b.rlt"));
    writeFile(a, content('a', 5000));
    writeFile(b, content('b', 7000));
    const FilePlatform::ScopedExchangeSupport forced(support);

    // Forced to the row's path, Exchange swaps the contents of a and b and leaves exactly two
    // files.
    FileManager::Exchange(a, b);
    QCOMPARE(readFile(a), content('b', 7000));
    QCOMPARE(readFile(b), content('a', 5000));
    QCOMPARE(entries().size(), 2);

    // Only the chosen path's call is used: without it the exchange fails.
    const FunctionRegistry::ScopedOverride missing(MacFileManager::kCoreServices, function, nullptr);
    QVERIFY_THROWS_EXCEPTION(FunctionNotFoundException, FileManager::Exchange(a, b));
    QCOMPARE(readFile(a), content('b', 7000));
    QCOMPARE(readFile(b), content('a', 5000));
}

void tst_SafeSave::swapKeepsWhatBelongsToEachName()
{
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = path(QStringLiteral("g.rlt"));
    writeFile(f, "content of f", 0640);
    writeFile(g, "content of g", 0604);
    setTimes(f, 1000000, 2000000);
    setTimes(g, 3000000, 4000000);
    // The file system may refuse user extended attributes; their checks are then left out.
    const bool xattrs = setUserXattr(f, "user.mactype", "RSLT") && setUserXattr(f, "user.only.f", "1")
                        && setUserXattr(g, "user.mactype", "TEXT");

    FileManager::Swap(f, g);

    // The times first: reading a file sets its access time.
    QCOMPARE(timesOf(f, false).tv_sec, time_t(1000000));
    QCOMPARE(timesOf(g, false).tv_sec, time_t(3000000));
    // The modification dates follow the content.
    QCOMPARE(timesOf(f, true).tv_sec, time_t(4000000));
    QCOMPARE(timesOf(g, true).tv_sec, time_t(2000000));
    QCOMPARE(readFile(f), QByteArray("content of g"));
    QCOMPARE(readFile(g), QByteArray("content of f"));
    // Modes and extended attributes stay with the names, as the access times do. Only the content
    // and its modification time move, so f keeps its 0640 and "RSLT".
    QCOMPARE(modeOf(f), mode_t(0640));
    QCOMPARE(modeOf(g), mode_t(0604));
    if (xattrs) {
        QCOMPARE(userXattr(f, "user.mactype"), QByteArray("RSLT"));
        QCOMPARE(userXattr(f, "user.only.f"), QByteArray("1"));
        QCOMPARE(userXattr(g, "user.mactype"), QByteArray("TEXT"));
        QCOMPARE(userXattr(g, "user.only.f"), QByteArray("<none>"));
    }
    QCOMPARE(entries().size(), 2);
}

void tst_SafeSave::swapUndoesDoneRenames_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<int>("error");
    QTest::newRow("first rename") << 0 << EIO;
    QTest::newRow("second rename") << 1 << ENOSPC;
    QTest::newRow("third rename") << 2 << EIO;
}

void tst_SafeSave::swapUndoesDoneRenames()
{
    QFETCH(int, failingStep);
    QFETCH(int, error);
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = path(QStringLiteral("g.rlt"));
    writeFile(f, "content of f", 0640);
    writeFile(g, "content of g", 0604);
    try {
        // Swap's renames are no-replace moves. failingStep chooses which one fails, once, and
        // every rename done before it must be undone.
        const FilePlatform::ScopedFault fault(Call::RenameNoReplace, error, failingStep, 1);
        FileManager::Swap(f, g);
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.FunctionName(), QStringLiteral("renameat2"));
        QCOMPARE(e.ErrorCode(), error);
        QVERIFY2(e.Message().startsWith(QStringLiteral("FolderItem.MoveFileTo failed. renameat2 failed: ")),
                 qPrintable(e.Message()));
    }
    QCOMPARE(readFile(f), QByteArray("content of f"));
    QCOMPARE(readFile(g), QByteArray("content of g"));
    QCOMPARE(modeOf(f), mode_t(0640));
    QCOMPARE(modeOf(g), mode_t(0604));
    QCOMPARE(entries().size(), 2);
}

void tst_SafeSave::swapThatCannotUndoSaysWhereContentIs()
{
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = path(QStringLiteral("g.rlt"));
    writeFile(f, "content of f");
    writeFile(g, "content of g");
    // Swap's temporary name is "Temp" and twelve digits in the folder, with no target prefix;
    // number 42 gives Temp000000000042.
    const FilePlatform::ScopedTempNumbers numbers({42});
    const QString t = path(QStringLiteral("Temp000000000042"));
    try {
        // The second rename fails, and so does putting the first one back.
        const FilePlatform::ScopedFault fault(Call::RenameNoReplace, EIO, 1, 2);
        FileManager::Swap(f, g);
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("Putting the files back failed too")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QStringLiteral("the content of \"%1\" is now under \"%2\"").arg(f, t)),
                 qPrintable(e.Message()));
    }
    // The first rename had moved f's content to the temporary name, where it stays, as the message
    // reports; g is untouched.
    QCOMPARE(readFile(t), QByteArray("content of f"));
    QCOMPARE(readFile(g), QByteArray("content of g"));
}

void tst_SafeSave::swapNeverOverwritesFileAppearingAtTempName()
{
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = path(QStringLiteral("g.rlt"));
    writeFile(f, "content of f");
    writeFile(g, "content of g");
    // Another program makes a file under the swap's temporary name after the
    // swap found the name free, on a file system without the no-replace flag.
    const FilePlatform::ScopedTempNumbers numbers({42});
    const QString t = path(QStringLiteral("Temp000000000042"));
    writeFile(t, "someone else's");
    // Every stat of the temporary name reports ENOENT, so the swap takes the name as free. With
    // no-replace moves failing with EINVAL, the swap falls back to link, which refuses the
    // existing name with EEXIST.
    const FilePlatform::ScopedFault notSeen(Call::Stat, ENOENT, 0, -1, t);
    const FilePlatform::ScopedFault noFlag(Call::RenameNoReplace, EINVAL, 0, -1);
    try {
        FileManager::Swap(f, g);
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.FunctionName(), QStringLiteral("link"));
        QCOMPARE(e.ErrorCode(), EEXIST);
    }
    QCOMPARE(readFile(f), QByteArray("content of f"));
    QCOMPARE(readFile(g), QByteArray("content of g"));
    QCOMPARE(readFile(t), QByteArray("someone else's"));
    // Three files: f, g and the other program's file, all unchanged.
    QCOMPARE(entries().size(), 3);

    // Without it, the swap goes through by links alone.
    QVERIFY(QFile::remove(t));
    // Both faults are still in force, so this swap runs on links alone.
    FileManager::Swap(f, g);
    QCOMPARE(readFile(f), QByteArray("content of g"));
    QCOMPARE(readFile(g), QByteArray("content of f"));
    QCOMPARE(entries().size(), 2);
}

void tst_SafeSave::swapWithoutFreeTempNameMovesNothing()
{
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = path(QStringLiteral("g.rlt"));
    writeFile(f, "content of f");
    writeFile(g, "content of g");
    writeFile(path(QStringLiteral("Temp000000000005")), "taken");
    // Every try draws number 5, whose name is taken, so no temporary name is found and nothing
    // moves.
    const FilePlatform::ScopedTempNumbers numbers(QList<quint64>(FileManager::kTempNameTries, 5));
    try {
        FileManager::Swap(f, g);
        QFAIL("no exception");
    } catch (const RuntimeException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Unable to create temp file (parent folder %1)").arg(m_dir->path()));
    }
    QCOMPARE(readFile(f), QByteArray("content of f"));
    QCOMPARE(readFile(g), QByteArray("content of g"));
    QCOMPARE(readFile(path(QStringLiteral("Temp000000000005"))), QByteArray("taken"));
}

void tst_SafeSave::swapWithoutCatalogCallMovesNothing()
{
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = path(QStringLiteral("g.rlt"));
    writeFile(f, "content of f");
    writeFile(g, "content of g");
    // Each catalog call is removed in turn, its override ending with the loop pass. Without either
    // call the swap raises before moving anything.
    for (const char *name : {"FSGetCatalogInfo", "FSSetCatalogInfo"}) {
        const FunctionRegistry::ScopedOverride missing(MacFileManager::kCoreServices, QString::fromLatin1(name),
                                                       nullptr);
        QVERIFY_THROWS_EXCEPTION(FunctionNotFoundException, FileManager::Swap(f, g));
        QCOMPARE(readFile(f), QByteArray("content of f"));
        QCOMPARE(readFile(g), QByteArray("content of g"));
    }
}

void tst_SafeSave::filesOnTwoFileSystemsRaiseClearly()
{
    const std::unique_ptr<QTemporaryDir> other = folderOnAnotherFileSystem(m_dir->path());
    if (!other)
        QSKIP("no second file system at hand");
    const QString f = path(QStringLiteral("f.rlt"));
    const QString g = other->filePath(QStringLiteral("g.rlt"));
    writeFile(f, "content of f");
    writeFile(g, "content of g");
    // Whether the volume is probed or object exchange is forced, files on two devices are refused
    // at once, with a message from Swap's check even though Exchange was called.
    for (ExchangeSupport support : {ExchangeSupport::Probe, ExchangeSupport::Objects}) {
        const FilePlatform::ScopedExchangeSupport forced(support);
        try {
            FileManager::Exchange(f, g);
            QFAIL("no exception");
        } catch (const InvalidParameterException &e) {
            QCOMPARE(e.Message(), QStringLiteral("FileManager.Swap: f and g lie on two different file systems."));
        }
    }
    QCOMPARE(readFile(f), QByteArray("content of f"));
    QCOMPARE(readFile(g), QByteArray("content of g"));
    // m_dir holds only f; g is in the other file system's folder.
    QCOMPARE(entries().size(), 1);
}

void tst_SafeSave::volumeParametersAnswerWhatVolumeOffers_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("files");
    QTest::newRow("both") << ExchangeSupport::Objects << true << true;
    QTest::newRow("file exchange only") << ExchangeSupport::FilesOnly << false << true;
    QTest::newRow("neither") << ExchangeSupport::None << false << false;
    // Probed here in the data function, on the temporary path, under which QTemporaryDir makes
    // each test's folder by default.
    const bool real = exchangeWorksIn(QDir::tempPath());
    QTest::newRow("this file system") << ExchangeSupport::Probe << real << real;
}

void tst_SafeSave::volumeParametersAnswerWhatVolumeOffers()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(bool, objects);
    QFETCH(bool, files);
    const QString f = path(QStringLiteral("f.rlt"));
    writeFile(f, "x");
    const FilePlatform::ScopedExchangeSupport forced(support);

    // Asked by the folder's path, and through the folder open.
    const FilePlatform::Descriptor folder(::open(QFile::encodeName(m_dir->path()).constData(), O_PATH | O_DIRECTORY));
    QVERIFY(folder.valid());
    for (const int handle : {-1, folder.get()}) {
        // The remembered answer is dropped before each round, so each round asks the volume
        // afresh.
        FilePlatform::ForgetExchangeSupport();
        GetVolParmsInfoBuffer reply;
        HIOParam pb;
        pb.ioNamePtr = m_dir->path();
        pb.ioFolderHandle = handle;
        pb.ioVRefNum = FSRef(f).device;
        pb.ioBuffer = &reply;
        pb.ioReqCount = sizeof reply;
        QCOMPARE(MacFileManager::PBHGetVolParmsSync(&pb), MacFileManager::noErr);
        // These two bits are the ones the row's objects and files columns are checked against.
        QCOMPARE((reply.vMExtendedAttributes & 8) != 0, objects);
        QCOMPARE((reply.vMAttrib & 64) != 0, files);
        QCOMPARE(FileManager::VolumeSupportsFSExchangeObjects(f, handle), objects);
        QCOMPARE(FileManager::VolumeSupportsFSpExchangeFiles(f, handle), files);
        // The trial leaves nothing behind.
        QCOMPARE(entries(), QStringList{QStringLiteral("f.rlt")});

        // A device number other than the file's must make the query fail.
        pb.ioVRefNum += 1;
        QVERIFY(MacFileManager::PBHGetVolParmsSync(&pb) != MacFileManager::noErr);
    }
    // An empty path raises NilObjectException.
    QVERIFY_THROWS_EXCEPTION(NilObjectException, FileManager::VolumeSupportsFSExchangeObjects(QString()));
}

void tst_SafeSave::exchangeIsTriedOncePerVolume()
{
    // Two folders of one volume, saved into again and again: the volume is
    // tried once, and its answer serves every later save.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("other")));
    const FilePlatform::ScopedExchangeSupport probe(ExchangeSupport::Probe);
    // Any answer remembered from earlier tests is dropped, so the count below starts with this
    // volume untried.
    FilePlatform::ForgetExchangeSupport();
    const int before = FilePlatform::ExchangeTrials();
    const bool exchange = exchangeWorksIn(m_dir->path());
    for (const QString &name : {QStringLiteral("a.rlt"), QStringLiteral("other/b.rlt")}) {
        const QString target = path(name);
        writeFile(target, "old");
        for (int i = 0; i < 3; ++i) {
            SafeSave s(target);
            s.Open()->write("new");
            s.Commit();
            QCOMPARE(s.CommittedWith(), exchange ? SafeSave::Method::ExchangeObjects : SafeSave::Method::Rename);
        }
        QCOMPARE(readFile(target), QByteArray("new"));
    }
    // One trial in all, made by exchangeWorksIn before the saves. The six saves in two folders on
    // the same volume reuse its answer.
    QCOMPARE(FilePlatform::ExchangeTrials(), before + 1);
    QCOMPARE(entries(), (QStringList{QStringLiteral("a.rlt")}));
    QCOMPARE(QDir(path(QStringLiteral("other"))).entryList(QDir::Files), QStringList{QStringLiteral("b.rlt")});
}

void tst_SafeSave::volumeIsTriedInTheFolderHeld_data()
{
    // The first save on a volume tries the exchange on two scratch files: in
    // the folder the save holds, even when its path has just been taken by
    // something else, as the temporary file is closed (after the save's
    // first look, before the volume is asked).
    QTest::addColumn<bool>("linkElsewhere");
    QTest::newRow("a plain file, where no scratch file can be made") << false;
    QTest::newRow("a link to a folder of another file system, not tried yet") << true;
}

void tst_SafeSave::volumeIsTriedInTheFolderHeld()
{
    QFETCH(bool, linkElsewhere);
    std::unique_ptr<QTemporaryDir> elsewhere;
    if (linkElsewhere) {
        elsewhere = folderOnAnotherFileSystem(m_dir->path());
        if (!elsewhere)
            QSKIP("no second file system at hand");
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString target = path(QStringLiteral("shared/class.rlt"));
    writeFile(target, "old");
    const FilePlatform::ScopedExchangeSupport probe(ExchangeSupport::Probe);
    FilePlatform::ForgetExchangeSupport();
    const int before = FilePlatform::ExchangeTrials();
    SafeSave s(target);
    s.Open()->write("new");
    // Both are set on their folders before Commit, and their Names() are compared after it.
    const NamesMade madeHeld(path(QStringLiteral("shared")));
    std::optional<NamesMade> madeElsewhere;
    if (elsewhere)
        madeElsewhere.emplace(elsewhere->path());
    bool swapped = false;
    try {
        // At the save's first Close, the class folder is moved away and its name is taken by
        // either a plain file, where no scratch file can be made, or a link to the other file
        // system's folder.
        const FilePlatform::ScopedCallWatch watch([&](Call call) {
            if (call != Call::Close || swapped)
                return;
            const QByteArray shared = QFile::encodeName(path(QStringLiteral("shared")));
            const QByteArray moved = QFile::encodeName(path(QStringLiteral("moved")));
            if (::rename(shared.constData(), moved.constData()) != 0)
                return;
            if (elsewhere) {
                swapped = ::symlink(QFile::encodeName(elsewhere->path()).constData(), shared.constData()) == 0;
            } else {
                const int fd = ::open(shared.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                swapped = fd >= 0 && ::close(fd) == 0;
            }
        });
        s.Commit();
        QFAIL("no exception");
    } catch (const InvalidParameterException &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("is no longer the file this save began with")),
                 qPrintable(e.Message()));
    }
    QVERIFY(swapped);
    // Tried once, in the folder held: its two scratch files were made there,
    // and none anywhere else.
    if (madeElsewhere) {
        QCOMPARE(madeElsewhere->Names(), QStringList());
        QCOMPARE(everything(elsewhere->path()), QStringList());
    }
    const QRegularExpression scratch(QStringLiteral("^Temp\\d{12}$"));
    // The probe's two scratch files, "Temp" and twelve digits, were made in the folder the save
    // held, now "moved". None of them remains there afterwards.
    QCOMPARE(madeHeld.Names().filter(scratch).size(), 2);
    QCOMPARE(FilePlatform::ExchangeTrials(), before + 1);
    QCOMPARE(everything(path(QStringLiteral("moved"))), QStringList{QStringLiteral("class.rlt")});
    QCOMPARE(readFile(path(QStringLiteral("moved/class.rlt"))), QByteArray("old"));
}

void tst_SafeSave::tempFileName()
{
    // GetTempFile returns an empty string for an empty path, a plain file or a missing folder. For
    // a folder it gives a free name inside it without making the file, as entries() shows.
    QCOMPARE(FileManager::GetTempFile(QString()), QString());
    writeFile(path(QStringLiteral("plain")), "x");
    QCOMPARE(FileManager::GetTempFile(path(QStringLiteral("plain"))), QString());
    QCOMPARE(FileManager::GetTempFile(path(QStringLiteral("missing"))), QString());
    const QString a = FileManager::GetTempFile(m_dir->path());
    const QString b = FileManager::GetTempFile(m_dir->path());
    QCOMPARE(QFileInfo(a).path(), m_dir->path());
    QVERIFY(QFileInfo(a).fileName().contains(QRegularExpression(QStringLiteral("^Temp\\d{12}$"))));
    QVERIFY(a != b);
    QCOMPARE(entries(), QStringList{QStringLiteral("plain")});
    // Numbers are padded to twelve digits: 0 gives Temp000000000000, and 999999999999 fills all
    // twelve.
    const FilePlatform::ScopedTempNumbers numbers({0, 999999999999});
    QCOMPARE(FileManager::GetTempFile(m_dir->path()), path(QStringLiteral("Temp000000000000")));
    QCOMPARE(FileManager::GetTempFile(m_dir->path()), path(QStringLiteral("Temp999999999999")));
}

void tst_SafeSave::referencesNameObjects()
{
    // A name with non-ASCII letters and a symbol checks that both the path and the name come back
    // unchanged.
    const QString name = QStringLiteral("Ergebnisse Klasse 7ä ✓.rlt");
    const QString file = path(name);
    writeFile(file, "x");
    const FSRef ref(file);
    QVERIFY(ref.IsValid());
    QCOMPARE(ref.Path(), file);
    QCOMPARE(ref.Name(), name);
    QCOMPARE(QString(ref), file);
    QCOMPARE(QString(FSRef(FSSpec(file))), file);
    QVERIFY(FSRef::AlternateConstructor(file).IsValid());
    QCOMPARE(FSRef::AlternateConstructor(file).path, file);

    // A reference names the object, not the name: once another file holds
    // the name, the reference is no longer valid and no call acts on it.
    QVERIFY(QFile::rename(file, path(QStringLiteral("moved"))));
    writeFile(file, "another file");
    QVERIFY(!ref.IsValid());
    const FSRef other(path(QStringLiteral("moved")));
    // FSExchangeObjects on the stale reference returns ENOENT and leaves the new file at the name
    // as it was.
    QCOMPARE(MacFileManager::FSExchangeObjects(&ref, &other), OSErr(ENOENT));
    QCOMPARE(readFile(file), QByteArray("another file"));

    // A file that does not exist gives an unfilled reference, without raising.
    const FSRef missing(path(QStringLiteral("missing/deeper/file")));
    QVERIFY(!missing.filled);
    QVERIFY(!missing.IsValid());
    QCOMPARE(missing.Name(), QString());
    QVERIFY(!FSRef::AlternateConstructor(path(QStringLiteral("missing"))).filled);
    QCOMPARE(MacFileManager::FSExchangeObjects(&missing, &other), OSErr(ENOENT));

    // Without the calls that make references, nothing is filled and nothing raises.
    const FunctionRegistry::ScopedOverride noRefs(MacFileManager::kCarbon, QStringLiteral("FSMakeFSRefUnicode"),
                                                  nullptr);
    QVERIFY(!FSRef(file).filled);
    QCOMPARE(FSRef(file).Path(), QString());
}

void tst_SafeSave::specificationOfFileYetToBeMade()
{
    const QString file = path(QStringLiteral("new.rlt"));
    const FSSpec spec(file);
    QVERIFY(spec.filled);
    QCOMPARE(spec.Name(), QStringLiteral("new.rlt"));
    QCOMPARE(QString(spec), file);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(m_dir->path()).constData(), &st), 0);
    // A specification of a file yet to be made takes its volume and parent from the folder:
    // vRefNum is the folder's device number and parID its inode number.
    QCOMPARE(spec.vRefNum(), FSVolumeRefNum(st.st_dev));
    QCOMPARE(spec.parID(), FSDirID(st.st_ino));

    // A folder that is no folder is an error of its own.
    writeFile(path(QStringLiteral("plain")), "x");
    // A plain file used as the folder makes the constructor raise ENOTDIR from FSMakeFSSpec.
    try {
        const FSSpec bad(path(QStringLiteral("plain/new.rlt")));
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.FunctionName(), QStringLiteral("FSMakeFSSpec"));
        QCOMPARE(e.ErrorCode(), ENOTDIR);
    }
    // An exchange with a specification of a missing file reports the system's error.
    writeFile(path(QStringLiteral("a")), "A");
    const FSSpec a(path(QStringLiteral("a")));
    // Exchanging with the specification of a file that does not exist returns ENOENT as an OSErr
    // instead of raising.
    QCOMPARE(MacFileManager::FSpExchangeFiles(&a, &spec), OSErr(ENOENT));
}

void tst_SafeSave::osErrorMessageNamesCallAndText()
{
    const MacOSException e(QStringLiteral("FSExchangeObjects"), EIO,
                           MacOSException::StandardMessage(QStringLiteral("FSExchangeObjects"), EIO));
    // For a system error number the text is added, so EIO gives "Input/output error (error 5)".
    // The negative code below gets no text, only the number.
    QCOMPARE(e.Message(), QStringLiteral("FSExchangeObjects failed: Input/output error (error 5)"));
    QCOMPARE(MacOSException::StandardMessage(QStringLiteral("FSGetCatalogInfo"), -43),
             QStringLiteral("FSGetCatalogInfo failed (error -43)"));
    QCOMPARE(MacOSException(QStringLiteral("rename"), ENOSPC).Describe(),
             QStringLiteral("rename failed: No space left on device (error 28)"));
}

READER_TEST_GUILESS_MAIN(tst_SafeSave)
#include "tst_safesave.moc"
