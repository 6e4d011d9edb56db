// The files kept beside a results file: made in the folder held open,
// whatever its path leads to meanwhile; a name is taken only by creating the
// file exclusively, so that whatever carries it already -- a file, a folder,
// a link, even a dangling one -- is passed over and never followed; never
// readable by more users than the results file; and a write that fails
// leaves nothing behind. And the folders of the user's own that recovered
// files go to.

#include "NamesMade.h"
#include "OtherUser.h"
#include "ResultsFiles.h"
#include "TestMain.h"

#include "common/MacOSException.h"
#include "files/FilePlatform.h"
#include "files/FileTypeCodes.h"
#include "files/ResultsFileLock.h"
#include "files/SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using FilePlatform::Call;

using namespace ResultsFiles;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What keeps the folder open as fd from being a folder of the user's alone
// (0700) that path leads to; empty where nothing does.
QString notTheUsersOwnFolder(int fd, const QString &path)
{
    struct stat st;
    struct stat there;
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("it cannot be looked at");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is no folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it is another user's");
    if ((st.st_mode & 07777) != 0700)
        return QStringLiteral("its mode is %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (::lstat(QFile::encodeName(path).constData(), &there) != 0 || there.st_dev != st.st_dev
        || there.st_ino != st.st_ino)
        return QStringLiteral("%1 leads elsewhere").arg(path);
    return QString();
}

// Whether opened is a fresh name for the folder at: "<at>-" and six characters.
bool isFreshName(const QString &opened, const QString &at)
{
    return opened.startsWith(at + QLatin1Char('-')) && opened.size() == at.size() + 7;
}

// A folder held open for side files, as the reader holds one.
struct HeldFolder
{
    explicit HeldFolder(const QString &path)
        : fd(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)), folder{fd.get(), path}
    {
    }
    FilePlatform::Descriptor fd;
    SideFiles::Folder folder;
};

QString writeNew(const QString &results, const QString &label, const QByteArray &bytes,
                 const struct stat *like = nullptr)
{
    const HeldFolder held(FilePlatform::FolderOf(results));
    return SideFiles::WriteNew(held.folder, results, label, bytes, "RSLT", like).path;
}

} // namespace

class tst_SideFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void numberedNames_data();
    void numberedNames();
    void namesMadeFromAnotherFit_data();
    void namesMadeFromAnotherFit();
    void takenNamesArePassedOver_data();
    void takenNamesArePassedOver();
    void aNameCutToFitIsNeverTheFilesOwn_data();
    void aNameCutToFitIsNeverTheFilesOwn();
    void temporaryNamesKeepTheirLabel_data();
    void temporaryNamesKeepTheirLabel();
    void aLinkPlantedAtTheLastMomentIsPassedOver();
    void madeInTheFolderHeldWhateverItsPathLeadsTo();
    void readableByNoMoreThanTheResultsFile_data();
    void readableByNoMoreThanTheResultsFile();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void takenBackOnlyWhileItsNameCarriesIt();
    void ownFolderIsTheUsersAlone_data();
    void ownFolderIsTheUsersAlone();
    void ownFolderSwappedBeforeItIsNarrowed_data();
    void ownFolderSwappedBeforeItIsNarrowed();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SideFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_SideFiles::numberedNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("beside") << "/class/Results.rlt" << "" << "/class/Results (recovered 3).rlt";
    QTest::newRow("two dots") << "/class/Period 2.final.rlt" << "" << "/class/Period 2.final (recovered 3).rlt";
    QTest::newRow("no extension") << "/class/Results" << "" << "/class/Results (recovered 3)";
    QTest::newRow("another folder") << "/class/Results.rlt" << "/home/ada/own" << "/home/ada/own/Results (recovered 3).rlt";
    // A name with no room for the label: its base gives way, the label and
    // the extension stay whole.
    const QString n = QStringLiteral("n");
    QTest::newRow("a name of 255 bytes") << "/class/" + n.repeated(251) + ".rlt" << ""
                                         << "/class/" + n.repeated(237) + " (recovered 3).rlt";
    QTest::newRow("a name that just fits the label") << "/class/" + n.repeated(237) + ".rlt" << ""
                                                     << "/class/" + n.repeated(237) + " (recovered 3).rlt";
    QTest::newRow("ideographs") << "/class/" + QString(81, QChar(0x6cb3)) + ".rlt" << ""
                                << "/class/" + QString(79, QChar(0x6cb3)) + " (recovered 3).rlt";
}

