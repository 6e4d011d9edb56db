/*
 * Tests how General::CreateFileStream and General::OpenFileStream create, read and refuse files,
 * and how the type and creator codes are kept in user extended attributes. Each test works on
 * temporary paths, writes or reads through a SmartBS stream, and compares the file's bytes with
 * what WireBytes builds. A Messages object catches anything the reader hooks would show while it
 * lives, so a test can check that a failure stayed quiet or was reported once with its reason.
 * Checks that need extended attributes or a refused write skip themselves when takesAttributes or
 * ReadOnlyFile::refusesWriting says the file system cannot give them.
 */
#include "ImmutableFiles.h"
#include "NotPlainFiles.h"
#include "WireBytes.h"

#include "common/FileTypes.h"
#include "common/LangConstants.h"
#include "common/MacOSException.h"
#include "common/ReaderHooks.h"
#include "common/TempFiles.h"
#include "files/FileTypeCodes.h"
#include "files/GeneralFiles.h"
#include "files/SmartBS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString freshPath(const QString &name)
{
    return TempFiles::FreshPath(QStringLiteral("stream"), name);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY and QCOMPARE inside a void helper return only from the helper and record the
    // failure, so the calling test goes on to its own checks.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker text makes a failed open fail the caller's QCOMPARE visibly, where an empty
    // result could not be told apart from a file that was really emptied.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Whether the file system under path takes user extended attributes.
bool takesAttributes(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A one-byte probe attribute is written and then removed again, so a file that takes
    // attributes is left with no extra one that later code could see.
    if (::setxattr(name.constData(), "user.probe", "1", 1, 0) != 0)
        return false;
    ::removexattr(name.constData(), "user.probe");
    return true;
}

// Makes a file that can be opened for reading only, even by root: the
// immutable flag where the file system and the rights allow it, else no
// write permission.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path) : m_path(path)
    {
        // Set counts as done only when ImmutableFiles::Set returns an empty string; otherwise only
        // the owner's read permission is left, which root can still get past, hence
        // refusesWriting.
        if (setImmutable(true)) {
            m_immutable = true;
            return;
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner);
    }
    ~ReadOnlyFile()
    {
        // An immutable file cannot be deleted, so only a flag this object set is cleared before
        // the temporary files go away.
        if (m_immutable)
            setImmutable(false);
    }
    // Whether opening for writing is really refused.
    static bool refusesWriting(const QString &path)
    {
        QFile probe(path);
        return !probe.open(QIODevice::ReadWrite);
    }

private:
    bool setImmutable(bool on) { return ImmutableFiles::Set(m_path, on).isEmpty(); }

    QString m_path;
    bool m_immutable = false;
};

struct Messages
{
    Messages()
    {
        // The handler captures this, so each shown message is appended as "message|explanation";
        // the destructor removes the handler so nothing writes into a destroyed list.
        ReaderHooks::SetMessageHandler([this](const QString &message, const QString &explanation, QObject *) {
            shown << message + QLatin1Char('|') + explanation;
        });
    }
    ~Messages() { ReaderHooks::SetMessageHandler(nullptr); }
    QStringList shown;
};

} // namespace

class tst_FileStreams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createMarksNewFileWithItsType_data();
    void createMarksNewFileWithItsType();
    void createEmptiesExistingFile();
    void createFailsQuietly();
    void fileRoundTrip();
    void openMissingFileSaysNothing();
    void openReadOnlyFile();
    void openFollowsALinkToAPlainFile();
    void openWhatIsNoPlainFileTellsTheUserWhy_data();
    void openWhatIsNoPlainFileTellsTheUserWhy();
    void typeCodesStoredWhereTaken();
    void typeCodesSkippedWhereNotTaken();
};

void tst_FileStreams::initTestCase()
{
    FileTypes::Initialize();
}

