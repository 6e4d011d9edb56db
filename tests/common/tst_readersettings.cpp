// The installation's settings file: what it means (its section, keys in any
// letter case, quoted values, the size limit, the environment above it), and
// what may be put at its name instead of a plain file, once or over and over
// while the reader reads it. The file is opened once per reading and never
// again by name, so nothing swapped in meanwhile is ever waited on.

#include "NotPlainFiles.h"
#include "TestMain.h"

#include "common/ReaderSettings.h"
#include "common/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QString kBuiltInServer = QStringLiteral("http://www.gladeowl.com");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The settings file is path, for the life of the object; the values are read
// afresh on their next use.
class SettingsFileAt
{
public:
    explicit SettingsFileAt(const QString &path)
    {
        qputenv("GLADEOWL_SETTINGS", QFile::encodeName(path));
        ReaderSettings::Reload();
    }
    ~SettingsFileAt()
    {
        qunsetenv("GLADEOWL_SETTINGS");
        ReaderSettings::Reload();
    }
    SettingsFileAt(const SettingsFileAt &) = delete;
    SettingsFileAt &operator=(const SettingsFileAt &) = delete;
};

// The events inotify reports for one path (a file or a folder), from the
// watch's making on.
class Watch
{
public:
    Watch(const QString &path, uint32_t mask) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watching = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), mask) >= 0;
    }
    ~Watch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    bool Watching() const { return m_watching; }

    // Hands each event since the last call to seen: its mask, and the name
    // in the folder it is about (empty for the path itself).
    void Read(const std::function<void(uint32_t mask, const QString &name)> &seen)
    {
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                seen(event->mask, event->len > 0 ? QFile::decodeName(event->name) : QString());
                at += ssize_t(sizeof(struct inotify_event)) + event->len;
            }
        }
    }

private:
    int m_fd;
    bool m_watching = false;
};

// Counts the times the file at path is opened, by anyone, from its making
// on. An open and its close are told apart, so that two opens in a row are
// not taken for one.
class OpenCount
{
public:
    explicit OpenCount(const QString &path) : m_watch(path, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) {}

    bool Watching() const { return m_watch.Watching(); }

    // The opens since the last call.
    int Opens()
    {
        int opens = 0;
        m_watch.Read([&opens](uint32_t mask, const QString &) { opens += (mask & IN_OPEN) != 0; });
        return opens;
    }

private:
    Watch m_watch;
};

// The names made in a folder, and what became of them, from the watch's
// making on.
class FolderWatch
{
public:
    explicit FolderWatch(const QString &folder)
        : m_watch(folder, IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)
    {
    }

    bool Watching() const { return m_watch.Watching(); }

    // Reads what happened since the last call.
    void Collect()
    {
        m_watch.Read([this](uint32_t mask, const QString &name) {
            if (mask & (IN_CREATE | IN_MOVED_TO))
                made << name;
            if (mask & IN_CLOSE_WRITE)
                written << name;
            if (mask & (IN_DELETE | IN_MOVED_FROM))
                gone << name;
        });
    }

    QStringList made;
    QStringList written;
    QStringList gone;

private:
    Watch m_watch;
};

// The files of the reader's private temporary folder.
QStringList privateFiles()
{
    return QDir(TempFiles::Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class tst_ReaderSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void whatTheFileMeans_data();
    void whatTheFileMeans();
    void whatIsNoPlainFileIsNeverWaitedOn_data();
    void whatIsNoPlainFileIsNeverWaitedOn();
    void theFileIsOpenedOnce();
    void aFifoSwappedInIsNeverWaitedOn();
    void aLinkAtTheCopysNameIsPassedOver();

private:
    QTemporaryDir m_dir;
};

void tst_ReaderSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qunsetenv("GLADEOWL_SERVERADDRESS");
    qunsetenv("GLADEOWL_COPYRIGHTNOTICE");
}

