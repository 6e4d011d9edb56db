/*
 * Tests the shared groundwork used across the reader: exceptions and their messages, the function
 * registry, text equality, clamped real-to-integer conversion, the question and progress hooks,
 * private temporary files and settings read from the environment. Several slots change
 * process-wide state: the registry, the question handler, the umask and an environment variable.
 * Each slot either sets that state up itself or puts it back before its checks, so a slot does not
 * depend on which slots ran before it. QTest runs the slots in the order they are declared.
 */
#include "common/FunctionRegistry.h"
#include "common/InvalidParameterException.h"
#include "common/MacOSException.h"
#include "common/ProgressHook.h"
#include "common/ReaderHooks.h"
#include "common/ReaderSettings.h"
#include "common/TempFiles.h"
#include "common/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

// Outside the anonymous namespace so that the stack can name it.
[[gnu::noinline]] void raiseFromNamedFunction()
{
    // The message is passed whole; the test expects Message() and what() to give exactly this
    // text, and ClassName() to name the derived type even when it is caught through a
    // RuntimeException reference.
    throw UnsupportedFormatException(QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
}

namespace {

// Registered under TestLib/Answer by both registry tests, so each of them works whichever runs
// first.
int answerFortyTwo()
{
    return 42;
}

} // namespace

// Each private slot is one test; the slots ending in _data fill the rows that QTest feeds, one row
// at a time, to the slot of the same name without that suffix.
class tst_CommonGround : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionCarriesMessageAndStack();
    void invalidParameterMessage();
    void macOSExceptionKeepsFunctionAndCode();
    void registryFindsAndMisses();
    void registryOverrideRestores();
    void textEquality_data();
    void textEquality();
    void realToInteger_data();
    void realToInteger();
    void questionWithoutHandlerSaysNo();
    void messageFromWorkerWaitsForUiThread();
    void progressHookReportsQueued();
    void tempPathsAreFreshAndPrivate();
    void plainBaseName_data();
    void plainBaseName();
    void longNamesStillGiveFiles_data();
    void longNamesStillGiveFiles();
    void aNewFileIsTheOwnersAloneWhateverTheUmask_data();
    void aNewFileIsTheOwnersAloneWhateverTheUmask();
    void aNewFileNeverGoesThroughWhatCarriesItsName_data();
    void aNewFileNeverGoesThroughWhatCarriesItsName();
    void settingsFromEnvironment();
};

void tst_CommonGround::exceptionCarriesMessageAndStack()
{
    try {
        // The catch clause names only the base class, so it shows that the derived type's message,
        // name and stack survive being caught through the base.
        raiseFromNamedFunction();
        QFAIL("no exception");
    } catch (const RuntimeException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Quiz.OpenQuiz: Unsupported format."));
        QCOMPARE(QString::fromUtf8(e.what()), e.Message());
        QCOMPARE(e.ClassName(), QStringLiteral("UnsupportedFormatException"));
        const QStringList stack = e.Stack();
        QVERIFY(!stack.isEmpty());
        // VERIFY2 prints the whole captured stack if the frame of the noinline function is
        // missing, which makes a failure readable.
        QVERIFY2(stack.join(u'\n').contains(QStringLiteral("raiseFromNamedFunction")),
                 qPrintable(stack.join(u'\n')));
    }
}

void tst_CommonGround::invalidParameterMessage()
{
    const InvalidParameterException e(QStringLiteral("FileManager"), QStringLiteral("Exchange"),
                                      QStringLiteral("g must exist."));
    // The parts are joined as "Class.Method: text." and a period is always added, so text that
    // already ends in one gives two; the one-argument form keeps the message as given.
    QCOMPARE(e.Message(), QStringLiteral("FileManager.Exchange: g must exist.."));
    QCOMPARE(InvalidParameterException(QStringLiteral("as is")).Message(), QStringLiteral("as is"));
}

void tst_CommonGround::macOSExceptionKeepsFunctionAndCode()
{
    const MacOSException e(QStringLiteral("FSExchangeObjects"), -1302);
    QCOMPARE(e.FunctionName(), QStringLiteral("FSExchangeObjects"));
    QCOMPARE(e.ErrorCode(), -1302);
    // This exception leaves Message() empty; only Describe() combines the function name and the
    // error code into readable text.
    QVERIFY(e.Message().isEmpty());
    QVERIFY(e.Describe().contains(QStringLiteral("FSExchangeObjects")));
    QVERIFY(e.Describe().contains(QStringLiteral("-1302")));
}