void tst_FileStreams::createMarksNewFileWithItsType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");

    // The type follows the extension without regard to letter case: ".rlt" gives RSLT, while
    // ".xrlt", ".qiz" and a name with no extension all give QUIZ; the creator is gOwl in every
    // row.
    QTest::newRow("results") << "class.rlt" << QByteArray("RSLT");
    QTest::newRow("results, capitals") << "CLASS.RLT" << QByteArray("RSLT");
    QTest::newRow("xrlt is a quiz") << "class.xrlt" << QByteArray("QUIZ");
    QTest::newRow("quiz") << "algebra.qiz" << QByteArray("QUIZ");
    QTest::newRow("no extension") << "Temp000000000042" << QByteArray("QUIZ");
}

void tst_FileStreams::createMarksNewFileWithItsType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, type);

    const QString path = freshPath(name);
    std::unique_ptr<SmartBS> stream = General::CreateFileStream(path);
    QVERIFY(stream);
    QVERIFY(!stream->IsEncrypted());
    // A newly created stream starts at length zero, and after one pstring and close the file holds
    // exactly that pstring's bytes.
    QCOMPARE(stream->getLength(), 0);
    stream->writePString("gladeOwl2FileFormat");
    stream->close();
    QCOMPARE(readFile(path), WireBytes().pstring("gladeOwl2FileFormat").bytes());

    // The byte check above runs before this skip, so it is still made on file systems without
    // attributes.
    if (!takesAttributes(path))
        QSKIP("the temporary folder's file system takes no extended attributes");
    const FileTypeCodes::Codes codes = FileTypeCodes::TypeAndCreator(path);
    QCOMPARE(codes.type, type);
    QCOMPARE(codes.creator, QByteArray("gOwl"));
}

void tst_FileStreams::createEmptiesExistingFile()
{
    const QString path = freshPath(QStringLiteral("old.rlt"));
    writeFile(path, QByteArray(5000, 'o'));
    // The result is ignored: where attributes are not taken this does nothing, and the final check
    // is skipped for the same reason.
    FileTypeCodes::SetTypeAndCreator(path, "TEXT", "ttxt");

    std::unique_ptr<SmartBS> stream = General::CreateFileStream(path);
    QVERIFY(stream);
    QCOMPARE(stream->getLength(), 0);
    // Creating over an existing file empties it on disk at once, before anything is written, not
    // only when the stream is closed.
    QCOMPARE(QFileInfo(path).size(), 0);
    BSpacket name(0, BSpacket::String);
    name.bString = "Algebra";
    stream->writePacket(name);
    stream->close();
    QCOMPARE(readFile(path), WireBytes().packetString(0, "Algebra").bytes());
    // An existing file keeps its codes.
    if (takesAttributes(path))
        QCOMPARE(FileTypeCodes::TypeAndCreator(path).type, QByteArray("TEXT"));
}

void tst_FileStreams::createFailsQuietly()
{
    Messages messages;
    // An empty path and a path inside a folder that does not exist both give a null stream.
    QVERIFY(!General::CreateFileStream(QString()));
    QVERIFY(!General::CreateFileStream(freshPath(QStringLiteral("missing")) + QStringLiteral("/folder/x.rlt")));

    // A name that is taken meanwhile (here by a dangling link) is never
    // written through.
    const QString target = freshPath(QStringLiteral("elsewhere"));
    const QString link = freshPath(QStringLiteral("link.rlt"));
    // The link points at a path that does not exist yet, so create must refuse the name rather
    // than follow the link and make the target.
    QVERIFY(QFile::link(target, link));
    QVERIFY(!General::CreateFileStream(link));
    QVERIFY(!QFileInfo::exists(target));
    // None of these failures is reported through the message hook.
    QVERIFY(messages.shown.isEmpty());
}