void tst_ReaderSettings::cleanup()
{
    QFile::remove(m_dir.filePath(QStringLiteral("reader.ini")));
    qunsetenv("GLADEOWL_SERVERADDRESS");
}

void tst_ReaderSettings::whatTheFileMeans_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("environment"); // GLADEOWL_SERVERADDRESS; "" for none
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QString server = QStringLiteral("ServerAddress");
    QTest::newRow("a value of [Reader]") << QByteArray("[Reader]\nServerAddress=https://quiz.example.org\n")
                                         << QByteArray() << server << "https://quiz.example.org";
    QTest::newRow("the key in any letter case") << QByteArray("[Reader]\nserverADDRESS=https://quiz.example.org\n")
                                                << QByteArray() << server << "https://quiz.example.org";
    QTest::newRow("another section is not read") << QByteArray("[Other]\nServerAddress=https://quiz.example.org\n")
                                                 << QByteArray() << server << kBuiltInServer;
    QTest::newRow("a quoted value keeps its comma")
        << QByteArray("[Reader]\nCopyrightNotice=\"Made by us, for our school.\"\n") << QByteArray()
        << "CopyrightNotice" << "Made by us, for our school.";
    QTest::newRow("an empty file") << QByteArray() << QByteArray() << server << kBuiltInServer;
    QTest::newRow("the environment above the file")
        << QByteArray("[Reader]\nServerAddress=https://quiz.example.org\n") << QByteArray("https://lab.example.org")
        << server << "https://lab.example.org";

    // The size limit, 1 MiB, met exactly and passed by one byte.
    const QByteArray setting = "[Reader]\nServerAddress=https://quiz.example.org\n";
    const QByteArray full = setting + QByteArray((1 << 20) - setting.size(), '\n');
    QCOMPARE(full.size(), 1 << 20);
    QTest::newRow("1 MiB") << full << QByteArray() << server << "https://quiz.example.org";
    QTest::newRow("1 MiB and one byte") << full + '\n' << QByteArray() << server << kBuiltInServer;
}

void tst_ReaderSettings::whatTheFileMeans()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, environment);
    QFETCH(QString, key);
    const QString path = m_dir.filePath(QStringLiteral("reader.ini"));
    QVERIFY(writeFile(path, file));
    if (!environment.isEmpty())
        qputenv("GLADEOWL_" + key.toUpper().toLatin1(), environment);
    const SettingsFileAt settings(path);
    QTEST(ReaderSettings::Value(key, kBuiltInServer), "value");
    // The copy the settings were read from, with any key in it, is gone.
    QCOMPARE(privateFiles(), QStringList());
}