void tst_SideFiles::namesMadeFromAnotherFit_data()
{
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("name");

    const QString n = QStringLiteral("n");
    const QString river = QString(QChar(0x6cb3));                   // three bytes
    const QString owl = QString::fromUcs4(U"\U0001F989");           // four bytes, two UTF-16 units
    QTest::newRow("fits as it is") << "Results.rlt" << ".lock" << "Results.rlt.lock";
    QTest::newRow("exactly 255 bytes") << n.repeated(250) << ".lock" << n.repeated(250) + ".lock";
    QTest::newRow("one byte more") << n.repeated(251) << ".lock" << n.repeated(250) + ".lock";
    QTest::newRow("ideographs are not split") << "ab" + river.repeated(84) << ".lock"
                                              << "ab" + river.repeated(82) + ".lock";
    QTest::newRow("surrogate pairs are not split") << "a" + owl.repeated(63) << ".lock"
                                                   << "a" + owl.repeated(62) + ".lock";
    QTest::newRow("back alone too long") << "x" << "." + n.repeated(300) << "." + n.repeated(254);
}

void tst_SideFiles::namesMadeFromAnotherFit()
{
    QFETCH(QString, front);
    QFETCH(QString, back);
    QFETCH(QString, name);
    const QString made = FilePlatform::FittedName(front, back);
    QCOMPARE(made, name);
    QVERIFY(QFile::encodeName(made).size() <= 255);
    // Whole characters: the bytes read back as the same name.
    QCOMPARE(QString::fromUtf8(made.toUtf8()), made);
}

void tst_SideFiles::numberedNames()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(SideFiles::NumberedName(file, QStringLiteral("recovered"), 3, folder), name);
}

void tst_SideFiles::takenNamesArePassedOver_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("a file") << "file";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a dangling link out of the folder") << "dangling link";
    QTest::newRow("a link to a file out of the folder") << "link";
    QTest::newRow("a link to a folder out of the folder") << "folder link";
}

void tst_SideFiles::takenNamesArePassedOver()
{
    QFETCH(QString, planted);
    const QString results = path(QStringLiteral("Results.rlt"));
    const QString first = SideFiles::NumberedName(results, QStringLiteral("before"), 1);
    const QString second = SideFiles::NumberedName(results, QStringLiteral("before"), 2);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = elsewhere.filePath(QStringLiteral("outside.rlt"));
    if (planted == QLatin1String("file")) {
        QVERIFY(writeAll(first, "someone's"));
    } else if (planted == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(first));
    } else if (planted == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(outside, first));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(writeAll(outside, "someone's"));
        QVERIFY(QFile::link(outside, first));
    } else {
        QVERIFY(QFile::link(elsewhere.path(), first));
    }
    const QStringList outsideBefore = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QCOMPARE(writeNew(results, QStringLiteral("before"), "the copy"), second);

    QCOMPARE(readAll(second), QByteArray("the copy"));
    QVERIFY(!QFileInfo(second).isSymLink());
    // Marked as a results file where the volume takes the codes.
    const QString probe = path(QStringLiteral("probe"));
    QVERIFY(writeAll(probe, ""));
    if (FileTypeCodes::SetTypeAndCreator(probe, "TEXT", "ttxt"))
        QCOMPARE(FileTypeCodes::TypeAndCreator(second).type, QByteArray("RSLT"));
    QFile::remove(probe);
    // Nothing was made or changed through what was planted.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    if (planted == QLatin1String("link") || planted == QLatin1String("file"))
        QCOMPARE(readAll(planted == QLatin1String("link") ? outside : first), QByteArray("someone's"));
    if (planted.endsWith(QLatin1String("link")))
        QVERIFY(QFileInfo(first).isSymLink());
}

void tst_SideFiles::aNameCutToFitIsNeverTheFilesOwn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("there"); // the results file is there already
    QTest::addColumn<QString>("made");
    // Names of 255 bytes that end as their first side file's would: cut to
    // fit, " (recovered 1)" comes out as the name itself.
    const QString n = QStringLiteral("n");
    const QString recovered = n.repeated(237) + QStringLiteral(" (recovered 1).rlt");
    const QString before = n.repeated(240) + QStringLiteral(" (before 1).rlt");
    QTest::newRow("recovered, no results file yet")
        << recovered << "recovered" << false << n.repeated(237) + " (recovered 2).rlt";
    QTest::newRow("recovered, the results file there")
        << recovered << "recovered" << true << n.repeated(237) + " (recovered 2).rlt";
    QTest::newRow("kept before, no results file yet")
        << before << "before" << false << n.repeated(240) + " (before 2).rlt";
    const QString river = QString(QChar(0x6cb3)); // three bytes
    QTest::newRow("recovered, ideographs, no results file yet")
        << river.repeated(79) + " (recovered 1).rlt" << "recovered" << false
        << river.repeated(79) + " (recovered 2).rlt";
}