void tst_FileStreams::fileRoundTrip()
{
    QByteArray movie;
    // The multiplier 31 is odd, so the low byte of i*31 runs through all 256 values before
    // repeating; for example i=9 gives 279, stored as 23.
    for (int i = 0; i < 300000; ++i)
        movie.append(static_cast<char>(i * 31));
    BSpacket name(0, BSpacket::String);
    name.bString = "Algebra";
    BSpacket limit(2, BSpacket::SmallInteger);
    limit.bByte = 90;
    BSpacket attachment(62, BSpacket::StringRecord);
    attachment.bString = "movie";
    attachment.bString3 = movie;
    BSpacket flag(25, BSpacket::Boolean);
    flag.bBoolean = true;

    const QString path = freshPath(QStringLiteral("round.qiz"));
    {
        // The output stream lives only in this block, so it is destroyed before the file is read
        // back.
        std::unique_ptr<SmartBS> out = General::CreateFileStream(path);
        QVERIFY(out);
        out->writePString("gladeOwl2FileFormat");
        for (const BSpacket &p : {name, limit, attachment, flag})
            out->writePacket(p);
        // After the last write the position sits at the end of the stream.
        QCOMPARE(out->getPosition(), out->getLength());
        out->close();
    }
    QCOMPARE(readFile(path), WireBytes()
                                 .pstring("gladeOwl2FileFormat")
                                 .packetString(0, "Algebra")
                                 .packetByte(2, 90)
                                 .packetRecord(62, "movie", "", movie, "")
                                 .packetBoolean(25, true)
                                 .bytes());

    std::unique_ptr<SmartBS> in = General::OpenFileStream(path);
    QVERIFY(in);
    QCOMPARE(in->getLength(), QFileInfo(path).size());
    QCOMPARE(in->readPString(), QByteArray("gladeOwl2FileFormat"));
    for (const BSpacket &p : {name, limit, attachment, flag}) {
        QVERIFY(!in->eof());
        // eof stays false until the last packet has been read, and each packet read back compares
        // equal to the one written.
        QCOMPARE(in->readPacket(), p);
    }
    QVERIFY(in->eof());
    QCOMPARE(in->getPosition(), in->getLength());
}

void tst_FileStreams::openMissingFileSaysNothing()
{
    Messages messages;
    QVERIFY(!General::OpenFileStream(QString()));
    // Without a reason pointer a missing file just gives null and shows nothing.
    QVERIFY(!General::OpenFileStream(freshPath(QStringLiteral("missing.rlt"))));
    QVERIFY(messages.shown.isEmpty());
    // Why, for the caller to tell.
    QString why;
    QVERIFY(!General::OpenFileStream(freshPath(QStringLiteral("missing.qiz")), &why));
    // With a reason pointer the cause comes back to the caller as the standard "open" message for
    // ENOENT, and still nothing is shown.
    QCOMPARE(why, MacOSException::StandardMessage(QStringLiteral("open"), ENOENT));
    QVERIFY(messages.shown.isEmpty());
}

void tst_FileStreams::openReadOnlyFile()
{
    const QString path = freshPath(QStringLiteral("locked.qiz"));
    writeFile(path, WireBytes().pstring("gladeOwl2FileFormat").packetString(0, "Locked"));
    ReadOnlyFile locked(path);
    // Where even the fallback permissions let a write through, as for root without the immutable
    // flag, there is nothing to test.
    if (!ReadOnlyFile::refusesWriting(path))
        QSKIP("this file system lets every file be opened for writing");

    Messages messages;
    // The open has to ask for reading only, since the file refuses opening for writing.
    std::unique_ptr<SmartBS> stream = General::OpenFileStream(path);
    QVERIFY(stream);
    QCOMPARE(stream->readPString(), QByteArray("gladeOwl2FileFormat"));
    QCOMPARE(stream->readPacket().bString, QByteArray("Locked"));
    QVERIFY(stream->eof());
    QVERIFY(messages.shown.isEmpty());
}

void tst_FileStreams::openFollowsALinkToAPlainFile()
{
    // A quiz the student keeps elsewhere, chosen through a link of theirs.
    const QString path = freshPath(QStringLiteral("kept.qiz"));
    writeFile(path, WireBytes().pstring("gladeOwl2FileFormat").packetString(0, "Kept"));
    const QString link = freshPath(QStringLiteral("link.qiz"));
    // The link leads to a plain file, which is opened as if chosen directly.
    QVERIFY(QFile::link(path, link));

    Messages messages;
    std::unique_ptr<SmartBS> stream = General::OpenFileStream(link);
    QVERIFY(stream);
    QCOMPARE(stream->readPString(), QByteArray("gladeOwl2FileFormat"));
    QCOMPARE(stream->readPacket().bString, QByteArray("Kept"));
    QVERIFY(messages.shown.isEmpty());
}