void tst_CommonGround::registryFindsAndMisses()
{
    FunctionRegistry::Register(QStringLiteral("TestLib"), QStringLiteral("Answer"), &answerFortyTwo);
    // The template argument gives the function's signature, so the stored pointer comes back
    // callable as int() and returns 42.
    auto *f = FunctionRegistry::Lookup<int()>(QStringLiteral("TestLib"), QStringLiteral("Answer"));
    QCOMPARE(f(), 42);
    try {
        // Looking up a name that was never registered throws instead of returning null, and the
        // message names both the library and the function so the failure can be traced.
        FunctionRegistry::Lookup(QStringLiteral("TestLib"), QStringLiteral("Missing"));
        QFAIL("no exception");
    } catch (const FunctionNotFoundException &e) {
        QVERIFY(e.Message().contains(QStringLiteral("Missing")));
        QVERIFY(e.Message().contains(QStringLiteral("TestLib")));
    }
}

void tst_CommonGround::registryOverrideRestores()
{
    FunctionRegistry::Register(QStringLiteral("TestLib"), QStringLiteral("Answer"), &answerFortyTwo);
    {
        // A null function hides the entry for the life of this object; Find then reports nothing,
        // and leaving the block restores the function registered before it.
        FunctionRegistry::ScopedOverride gone(QStringLiteral("TestLib"), QStringLiteral("Answer"),
                                              FunctionRegistry::Function(nullptr));
        QVERIFY(!FunctionRegistry::Find(QStringLiteral("TestLib"), QStringLiteral("Answer")));
    }
    QVERIFY(FunctionRegistry::Find(QStringLiteral("TestLib"), QStringLiteral("Answer")));
}

void tst_CommonGround::textEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "SectionText" << "SectionText" << true;
    // Letter case is ignored, beyond ASCII as well: an accented lower-case letter equals its
    // upper-case form.
    QTest::newRow("case") << "sectiontext" << "SECTIONTEXT" << true;
    QTest::newRow("accented case") << QStringLiteral("élan") << QStringLiteral("ÉLAN") << true;
    QTest::newRow("different") << "true" << "yes" << false;
    // Two empty strings count as equal text.
    QTest::newRow("empty") << "" << "" << true;
}

void tst_CommonGround::textEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(Values::TextEqual(a, b), equal);
}

void tst_CommonGround::realToInteger_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint32>("truncated");
    QTest::addColumn<qint32>("rounded");
    // Truncated into one signed byte, the small integer of the files.
    QTest::addColumn<int>("smallInteger");
    // ToInt32 cuts toward zero (2.7 gives 2, -2.7 gives -2) while RoundToInt32 takes the nearest
    // integer (2.7 gives 3).
    QTest::newRow("positive fraction") << 2.7 << 2 << 3 << 2;
    QTest::newRow("negative fraction") << -2.7 << -2 << -3 << -2;
    // Halves round away from zero, not to even: 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("half") << 2.5 << 2 << 3 << 2;
    QTest::newRow("negative half") << -2.5 << -2 << -3 << -2;
    // 200 fits in 32 bits, but the one-byte conversion clamps it to 127 instead of wrapping it to
    // -56; -129 likewise stops at -128.
    QTest::newRow("beyond a byte") << 200.0 << 200 << 200 << 127;
    QTest::newRow("below a byte") << -129.0 << -129 << -129 << -128;
    // Values outside the 32-bit range clamp to its limits instead of overflowing; infinity is
    // handled in the same way.
    QTest::newRow("too large") << 1e300 << std::numeric_limits<qint32>::max()
                               << std::numeric_limits<qint32>::max() << 127;
    QTest::newRow("too small") << -1e300 << std::numeric_limits<qint32>::min()
                               << std::numeric_limits<qint32>::min() << -128;
    // NaN has no sign or size, and all three conversions give 0 for it.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0 << 0 << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity()
                              << std::numeric_limits<qint32>::max()
                              << std::numeric_limits<qint32>::max() << 127;
}

void tst_CommonGround::realToInteger()
{
    QFETCH(double, value);
    QFETCH(qint32, truncated);
    QFETCH(qint32, rounded);
    QFETCH(int, smallInteger);
    QCOMPARE(Values::ToInt32(value), truncated);
    QCOMPARE(Values::RoundToInt32(value), rounded);
    QCOMPARE(int(Values::ToInt8(value)), smallInteger);
    // Checked with the same constant in every row: the 64-bit conversion clamps 1e300 to the
    // largest qint64 as well.
    QCOMPARE(Values::ToInt64(1e300), std::numeric_limits<qint64>::max());
}