void tst_SideFiles::aNameCutToFitIsNeverTheFilesOwn()
{
    // Where the results file is not there yet, a side file at its very name
    // would be taken for it: merged into itself, and saved with the
    // student's own permissions, keeping the class out.
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(bool, there);
    QFETCH(QString, made);
    QCOMPARE(QFile::encodeName(name).size(), 255);
    const QString results = path(name);
    if (there)
        QVERIFY(writeAll(results, "the class"));
    QCOMPARE(SideFiles::NumberedName(results, label, 1), results);

    const QString written = writeNew(results, label, "the attempt");

    QCOMPARE(written, path(made));
    QCOMPARE(readAll(written), QByteArray("the attempt"));
    if (there)
        QCOMPARE(readAll(results), QByteArray("the class"));
    else
        QVERIFY(!QFileInfo::exists(results));
    // Nor at its lock's name.
    QVERIFY(FilePlatform::NameOf(written) != ResultsFileLock::LockNameOf(name));
}

void tst_SideFiles::temporaryNamesKeepTheirLabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("Results.rlt, recovered") << "Results.rlt" << "recovered";
    QTest::newRow("242 bytes, recovered") << NameOfBytes(242, false) << "recovered";
    QTest::newRow("255 bytes, recovered") << NameOfBytes(255, false) << "recovered";
    QTest::newRow("255 bytes, ideographs, recovered") << NameOfBytes(255, true) << "recovered";
    QTest::newRow("255 bytes, kept before") << NameOfBytes(255, false) << "before";
}

void tst_SideFiles::temporaryNamesKeepTheirLabel()
{
    // A side file is written whole under a temporary name first; a reader
    // killed meanwhile leaves that name, which must still say what it holds
    // and whose it is: "<beginning of the name> (<label>).<ext>.Temp" and
    // twelve digits, within a name's 255 bytes, however long the results
    // file's name is.
    QFETCH(QString, name);
    QFETCH(QString, label);
    const QString results = path(name);
    const NamesMade made(m_dir->path());
    const QString written = writeNew(results, label, "the attempt");
    const QStringList names = made.Names();

    // The one name made (the side file's own comes by a move).
    QCOMPARE(names.size(), 1);
    QCOMPARE(written, SideFiles::NumberedName(results, label, 1));
    const QString temp = names.first();
    QVERIFY2(QFile::encodeName(temp).size() <= 255, qPrintable(temp));
    const QRegularExpression pattern(QStringLiteral("^(.*) \\(%1\\)\\.rlt\\.Temp\\d{12}$").arg(label));
    const QRegularExpressionMatch match = pattern.match(temp);
    QVERIFY2(match.hasMatch(), qPrintable(temp));
    QVERIFY2(!match.captured(1).isEmpty() && name.startsWith(match.captured(1)), qPrintable(temp));
}

void tst_SideFiles::aLinkPlantedAtTheLastMomentIsPassedOver()
{
    // Another user of a shared folder plants a link at the free name just
    // before the file is made there.
    const QString results = path(QStringLiteral("Results.rlt"));
    const QString first = SideFiles::NumberedName(results, QStringLiteral("recovered"), 1);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString outside = elsewhere.filePath(QStringLiteral("planted.rlt"));
    bool planted = false;
    QString written;
    {
        const FilePlatform::ScopedCallWatch watch([&](Call call) {
            if (call == Call::Open && !planted)
                planted = QFile::link(outside, first);
        });
        written = writeNew(results, QStringLiteral("recovered"), "the attempt");
    }
    QVERIFY2(planted, "the link must be planted at the moment of the create");

    QCOMPARE(written, SideFiles::NumberedName(results, QStringLiteral("recovered"), 2));
    QCOMPARE(readAll(written), QByteArray("the attempt"));
    QVERIFY(QFileInfo(first).isSymLink());
    QVERIFY(!QFileInfo::exists(outside));
}