void tst_FileStreams::openWhatIsNoPlainFileTellsTheUserWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "FIFO" << "it is a FIFO (named pipe), not a plain file";
    QTest::newRow("folder") << "folder" << "it is a folder, not a plain file";
    QTest::newRow("character device") << "character device" << "it is a character device, not a plain file";
    // Opening a socket path fails in open() itself with ENXIO, so its reason is the standard
    // message rather than a named kind.
    QTest::newRow("socket") << "socket" << MacOSException::StandardMessage(QStringLiteral("open"), ENXIO);
}

void tst_FileStreams::openWhatIsNoPlainFileTellsTheUserWhy()
{
    // What another user put at the quiz's name is refused at once, never
    // waited on (a FIFO nobody writes into), and the message says why.
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = freshPath(QStringLiteral("planted.qiz"));
    QVERIFY(NotPlainFiles::Make(path, kind));

    Messages messages;
    std::unique_ptr<SmartBS> stream;
    QString why;
    QVERIFY(NotPlainFiles::ReturnsWithoutWaiting([&] { stream = General::OpenFileStream(path, &why); }, {path}));
    QVERIFY(!stream);
    QCOMPARE(why, reason);
    // Exactly one message is shown: the error title, then the explanation, a blank line, and the
    // path with the reason.
    QCOMPARE(messages.shown, QStringList{LangConstants::kDialogs_OpenError() + QLatin1Char('|')
                                         + LangConstants::kDialogs_OpenErrorExplain() + QStringLiteral("\n\n")
                                         + path + QStringLiteral(": ") + reason});
    QCOMPARE(LangConstants::kDialogs_OpenError(), QStringLiteral("An unexpected error occurred."));
}

void tst_FileStreams::typeCodesStoredWhereTaken()
{
    const QString path = freshPath(QStringLiteral("codes"));
    writeFile(path, "x");
    if (!takesAttributes(path))
        QSKIP("the temporary folder's file system takes no extended attributes");
    QVERIFY(FileTypeCodes::SetTypeAndCreator(path, "RSLT", "gOwl"));
    const FileTypeCodes::Codes codes = FileTypeCodes::TypeAndCreator(path);
    QCOMPARE(codes.type, QByteArray("RSLT"));
    QCOMPARE(codes.creator, QByteArray("gOwl"));

    // The attributes themselves, as other programs see them.
    char value[8] = {};
    // getxattr returns the value's size, 4 for "RSLT"; the zeroed 8-byte buffer ends the text for
    // QByteArray.
    QCOMPARE(::getxattr(QFile::encodeName(path).constData(), "user.mactype", value, sizeof value), 4);
    QCOMPARE(QByteArray(value), QByteArray("RSLT"));

    // Setting the codes again replaces the stored type.
    QVERIFY(FileTypeCodes::SetTypeAndCreator(path, "QUIZ", "gOwl"));
    QCOMPARE(FileTypeCodes::TypeAndCreator(path).type, QByteArray("QUIZ"));
}

void tst_FileStreams::typeCodesSkippedWhereNotTaken()
{
    // Device files take no user attributes; a missing file takes nothing.
    QVERIFY(!FileTypeCodes::SetTypeAndCreator(QStringLiteral("/dev/null"), "QUIZ", "gOwl"));
    const QString missing = freshPath(QStringLiteral("gone"));
    QVERIFY(!FileTypeCodes::SetTypeAndCreator(missing, "QUIZ", "gOwl"));
    const FileTypeCodes::Codes codes = FileTypeCodes::TypeAndCreator(missing);
    QVERIFY(codes.type.isEmpty() && codes.creator.isEmpty());
    QVERIFY(!FileTypeCodes::SetTypeAndCreator(QString(), "QUIZ", "gOwl"));

    const QString plain = freshPath(QStringLiteral("plain"));
    writeFile(plain, "x");
    // A file written without codes reads back an empty type.
    QVERIFY(FileTypeCodes::TypeAndCreator(plain).type.isEmpty());
}

// The test runs without a GUI application object; the moc output is included because Q_OBJECT is
// declared in this file.
QTEST_GUILESS_MAIN(tst_FileStreams)
#include "tst_filestreams.moc"