void tst_CommonGround::questionWithoutHandlerSaysNo()
{
    ReaderHooks::SetQuestionHandler(nullptr);
    // With no handler set, AskQuestion answers no instead of failing.
    QVERIFY(!ReaderHooks::AskQuestion(QStringLiteral("Merge?"), QString(), QStringLiteral("Continue"),
                                      QStringLiteral("Cancel"), nullptr));
    // Being refused for lack of a handler does not count as the user cancelling.
    QVERIFY(!ReaderHooks::UserCancelled());
}

void tst_CommonGround::messageFromWorkerWaitsForUiThread()
{
    QThread *seenOn = nullptr;
    QString seenText;
    // The handler records the thread it runs on and the message it got, then answers yes.
    ReaderHooks::SetQuestionHandler([&](const QString &message, const QString &, const QString &,
                                        const QString &, QObject *) {
        seenOn = QThread::currentThread();
        seenText = message;
        return true;
    });
    bool answer = false;
    // The worker asks the question; the answer has to come back from the application's main
    // thread, so AskQuestion on a worker must hand the call over and wait for it.
    QThread *worker = QThread::create([&] {
        answer = ReaderHooks::AskQuestion(QStringLiteral("From the worker"), QString(),
                                          QStringLiteral("OK"), QStringLiteral("Cancel"), nullptr);
    });
    worker->start();
    // QTRY_VERIFY keeps processing this thread's events while it waits. Calling wait() first would
    // block the main thread while the worker waits for that same thread to run the handler, and
    // neither would move.
    QTRY_VERIFY(worker->isFinished());
    worker->wait();
    delete worker;
    // The handler is cleared before any check, because a failing check returns at once and would
    // otherwise leave behind a lambda that refers to this slot's dead locals.
    ReaderHooks::SetQuestionHandler(nullptr);
    QVERIFY(answer);
    QCOMPARE(seenOn, QCoreApplication::instance()->thread());
    QCOMPARE(seenText, QStringLiteral("From the worker"));
}

void tst_CommonGround::progressHookReportsQueued()
{
    ProgressHook hook;
    QSignalSpy spy(&hook, &ProgressHook::progressChanged);
    QThread *worker = QThread::create([&] {
        hook.SetMaximum(1000);
        hook.SetValue(250);
    });
    worker->start();
    // Here a plain wait() is enough, because the setters do not block on the main thread; their
    // signals sit in the queue until events are processed.
    worker->wait();
    delete worker;
    // QTRY_COMPARE processes events until both queued signals arrive, one for each setter call.
    QTRY_COMPARE(spy.count(), 2);
    // The signal's arguments are the value first and the maximum second.
    QCOMPARE(spy.last().at(0).toLongLong(), 250);
    QCOMPARE(spy.last().at(1).toLongLong(), 1000);
    // Value() is read directly and already holds what the worker set.
    QCOMPARE(hook.Value(), 250);
}

void tst_CommonGround::tempPathsAreFreshAndPrivate()
{
    const QString folder = TempFiles::Folder();
    // The private folder grants group or others no read access, and others no write access.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    const QString a = TempFiles::FreshPath(QStringLiteral("7"), QStringLiteral("clip.mov"));
    const QString b = TempFiles::FreshPath(QStringLiteral("7"), QStringLiteral("clip.mov"));
    // Two calls with the same prefix and name give different paths, and neither file exists yet.
    QVERIFY(a != b);
    QVERIFY(a.startsWith(folder + u'/'));
    QVERIFY(!QFileInfo::exists(a));
    QFile f(a);
    // NewOnly fails if the file already exists, so this open succeeds only because the path was
    // fresh.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    f.close();
    TempFiles::RegisterForDeletion(a);
    // A path outside the private folder goes into the pool too; the test checks only that the pool
    // is empty once deletion has run.
    TempFiles::RegisterForDeletion(QStringLiteral("/etc/hostname"));
    TempFiles::DeleteRegisteredFiles();
    QVERIFY(!QFileInfo::exists(a));
    QVERIFY(TempFiles::DeletePool().isEmpty());
}