void tst_SideFiles::failedWriteLeavesNothing_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("function");

    QTest::newRow("read-only file system") << int(Call::Open) << EROFS << "open";
    QTest::newRow("permission denied") << int(Call::Open) << EACCES << "open";
    QTest::newRow("disk full") << int(Call::Write) << ENOSPC << "write";
    QTest::newRow("disk full at the flush") << int(Call::Fsync) << ENOSPC << "fsync";
    QTest::newRow("quota at the close") << int(Call::Close) << EDQUOT << "close";
}

void tst_SideFiles::failedWriteLeavesNothing()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, function);
    const QString results = path(QStringLiteral("Results.rlt"));
    QVERIFY(writeAll(results, "the results"));

    const FilePlatform::ScopedFault fault(Call(call), error);
    try {
        writeNew(results, QStringLiteral("recovered"), "the attempt");
        QFAIL("no exception");
    } catch (const MacOSException &e) {
        QCOMPARE(e.FunctionName(), function);
        QCOMPARE(e.ErrorCode(), error);
        QVERIFY2(e.Describe().contains(MacOSException::SystemErrorText(error)), qPrintable(e.Describe()));
        // It names the file.
        QVERIFY2(e.Describe().startsWith(SideFiles::NumberedName(results, QStringLiteral("recovered"), 1)
                                         + QStringLiteral(": ")),
                 qPrintable(e.Describe()));
    }
    QCOMPARE(fault.Hits(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Results.rlt"});
}

void tst_SideFiles::madeInTheFolderHeldWhateverItsPathLeadsTo()
{
    // The class folder is held open; then another user moves it away and
    // puts a link to a folder of someone else's in its place.
    const QString shared = path(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    const QString results = shared + QStringLiteral("/Results.rlt");
    QVERIFY(writeAll(results, "the results"));
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const HeldFolder held(shared);
    QVERIFY(held.fd.valid());
    QVERIFY(QFile::rename(shared, path(QStringLiteral("moved"))));
    QVERIFY(QFile::link(elsewhere.path(), shared));

    const SideFiles::Made made =
        SideFiles::WriteNew(held.folder, results, QStringLiteral("before"), "the copy", "RSLT", nullptr);

    QCOMPARE(made.path, SideFiles::NumberedName(results, QStringLiteral("before"), 1));
    QCOMPARE(readAll(path(QStringLiteral("moved/Results (before 1).rlt"))), QByteArray("the copy"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void tst_SideFiles::readableByNoMoreThanTheResultsFile_data()
{
    QTest::addColumn<int>("mode"); // the results file's; -1: none
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("foreignGroup"); // the results file's group is one the user is not in
    QTest::addColumn<int>("expected");

    QTest::newRow("0600") << 0600 << 022 << false << 0600;
    QTest::newRow("0640") << 0640 << 022 << false << 0640;
    QTest::newRow("0644 under umask 077") << 0644 << 077 << false << 0644;
    QTest::newRow("0666: never writable by others") << 0666 << 0 << false << 0664;
    QTest::newRow("no results file, umask 0") << -1 << 0 << false << 0600;
    QTest::newRow("0660 of a group the user is not in") << 0660 << 022 << true << 0600;
}

void tst_SideFiles::readableByNoMoreThanTheResultsFile()
{
    QFETCH(int, mode);
    QFETCH(int, mask);
    QFETCH(bool, foreignGroup);
    QFETCH(int, expected);
    if (foreignGroup && !ChildProcess::IsChild()) {
        // Only another user than root can be refused a group.
        OtherUser::Ids nobody;
        READER_SKIP_WITHOUT_OTHER_USER(nobody);
        const QString failed = ChildProcess::RunThisCase({.asUser = nobody});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    const QString results = path(QStringLiteral("Results.rlt"));
    QVERIFY(writeAll(results, "the results"));
    struct stat like;
    QCOMPARE(::stat(QFile::encodeName(results).constData(), &like), 0);
    like.st_mode = (like.st_mode & ~mode_t(07777)) | mode_t(mode);
    if (foreignGroup)
        like.st_gid = 0;
    const mode_t before = ::umask(mode_t(mask));
    QString made;
    try {
        made = writeNew(results, QStringLiteral("before"), "the copy", mode >= 0 ? &like : nullptr);
    } catch (...) {
    }
    ::umask(before);
    QCOMPARE(readAll(made), QByteArray("the copy"));
    QCOMPARE(modeOf(made), mode_t(expected));
}

void tst_SideFiles::takenBackOnlyWhileItsNameCarriesIt()
{
    const QString results = path(QStringLiteral("Results.rlt"));
    const HeldFolder held(m_dir->path());
    const SideFiles::Made first =
        SideFiles::WriteNew(held.folder, results, QStringLiteral("before"), "one", "RSLT", nullptr);
    SideFiles::TakeBack(held.folder, first);
    QVERIFY(!QFileInfo::exists(first.path));

    // Another file at its name meanwhile is left alone. (It is made before
    // the side file goes, so that it is another file, not one that got the
    // same inode number back.)
    const SideFiles::Made second =
        SideFiles::WriteNew(held.folder, results, QStringLiteral("before"), "two", "RSLT", nullptr);
    QVERIFY(writeAll(path(QStringLiteral("other")), "someone's"));
    QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("other"))).constData(),
                      QFile::encodeName(second.path).constData()),
             0);
    SideFiles::TakeBack(held.folder, second);
    QCOMPARE(readAll(second.path), QByteArray("someone's"));
}

void tst_SideFiles::ownFolderIsTheUsersAlone_data()
{
    // What already carries the folder's name, and what is done where it is
    // not a folder of the user's own.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("mode"); // of what is planted
    QTest::addColumn<bool>("freshName");
    QTest::addColumn<QString>("chosen"); // "name", "fresh" or "" (none: the caller goes elsewhere)

    for (const bool fresh : {true, false}) {
        const char *const taken = fresh ? "fresh" : "";
        const char *const where = fresh ? ", a fresh name where taken" : ", elsewhere where taken";
        QTest::addRow("nothing%s", where) << "" << 0 << fresh << "name";
        QTest::addRow("the user's own folder%s", where) << "own" << 0700 << fresh << "name";
        QTest::addRow("the user's folder open to all, narrowed%s", where) << "own" << 0777 << fresh << "name";
        QTest::addRow("the user's folder open to its group, narrowed%s", where) << "own" << 0770 << fresh << "name";
        QTest::addRow("the user's folder others may read, narrowed%s", where) << "own" << 0755 << fresh << "name";
        QTest::addRow("a link to a folder of the user's%s", where) << "link" << 0700 << fresh << taken;
        QTest::addRow("a file%s", where) << "file" << 0600 << fresh << taken;
        QTest::addRow("another user's folder%s", where) << "other" << 0700 << fresh << taken;
        QTest::addRow("another user's folder open to all%s", where) << "other" << 0777 << fresh << taken;
    }
}

void tst_SideFiles::ownFolderIsTheUsersAlone()
{
    QFETCH(QString, planted);
    QFETCH(int, mode);
    QFETCH(bool, freshName);
    QFETCH(QString, chosen);
    OtherUser::Ids nobody;
    if (planted == QLatin1String("other"))
        READER_SKIP_WITHOUT_OTHER_USER(nobody);
    const QString name = QStringLiteral("recovered results");
    const QString at = path(name);
    const QString target = path(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    if (planted == QLatin1String("own") || planted == QLatin1String("other")) {
        QVERIFY(QDir().mkpath(at));
        QCOMPARE(::chmod(QFile::encodeName(at).constData(), mode_t(mode)), 0);
        if (planted == QLatin1String("other"))
            QVERIFY(OtherUser::Give(at, nobody));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(target, at));
    } else if (planted == QLatin1String("file")) {
        QVERIFY(writeAll(at, "a file"));
    }

    QString opened;
    const FilePlatform::Descriptor fd(SideFiles::OpenOwnFolder(
        m_dir->path(), name, freshName ? SideFiles::WhereTaken::FreshName : SideFiles::WhereTaken::GoElsewhere,
        &opened));

    if (chosen.isEmpty()) {
        QVERIFY(!fd.valid());
        QCOMPARE(errno, EEXIST);
        // Nothing was made instead.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{name, QStringLiteral("target")}));
    } else {
        QVERIFY(fd.valid());
        if (chosen == QLatin1String("name"))
            QCOMPARE(opened, at);
        else
            QVERIFY2(isFreshName(opened, at), qPrintable(opened));
        QCOMPARE(notTheUsersOwnFolder(fd.get(), opened), QString());
    }
    // What was planted, and is not the user's own folder, is as it was.
    QVERIFY(QDir(target).isEmpty());
    if (planted == QLatin1String("link"))
        QVERIFY(QFileInfo(at).isSymLink());
    if (planted == QLatin1String("file"))
        QCOMPARE(readAll(at), QByteArray("a file"));
    if (planted == QLatin1String("other"))
        QCOMPARE(modeOf(at), mode_t(mode));
}

void tst_SideFiles::ownFolderSwappedBeforeItIsNarrowed_data()
{
    // What is put at the name of the user's folder after it was looked at,
    // before it is narrowed: a folder that must keep its permissions.
    QTest::addColumn<QString>("swappedIn"); // "own" or "other" (another user's)
    QTest::addColumn<int>("mode");          // of the folder swapped in
    QTest::addColumn<bool>("freshName");

    for (const bool fresh : {true, false}) {
        const char *const where = fresh ? ", a fresh name instead" : ", elsewhere instead";
        QTest::addRow("a folder of the user's others may read%s", where) << "own" << 0755 << fresh;
        QTest::addRow("another user's folder open to all%s", where) << "other" << 0777 << fresh;
    }
}

void tst_SideFiles::ownFolderSwappedBeforeItIsNarrowed()
{
    QFETCH(QString, swappedIn);
    QFETCH(int, mode);
    QFETCH(bool, freshName);
    OtherUser::Ids nobody;
    if (swappedIn == QLatin1String("other"))
        READER_SKIP_WITHOUT_OTHER_USER(nobody);
    const QString name = QStringLiteral("recovered results");
    const QString at = path(name);
    const QString moved = path(QStringLiteral("moved"));
    const QString waiting = path(QStringLiteral("waiting"));
    // The user's folder at the name, wider than its own: to be narrowed.
    QVERIFY(QDir().mkpath(at));
    QCOMPARE(::chmod(QFile::encodeName(at).constData(), 0755), 0);
    QVERIFY(QDir().mkpath(waiting));
    QCOMPARE(::chmod(QFile::encodeName(waiting).constData(), mode_t(mode)), 0);
    if (swappedIn == QLatin1String("other"))
        QVERIFY(OtherUser::Give(waiting, nobody));
    struct stat waitingFolder;
    QCOMPARE(::lstat(QFile::encodeName(waiting).constData(), &waitingFolder), 0);

    // Just before the folder is opened to be narrowed, the user's folder is
    // moved away and the waiting one takes its name.
    bool swapped = false;
    mode_t modeWhenSwapped = 0;
    QString opened;
    int fd = -1;
    int error = 0;
    {
        const FilePlatform::ScopedCallWatch watch([&](Call call) {
            if (call != Call::Open || swapped)
                return;
            modeWhenSwapped = modeOf(at);
            swapped = ::rename(QFile::encodeName(at).constData(), QFile::encodeName(moved).constData()) == 0
                && ::rename(QFile::encodeName(waiting).constData(), QFile::encodeName(at).constData()) == 0;
        });
        fd = SideFiles::OpenOwnFolder(m_dir->path(), name,
                                      freshName ? SideFiles::WhereTaken::FreshName
                                                : SideFiles::WhereTaken::GoElsewhere,
                                      &opened);
        error = errno;
    }
    const FilePlatform::Descriptor held(fd);
    QVERIFY2(swapped, "the folder must be swapped between the look and the narrowing");
    // Looked at and not yet narrowed then.
    QCOMPARE(modeWhenSwapped, mode_t(0755));

    // The folder swapped in is left as it is, and so is the user's.
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(at).constData(), &st), 0);
    QCOMPARE(st.st_ino, waitingFolder.st_ino);
    QCOMPARE(st.st_uid, waitingFolder.st_uid);
    QCOMPARE(st.st_mode & 07777, mode_t(mode));
    QCOMPARE(modeOf(moved), mode_t(0755));
    if (!freshName) {
        // Neither is handed out: the caller goes elsewhere.
        QVERIFY(!held.valid());
        QCOMPARE(error, EEXIST);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("moved"), name}));
    } else {
        // A fresh folder of the user's alone instead.
        QVERIFY(held.valid());
        QVERIFY2(isFreshName(opened, at), qPrintable(opened));
        QCOMPARE(notTheUsersOwnFolder(held.get(), opened), QString());
    }
}

READER_TEST_GUILESS_MAIN(tst_SideFiles)
#include "tst_sidefiles.moc"