void tst_ReaderSettings::whatIsNoPlainFileIsNeverWaitedOn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("nothing") << QString();
    for (const QString &kind : NotPlainFiles::Kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void tst_ReaderSettings::whatIsNoPlainFileIsNeverWaitedOn()
{
    // What another user put at the name is refused at once, never waited on
    // (a FIFO nobody writes into), and the built-in values stay.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("reader.ini"));
    if (!kind.isEmpty())
        QVERIFY(NotPlainFiles::Make(path, kind));
    const SettingsFileAt settings(path);
    QString server;
    QVERIFY(NotPlainFiles::ReturnsWithoutWaiting([&] { server = ReaderSettings::ServerAddress(); }, {path}));
    QCOMPARE(server, kBuiltInServer);
}

void tst_ReaderSettings::theFileIsOpenedOnce()
{
    // What is looked at is what is read: the file is opened once, and its
    // name is never opened again (what another user put there after the
    // look would be opened instead, a FIFO waited on for good).
    const QString path = m_dir.filePath(QStringLiteral("reader.ini"));
    QVERIFY(writeFile(path, "[Reader]\nServerAddress=https://quiz.example.org\n"));
    OpenCount opens(path);
    if (!opens.Watching())
        QSKIP("this system cannot watch a file's opens (inotify)");
    QCOMPARE(opens.Opens(), 0);
    const SettingsFileAt settings(path);
    QCOMPARE(ReaderSettings::ServerAddress(), QStringLiteral("https://quiz.example.org"));
    QCOMPARE(opens.Opens(), 1);
    // Read once, on first use.
    QCOMPARE(ReaderSettings::CipherKey().size(), 64);
    QCOMPARE(opens.Opens(), 0);
}

void tst_ReaderSettings::aFifoSwappedInIsNeverWaitedOn()
{
    // Another user swaps a FIFO and the settings file at the name, as often
    // as they can, while the reader reads the settings again and again: the
    // reader either reads the file or meets the FIFO and keeps the built-in
    // value, and never waits on the FIFO, wherever the swap falls.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("reader.ini"));
    QVERIFY(writeFile(path, "[Reader]\nServerAddress=https://quiz.example.org\n"));
    const QString spare = dir.filePath(QStringLiteral("spare"));
    QVERIFY(NotPlainFiles::Make(spare, QStringLiteral("FIFO")));
    const SettingsFileAt settings(path);

    QStringList others;
    const NotPlainFiles::SwapOutcome swapped = NotPlainFiles::ReadsWhileSwapped(path, spare, [&] {
        ReaderSettings::Reload();
        const QString server = ReaderSettings::ServerAddress();
        if (server != kBuiltInServer && server != QLatin1String("https://quiz.example.org"))
            others << server;
        return server != kBuiltInServer;
    });
    qInfo("%d readings, %d met the FIFO", swapped.reads, swapped.fifosMet);
    QVERIFY(swapped.neverWaited);
    QVERIFY2(swapped.fifosMet > 0, "the FIFO was never met");
    QCOMPARE(others, QStringList());
    QCOMPARE(privateFiles(), QStringList());
}

void tst_ReaderSettings::aLinkAtTheCopysNameIsPassedOver()
{
    // A link pointing out of the private folder, planted at the name the
    // copy of the settings is first given: the copy is never made through
    // it, but under another name, and the settings are read all the same.
    // In a process of its own, whose first copy is the first of its kind.
    if (!ChildProcess::IsChild()) {
        if (!FolderWatch(QDir::tempPath()).Watching())
            QSKIP("this system cannot watch a folder (inotify)");
        const QString failed = ChildProcess::RunThisCase();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        return;
    }
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString path = outside.filePath(QStringLiteral("reader.ini"));
    QVERIFY(writeFile(path, "[Reader]\nServerAddress=https://quiz.example.org\n"));
    const QString target = outside.filePath(QStringLiteral("planted.ini"));
    const QString firstName = QStringLiteral("settings-reader.ini");
    QVERIFY(QFile::link(target, QDir(TempFiles::Folder()).filePath(firstName)));
    FolderWatch watch(TempFiles::Folder());
    if (!watch.Watching())
        QSKIP("this system cannot watch a folder (inotify)");

    const SettingsFileAt settings(path);
    QCOMPARE(ReaderSettings::ServerAddress(), QStringLiteral("https://quiz.example.org"));

    // One copy, under another name, written, read and removed.
    watch.Collect();
    QCOMPARE(watch.made.size(), 1);
    QVERIFY(watch.made.first() != firstName);
    QVERIFY(watch.made.first().endsWith(QStringLiteral("reader.ini")));
    QCOMPARE(watch.written, watch.made);
    QCOMPARE(watch.gone, watch.made);
    // The link is left as it was, and nothing was made where it points.
    QCOMPARE(privateFiles(), QStringList{firstName});
    QCOMPARE(QFileInfo(QDir(TempFiles::Folder()).filePath(firstName)).symLinkTarget(), target);
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("reader.ini")});
}

READER_TEST_GUILESS_MAIN(tst_ReaderSettings)
#include "tst_readersettings.moc"