void tst_CommonGround::plainBaseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    // Path parts in any of the three separator styles (slash, backslash, colon) are cut away,
    // leaving the last part.
    QTest::newRow("plain") << "movie.mov" << "movie.mov";
    QTest::newRow("unix path") << "../../etc/passwd" << "passwd";
    QTest::newRow("windows path") << "C:\\x\\y.wav" << "y.wav";
    QTest::newRow("mac path") << "Disk:Folder:song.aif" << "song.aif";
    // A name that is nothing but dots, or that is empty, becomes "file".
    QTest::newRow("dots") << ".." << "file";
    // A leading dot is removed, so a hidden name turns into a visible one.
    QTest::newRow("hidden") << ".profile" << "profile";
    // Control characters are dropped, line feeds included.
    QTest::newRow("control") << QStringLiteral("a\nb\x01") << "ab";
    QTest::newRow("empty") << "" << "file";
    // Long names keep their end within 200 bytes of UTF-8, cut between whole
    // characters: 66 CJK characters of 3 bytes and ".mov", 49 emoji of 4
    // bytes (two UTF-16 units each) and ".mov".
    QTest::newRow("300 CJK characters") << QString(300, QChar(0x5B66)) + ".mov" << QString(65, QChar(0x5B66)) + ".mov";
    // 49 emoji of 4 bytes each and ".mov" come to 196 + 4 = 200 bytes, exactly the limit. right(2
    // * 49) takes them from the end because each emoji is two UTF-16 units.
    QString emoji;
    for (int i = 0; i < 120; ++i)
        emoji += QStringLiteral("\U0001F3AC");
    QTest::newRow("120 emoji") << emoji + ".mov" << emoji.right(2 * 49) + ".mov";
    // The last 200 bytes are the 197 dots and "mov"; the leading dots are then stripped as for a
    // hidden name, which leaves "mov".
    QTest::newRow("long name whose end begins with dots") << QString(250, u'x') + QString(197, u'.') + "mov"
                                                          << QStringLiteral("mov");
}

void tst_CommonGround::plainBaseName()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QCOMPARE(TempFiles::PlainBaseName(name), base);
    // These checks apply to the expected value, so a data row that breaks the byte limit or splits
    // a character is caught as well.
    QVERIFY(base.toUtf8().size() <= 200);
    QCOMPARE(QString::fromUtf8(base.toUtf8()), base); // no half of a surrogate pair
}

void tst_CommonGround::longNamesStillGiveFiles_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    // 84 CJK characters of 3 bytes and ".mov" make 252 + 4 = 256 bytes, already one over 255
    // before any prefix, so every row forces FreshPath to shorten the name.
    const QString cjk = QString(84, QChar(0x6620)) + QStringLiteral(".mov");
    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += QStringLiteral("\U0001F3AC");
    QTest::newRow("84 CJK characters") << "7" << cjk;
    QTest::newRow("300 CJK characters") << "998" << QString(300, QChar(0x6620)) + ".mov";
    QTest::newRow("100 emoji") << "42" << emoji + ".mov";
    QTest::newRow("a long prefix") << QString(100, u'p') << cjk;
}

void tst_CommonGround::longNamesStillGiveFiles()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    // The same name twice: the second path is made longer by a counter, and
    // both still give files.
    for (int i = 0; i < 2; ++i) {
        // The second pass asks for the same prefix and name, so the path it gets carries a counter
        // and is longer before any shortening.
        const QString path = TempFiles::FreshPath(prefix, name);
        const QString fileName = QFileInfo(path).fileName();
        // 255 bytes is a common limit for one file name, and the failure message reports the
        // actual byte count.
        QVERIFY2(fileName.toUtf8().size() <= 255, qPrintable(QString::number(fileName.toUtf8().size())));
        QCOMPARE(QString::fromUtf8(fileName.toUtf8()), fileName);
        // The prefix is kept whole and the extension stays at the end; any shortening is taken
        // from the middle of the name.
        QVERIFY(fileName.startsWith(prefix));
        QVERIFY(fileName.endsWith(QStringLiteral(".mov")));
        QFile file(path);
        // Creating the file proves the file system accepts the name, not only that its length was
        // counted as short enough.
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::NewOnly), qPrintable(file.errorString()));
        file.close();
    }
}

void tst_CommonGround::aNewFileIsTheOwnersAloneWhateverTheUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 077") << 077;
    // Takes even the owner's write bit.
    QTest::newRow("umask 277") << 0277;
}

void tst_CommonGround::aNewFileIsTheOwnersAloneWhateverTheUmask()
{
    QFETCH(int, umask);
    // The umask is process-wide, so it is changed only around WriteNew and restored before any
    // check can return early.
    const mode_t before = ::umask(mode_t(umask));
    const QByteArray bytes = "[Reader]\nCipherKey=secret\n";
    const QString path = TempFiles::WriteNew(QStringLiteral("private-"), QStringLiteral("reader.ini"), bytes);
    ::umask(before);

    QVERIFY(!path.isEmpty());
    // The file lands directly in the private folder, not in a folder beneath it.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(TempFiles::Folder()).absoluteFilePath());
    struct stat st;
    // lstat does not follow links, so a link left at the path would fail the regular-file check
    // below.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    QVERIFY(S_ISREG(st.st_mode));
    // Mode 0600 in every row, umask 000 and 0277 alike, shows that the mode does not follow the
    // umask.
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_uid, ::geteuid());
    // A single link means no other name refers to the same file.
    QCOMPARE(st.st_nlink, nlink_t(1));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QVERIFY(QFile::remove(path));
}

void tst_CommonGround::aNewFileNeverGoesThroughWhatCarriesItsName_data()
{
    QTest::addColumn<bool>("targetExists");
    // A link whose target is not there looks like a free name to anyone
    // who asks whether something exists there: following it would create
    // the target, wherever the link points.
    QTest::newRow("a dangling link") << false;
    QTest::newRow("a link to a file") << true;
}

void tst_CommonGround::aNewFileNeverGoesThroughWhatCarriesItsName()
{
    // A link planted at the very name the new file would first be given,
    // pointing out of the private folder.
    QFETCH(bool, targetExists);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("theirs"));
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("theirs"), 6);
    }
    // A prefix no path was handed out with: its first path is the prefix
    // before the name.
    static int planted = 0;
    // The static counter gives every row a prefix of its own, so the previous row's link cannot be
    // in the way.
    const QString prefix = QStringLiteral("planted%1-").arg(++planted);
    const QString link = QDir(TempFiles::Folder()).filePath(prefix + QStringLiteral("copy.ini"));
    QVERIFY(QFile::link(target, link));
    // The result matches targetExists because exists() looks at the target, not at the link
    // itself.
    QCOMPARE(QFileInfo::exists(link), targetExists);

    const QString path = TempFiles::WriteNew(prefix, QStringLiteral("copy.ini"), "ours");

    // Made under another name, in the private folder.
    QVERIFY(!path.isEmpty());
    // The file took a different name instead of writing through the link.
    QVERIFY(path != link);
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(TempFiles::Folder()).absoluteFilePath());
    QVERIFY(QFileInfo(path).fileName().endsWith(QStringLiteral("copy.ini")));
    // The result is a regular file of its own, not a link.
    QVERIFY(!QFileInfo(path).isSymLink());
    QFile ours(path);
    QVERIFY(ours.open(QIODevice::ReadOnly));
    QCOMPARE(ours.readAll(), QByteArray("ours"));
    // The link and what it points at are as they were.
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    // The outside folder holds exactly what it held before; for a dangling link, no target was
    // created there.
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             targetExists ? QStringList{QStringLiteral("theirs")} : QStringList());
    if (targetExists) {
        QFile theirs(target);
        QVERIFY(theirs.open(QIODevice::ReadOnly));
        QCOMPARE(theirs.readAll(), QByteArray("theirs"));
    }
    QVERIFY(QFile::remove(path));
    // Removing the link removes only the link, not what it points to.
    QVERIFY(QFile::remove(link));
}

void tst_CommonGround::settingsFromEnvironment()
{
    // The cipher key is 64 characters long.
    QCOMPARE(ReaderSettings::CipherKey().size(), 64);
    qputenv("GLADEOWL_SERVERADDRESS", "https://quiz.example.org");
    // When the environment variable is set, its value replaces the server address.
    QCOMPARE(ReaderSettings::ServerAddress(), QStringLiteral("https://quiz.example.org"));
    qunsetenv("GLADEOWL_SERVERADDRESS");
    // Once the variable is unset the built-in default returns, so the address is not fixed at the
    // first call.
    QCOMPARE(ReaderSettings::ServerAddress(), QStringLiteral("http://www.gladeowl.com"));
}

// The macro creates a QCoreApplication; its thread is the main thread that the question test
// compares against.
QTEST_GUILESS_MAIN(tst_CommonGround)
#include "tst_commonground.moc"
