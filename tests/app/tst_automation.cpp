// The automation file: its grammar as one table of tiny INI texts, the word
// conversions, the file itself (encoding, relative paths, DeleteINIFile) and
// the quiz overrides; and, with the preferences, what another user may put
// at the name of a file the reader reads at start.

#include "NotPlainFiles.h"

#include "app/Automation.h"
#include "app/ReaderGlobal.h"
#include "model/Quiz.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using Automation::TriBool;

namespace {

// The tri-state as its number, so a row can name it: 0 when the file did not give it, 1 when given
// true, 2 when given false (the word table in wordConversions_data shows which words give which).
QString triText(TriBool value)
{
    return QString::number(qint32(value));
}

// Spelled the way defaultsWith spells the Boolean defaults, so the two maps compare as text.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every setting as text, by its key.
QMap<QString, QString> settings()
{
    using namespace Automation;
    // Reads the Automation globals as they are now; grammar compares the whole map, so a parse
    // that changes any key its row does not list fails the row.
    return {
        {QStringLiteral("QuizPath"), QuizPath},
        {QStringLiteral("ResultsPath"), ResultsPath},
        {QStringLiteral("TextResultsPath"), TextResultsPath},
        {QStringLiteral("StudentName"), StudentName},
        {QStringLiteral("StudentEmail"), StudentEmail},
        {QStringLiteral("LockPaths"), boolText(LockPaths)},
        {QStringLiteral("AutoStart"), boolText(AutoStart)},
        {QStringLiteral("ExistingResultsFileBehavior"), QString::number(ExistingResultsFileBehavior)},
        {QStringLiteral("AutoTerminate"), boolText(AutoTerminate)},
        {QStringLiteral("ExecuteOnComplete"), ExecuteOnComplete},
        {QStringLiteral("WordBank"), triText(WordBank)},
        {QStringLiteral("TimeLimit"), QString::number(TimeLimit)},
        {QStringLiteral("RandomizeQuestions"), triText(RandomizeQuestions)},
        {QStringLiteral("RandomizeChoices"), triText(RandomizeChoices)},
        {QStringLiteral("RequireToFinish"), triText(RequireToFinish)},
        {QStringLiteral("ShowResults"), triText(ShowResults)},
        {QStringLiteral("OnlyShowScore"), triText(OnlyShowScore)},
        {QStringLiteral("HideDesktop"), triText(HideDesktop)},
    };
}

// The defaults with the listed "Key=value" changes.
QMap<QString, QString> defaultsWith(const QStringList &changes)
{
    // Every key of settings() starts as empty text, which is already the default of the path, name
    // and address settings; a key added to settings() without a line below defaults to empty here
    // too.
    QMap<QString, QString> expected;
    for (const QString &key : settings().keys())
        expected.insert(key, QString());
    for (const char *key : {"LockPaths", "AutoStart", "AutoTerminate"})
        expected.insert(QLatin1String(key), QStringLiteral("false"));
    // For the tri-state keys 0 means not given, so the quiz keeps its own value.
    for (const char *key : {"ExistingResultsFileBehavior", "WordBank", "RandomizeQuestions",
                            "RandomizeChoices", "RequireToFinish", "ShowResults", "OnlyShowScore",
                            "HideDesktop"})
        expected.insert(QLatin1String(key), QStringLiteral("0"));
    // The default TimeLimit is negative; quizOverrides shows that a negative limit leaves the
    // quiz's own limit and period alone.
    expected.insert(QStringLiteral("TimeLimit"), QStringLiteral("-1"));
    // Each change is split at its first equals sign and replaces the default: "StudentEmail=a=b@x"
    // gives the key StudentEmail and the value "a=b@x".
    for (const QString &change : changes) {
        const qsizetype equals = change.indexOf(u'=');
        expected.insert(change.left(equals), change.mid(equals + 1));
    }
    return expected;
}

// Rows append at least a line end after it: a header that is the file's last line is refused,
// while the header and an empty line are accepted.
const QByteArray Header = "[gladeOwlReaderAutomation]\n";

// The path written, or empty when the file cannot be opened or takes fewer bytes than given;
// callers check for empty. The QFile closes when it goes, so the bytes are in the file before
// anything parses it.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

class tst_Automation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void grammar_data();
    void grammar();
    void wordConversions_data();
    void wordConversions();

    void unreadableFilesAreNoAutomationFiles();
    void pathsStartAtTheFilesFolder();
    void deleteINIFileDeletesWhateverItsValue_data();
    void deleteINIFileDeletesWhateverItsValue();
    void aSecondFileKeepsWhatItDoesNotName();
    void theExampleFileNamesTheExampleQuiz();
    void whatIsNoPlainFileIsNeverWaitedOn_data();
    void whatIsNoPlainFileIsNeverWaitedOn();
    void aFifoSwappedInIsNeverWaitedOn();

    void quizOverrides_data();
    void quizOverrides();
};

// The settings are globals that every parse adds to, keeping what a text does not name; without
// the reset before each test function and each row, one row's values would show up in the next
// row's map.
void tst_Automation::init()
{
    Automation::ResetToDefaults();
}

void tst_Automation::grammar_data()
{
    // Each row: the text, whether ParseAutomationData accepts it, and the "Key=value" changes from
    // the defaults it must leave, nothing else.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("changes");

    // The header line matches in any case, after leading blanks, and may carry a remark after it.
    QTest::newRow("header with a remark")
        << QByteArray("[gladeOwlReaderAutomation] ; lab 3\nStudentName=Ann\n") << true
        << QStringList{"StudentName=Ann"};
    QTest::newRow("header in another case, indented")
        << QByteArray("  [GLADEOWLREADERAUTOMATION]\t\nStudentName=Ann\n") << true
        << QStringList{"StudentName=Ann"};
    // Refused: no header outside a remark, or a header with no line after it; nothing is then set.
    QTest::newRow("remarked-out header")
        << QByteArray("; [gladeOwlReaderAutomation]\nStudentName=Ann\n") << false << QStringList();
    QTest::newRow("no section") << QByteArray("StudentName=Ann\n") << false << QStringList();
    QTest::newRow("empty file") << QByteArray() << false << QStringList();
    QTest::newRow("header as last line")
        << QByteArray("StudentName=Ann\n[gladeOwlReaderAutomation]\n") << false << QStringList();
    QTest::newRow("header as last line, no line end")
        << QByteArray("[gladeOwlReaderAutomation]") << false << QStringList();
    QTest::newRow("header and an empty line") << Header + "\n" << true << QStringList();
    // Keys are read only after the header, so Bob before it is not taken.
    QTest::newRow("lines before the header are not keys")
        << QByteArray("StudentName=Bob\n") + Header + "StudentEmail=b@x\n" << true
        << QStringList{"StudentEmail=b@x"};

    // A quoted value ends at its last quote and what follows is dropped; an unquoted value keeps
    // the semicolon and everything after it, since remarks are only whole lines.
    QTest::newRow("quoted value, remark after it")
        << Header + "StudentName = \"Ann ; Lee\" ; the lab's remark\n" << true
        << QStringList{"StudentName=Ann ; Lee"};
    QTest::newRow("unquoted value keeps the semicolon")
        << Header + "StudentName = Ann ; the lab's remark\n" << true
        << QStringList{"StudentName=Ann ; the lab's remark"};
    // The value runs from the first quote to the last one on the line: Ann "Jo" Lee, with " x"
    // dropped.
    QTest::newRow("quotes inside a quoted value")
        << Header + "StudentName=\"Ann \"Jo\" Lee\" x\n" << true
        << QStringList{"StudentName=Ann \"Jo\" Lee"};
    QTest::newRow("quote never closed") << Header + "StudentName=\"Ann Lee\n" << true
                                        << QStringList{"StudentName=Ann Lee"};
    // Empty quotes give empty text, which equals the default, so no change is listed.
    QTest::newRow("empty quotes") << Header + "StudentName=\"\"\n" << true << QStringList();
    QTest::newRow("further equals signs belong to the value")
        << Header + "StudentEmail = a=b@x\n" << true << QStringList{"StudentEmail=a=b@x"};

    // Key names match in any case; a key with a space, an unknown key, a remarked-out line or a
    // line without an equals sign is skipped while the file is still accepted.
    QTest::newRow("key in other cases")
        << Header + "studentname=Ann\nSTUDENTEMAIL=a@x\n" << true
        << QStringList{"StudentName=Ann", "StudentEmail=a@x"};
    QTest::newRow("key with a space is ignored") << Header + "Student Name=Ann\n" << true << QStringList();
    QTest::newRow("unknown key is ignored") << Header + "Colour=blue\n" << true << QStringList();
    QTest::newRow("remark line with an equals sign")
        << Header + "; StudentName=Ann\n  ;StudentEmail=a@x\n" << true << QStringList();
    QTest::newRow("line without equals sign") << Header + "StudentName Ann\n" << true << QStringList();
    // Any line starting with [ ends the reading, even a repeat of the same header, so StudentEmail
    // after it is never set.
    QTest::newRow("last occurrence wins")
        << Header + "StudentName=Ann\nStudentName=Bob\n" << true << QStringList{"StudentName=Bob"};
    QTest::newRow("[ ends the section, even the same one")
        << Header + "StudentName=Ann\n[gladeOwlReaderAutomation]\nStudentEmail=a@x\n" << true
        << QStringList{"StudentName=Ann"};
    QTest::newRow("another section ends it")
        << Header + "StudentName=Ann\n  [Other]\nStudentEmail=a@x\n" << true
        << QStringList{"StudentName=Ann"};
    QTest::newRow("CR LF and CR line ends")
        << QByteArray("[gladeOwlReaderAutomation]\r\nStudentName=Ann\rStudentEmail=a@x\r\n") << true
        << QStringList{"StudentName=Ann", "StudentEmail=a@x"};

    // Only the leading number is read and its fraction cut off: " 12.9 minutes" gives 12. An empty
    // or wordy value gives 0, not the default -1.
    QTest::newRow("numbers")
        << Header + "TimeLimit= 12.9 minutes\nExistingResultsFileBehavior=2\n" << true
        << QStringList{"TimeLimit=12", "ExistingResultsFileBehavior=2"};
    QTest::newRow("TimeLimit 0") << Header + "TimeLimit=0\n" << true << QStringList{"TimeLimit=0"};
    QTest::newRow("TimeLimit empty is 0") << Header + "TimeLimit=\n" << true << QStringList{"TimeLimit=0"};
    QTest::newRow("TimeLimit negative") << Header + "TimeLimit=-5\n" << true << QStringList{"TimeLimit=-5"};
    QTest::newRow("no number is 0") << Header + "ExistingResultsFileBehavior=ask\n" << true
                                    << QStringList{"ExistingResultsFileBehavior=0"};
    // Out-of-range numbers stop at the limits of a 32-bit int: 99999999999 gives 2147483647 and
    // -1e30 gives -2147483648.
    QTest::newRow("numbers saturate")
        << Header + "TimeLimit=99999999999\nExistingResultsFileBehavior=-1e30\n" << true
        << QStringList{"TimeLimit=2147483647", "ExistingResultsFileBehavior=-2147483648"};

    // "yes" is no Boolean true, so AutoStart stays false while Y and TRUE turn their keys on.
    QTest::newRow("Boolean words")
        << Header + "LockPaths=Y\nAutoStart=yes\nAutoTerminate=TRUE\n" << true
        << QStringList{"LockPaths=true", "AutoTerminate=true"};
    QTest::newRow("Boolean 1 and 0") << Header + "LockPaths=1\nAutoStart=0\n" << true
                                     << QStringList{"LockPaths=true"};
    // RandomizeChoices=no gives 0, not given, so it is missing from the changes; N, false and 0
    // give 2.
    QTest::newRow("tri-state words")
        << Header
            + "WordBank=Y\nRandomizeQuestions=N\nRandomizeChoices=no\nRequireToFinish=false\n"
              "ShowResults=1\nOnlyShowScore=0\nHideDesktop=True\n"
        << true
        << QStringList{"WordBank=1", "RandomizeQuestions=2", "RequireToFinish=2", "ShowResults=1",
                       "OnlyShowScore=2", "HideDesktop=1"};
    QTest::newRow("tri-state empty is not given") << Header + "HideDesktop=\n" << true << QStringList();

    // The same name comes out of UTF-8 with or without a byte-order mark and out of ISO Latin 1,
    // whose single byte is no valid UTF-8.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + Header + "StudentName=Zo\xC3\xAB\n" << true
        << QStringList{QStringLiteral("StudentName=Zo\u00EB")};
    QTest::newRow("UTF-8 without a byte-order mark")
        << Header + "StudentName=\xE6\x9D\x8E\xE9\x9B\xB7\n" << true
        << QStringList{QStringLiteral("StudentName=\u674E\u96F7")};
    QTest::newRow("ISO Latin 1") << Header + "StudentName=Zo\xEB\n" << true
                                 << QStringList{QStringLiteral("StudentName=Zo\u00EB")};

    // Paths are joined to the folder given to the parse, here /lab/tests, and cleaned:
    // "../results/Ann.rlt" becomes /lab/results/Ann.rlt, "./t.txt" /lab/tests/t.txt.
    QTest::newRow("relative paths start at the file's folder")
        << Header + "QuizPath=Unit 3.qiz\nResultsPath=../results/Ann.rlt\nTextResultsPath=./t.txt\n"
                    "ExecuteOnComplete=next.sh\n"
        << true
        << QStringList{"QuizPath=/lab/tests/Unit 3.qiz", "ResultsPath=/lab/results/Ann.rlt",
                       "TextResultsPath=/lab/tests/t.txt", "ExecuteOnComplete=/lab/tests/next.sh"};
    // A name starting with a colon, which Qt paths would take as a resource, stays a file name in
    // the folder, quoted or not.
    QTest::newRow("a leading colon is part of a file name")
        << Header + "QuizPath=:u3.qiz\nResultsPath=\":unclosed\n" << true
        << QStringList{"QuizPath=/lab/tests/:u3.qiz", "ResultsPath=/lab/tests/:unclosed"};
    QTest::newRow("absolute paths stay") << Header + "QuizPath=/quizzes//u3.qiz\n" << true
                                         << QStringList{"QuizPath=/quizzes/u3.qiz"};
}

// deleteFile starts true: no text in the table names DeleteINIFile, so the parse must set it
// false, whether or not the text is accepted.
void tst_Automation::grammar()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, changes);
    const QMap<QString, QString> expected = defaultsWith(changes);
    bool deleteFile = true;
    QCOMPARE(Automation::ParseAutomationData(text, QStringLiteral("/lab/tests"), &deleteFile), accepted);
    QCOMPARE(settings(), expected);
    QVERIFY(!deleteFile);
}

// The Boolean is true only for 1, true in any case, and Y or y. The tri-state is 1 for those
// words, 2 for 0, false and N in any case, and 0 for anything else, "yes", "no", "2" and empty
// among them.
void tst_Automation::wordConversions_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<int>("tri");
    QTest::newRow("1") << "1" << true << 1;
    QTest::newRow("true") << "true" << true << 1;
    QTest::newRow("TRUE") << "TRUE" << true << 1;
    QTest::newRow("Y") << "Y" << true << 1;
    QTest::newRow("y") << "y" << true << 1;
    QTest::newRow("yes") << "yes" << false << 0;
    QTest::newRow("0") << "0" << false << 2;
    QTest::newRow("false") << "False" << false << 2;
    QTest::newRow("N") << "n" << false << 2;
    QTest::newRow("no") << "no" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("2") << "2" << false << 0;
}

void tst_Automation::wordConversions()
{
    QFETCH(QString, word);
    QTEST(Automation::StringToBoolean(word), "boolean");
    QTEST(int(Automation::StringToTriBool(word)), "tri");
    // Stripping starts at the semicolon and keeps the blank before it: "" gives " ".
    QCOMPARE(Automation::StripINIComments(word + QStringLiteral(" ; remark")), word + u' ');
}

// Each refusal leaves the settings at their defaults.
void tst_Automation::unreadableFilesAreNoAutomationFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!Automation::ParseAutomationFile(QString()));
    QVERIFY(!Automation::ParseAutomationFile(dir.filePath(QStringLiteral("missing.INI"))));
    // A folder named like an automation file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.INI")));
    QVERIFY(!Automation::ParseAutomationFile(dir.filePath(QStringLiteral("folder.INI"))));
    // Too large to be one.
    QByteArray huge = Header + "StudentName=Ann\n";
    huge += QByteArray(Automation::MaximumFileSize, ' ');
    const QString large = writeFile(dir.path(), QStringLiteral("large.INI"), huge);
    QVERIFY(!large.isEmpty());
    QVERIFY(!Automation::ParseAutomationFile(large));
    QCOMPARE(settings(), defaultsWith({}));
}

// ParseAutomationFile gives the parse the file's own folder; the quoted "../out/Ann.rlt" climbs
// out of lab to out beside it. The file stays, as it does not name DeleteINIFile.
void tst_Automation::pathsStartAtTheFilesFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("lab")));
    const QString path = writeFile(dir.filePath(QStringLiteral("lab")), QStringLiteral("start.ini"),
                                   Header + "QuizPath=u3.qiz\nResultsPath=\"../out/Ann.rlt\"\n");
    QVERIFY(Automation::ParseAutomationFile(path));
    QCOMPARE(Automation::QuizPath, dir.filePath(QStringLiteral("lab/u3.qiz")));
    QCOMPARE(Automation::ResultsPath, dir.filePath(QStringLiteral("out/Ann.rlt")));
    QVERIFY(QFile::exists(path));
}

// The file is deleted once DeleteINIFile appears in the section, whatever its value, even 0 or
// empty; not when it comes after another section or the file is refused.
void tst_Automation::deleteINIFileDeletesWhateverItsValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("DeleteINIFile=1") << Header + "DeleteINIFile=1\n" << true << true;
    QTest::newRow("DeleteINIFile=0") << Header + "deleteinifile=0\n" << true << true;
    QTest::newRow("DeleteINIFile empty") << Header + "DeleteINIFile=\n" << true << true;
    QTest::newRow("not named") << Header + "StudentName=Ann\n" << true << false;
    QTest::newRow("after the section") << Header + "[Other]\nDeleteINIFile=1\n" << true << false;
    QTest::newRow("file not accepted") << QByteArray("DeleteINIFile=1\n[gladeOwlReaderAutomation]\n")
                                       << false << false;
}

void tst_Automation::deleteINIFileDeletesWhateverItsValue()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir.path(), QStringLiteral("run.INI"), text);
    QVERIFY(!path.isEmpty());
    QTEST(Automation::ParseAutomationFile(path), "accepted");
    // Checked after the parse returns, so the deletion is part of ParseAutomationFile.
    QTEST(!QFile::exists(path), "deleted");
}

// The second text names only StudentName, so AutoStart, TimeLimit 10 and HideDesktop given false
// (2) stay from the first; nullptr is passed where no deletion flag is wanted.
void tst_Automation::aSecondFileKeepsWhatItDoesNotName()
{
    QVERIFY(Automation::ParseAutomationData(
        Header + "StudentName=Ann\nAutoStart=Y\nTimeLimit=10\nHideDesktop=N\n", QStringLiteral("/lab"), nullptr));
    QVERIFY(Automation::ParseAutomationData(Header + "StudentName=Bob\n", QStringLiteral("/lab"), nullptr));
    QCOMPARE(settings(), defaultsWith({"StudentName=Bob", "AutoStart=true", "TimeLimit=10", "HideDesktop=2"}));
    // A file without the section changes nothing.
    Automation::StudentName = QStringLiteral("Bob");
    QVERIFY(!Automation::ParseAutomationData("StudentName=Cy\n", QStringLiteral("/lab"), nullptr));
    QCOMPARE(Automation::StudentName, QStringLiteral("Bob"));
}

void tst_Automation::theExampleFileNamesTheExampleQuiz()
{
    // The folder comes from the build; the quiz path must name a file that really exists there.
    const QString examples = QStringLiteral(READER_EXAMPLES_SOURCE_DIR);
    QVERIFY(Automation::ParseAutomationFile(examples + QStringLiteral("/take-a-quiz.INI")));
    QCOMPARE(Automation::QuizPath, examples + QStringLiteral("/every-question-type.qiz"));
    QVERIFY(QFile::exists(Automation::QuizPath));
    QCOMPARE(Automation::ResultsPath, examples + QStringLiteral("/Results.rlt"));
    QVERIFY(Automation::LockPaths);
    QVERIFY(!Automation::AutoStart);
    QVERIFY(Automation::StudentName.isEmpty());
    QCOMPARE(Automation::HideDesktop, TriBool::GivenFalse);
}

void tst_Automation::whatIsNoPlainFileIsNeverWaitedOn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    // One row for each pair of file and kind, so both the automation file and the preferences meet
    // every kind NotPlainFiles makes.
    for (const char *file : {"automation file", "preferences"}) {
        for (const QString &kind : NotPlainFiles::Kinds())
            QTest::addRow("%s: %s", file, qPrintable(kind)) << QString::fromLatin1(file) << kind;
    }
}

void tst_Automation::whatIsNoPlainFileIsNeverWaitedOn()
{
    // What another user put at the name of a file the reader reads is
    // refused at once and never waited on (a FIFO that nobody writes into):
    // it is no automation file, and the preferences keep the name the reader
    // has.
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The guard puts back the configuration folder and clears the name even when a check fails, so
    // later tests see neither.
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", configBefore);
        ReaderGlobal::pDefaultStudentName.clear();
    });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // A name already held, which must still be there after LoadPrefs meets the odd file.
    ReaderGlobal::pDefaultStudentName = QStringLiteral("Ann");

    const bool automation = file == u"automation file";
    const QString path = automation ? dir.filePath(QStringLiteral("lab.INI")) : ReaderGlobal::PrefsFile();
    // PrefsFile reads XDG_CONFIG_HOME when called, so the preferences name lies in this row's
    // temporary folder.
    QVERIFY(path.startsWith(dir.path()));
    QVERIFY(NotPlainFiles::Make(path, kind));
    // Starts false, so it stays false on the preferences branch, which does not set it.
    bool accepted = false;
    QVERIFY(NotPlainFiles::ReturnsWithoutWaiting(
        [&] {
            if (automation)
                accepted = Automation::ParseAutomationFile(path);
            else
                ReaderGlobal::LoadPrefs();
        },
        {path}));
    QVERIFY(!accepted);
    QCOMPARE(settings(), defaultsWith({}));
    QCOMPARE(ReaderGlobal::pDefaultStudentName, QStringLiteral("Ann"));
}

void tst_Automation::aFifoSwappedInIsNeverWaitedOn()
{
    // Another user swaps a FIFO and an automation file at the name, as often
    // as they can, while the reader reads it again and again: what it meets
    // is looked at once it is open, so the FIFO is never waited on, however
    // it falls between a look at the name and the open.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = writeFile(dir.path(), QStringLiteral("lab.INI"), Header + "StudentName=Ann\n");
    QVERIFY(!ini.isEmpty());
    // Made once; ReadsWhileSwapped swaps it with the automation file at its name.
    const QString spare = dir.filePath(QStringLiteral("spare"));
    QVERIFY(NotPlainFiles::Make(spare, QStringLiteral("FIFO")));

    const NotPlainFiles::SwapOutcome swapped =
        NotPlainFiles::ReadsWhileSwapped(ini, spare, [&] { return Automation::ParseAutomationFile(ini); });
    qInfo("%d reads, %d met the FIFO", swapped.reads, swapped.fifosMet);
    QVERIFY(swapped.neverWaited);
    // Without at least one read that met the FIFO, a pass would say nothing about the race.
    QVERIFY2(swapped.fifosMet > 0, "the FIFO was never met");
    // init reset the name, so Ann shows that at least one read got the plain file and was
    // accepted.
    QCOMPARE(Automation::StudentName, QStringLiteral("Ann"));
}

void tst_Automation::quizOverrides_data()
{
    QTest::addColumn<QByteArray>("text");
    // useWordBank, timeLimit, period, giveRandomOrder, MCRandom, requireToFinish,
    // showStudentsResults, onlyShowScore, hideDesktop after the overrides, over a
    // quiz whose own values are the opposite of the defaults below.
    QTest::addColumn<QString>("quiz");
    // Each expected string uses the format built in quizOverrides; the quiz starts with wb:1
    // limit:45 period:2 order:0 mc:0 finish:1 show:0 only:1 hide:0.
    QTest::newRow("nothing given") << Header + "\n" << "wb:1 limit:45 period:2 order:0 mc:0 finish:1 show:0 only:1 hide:0";
    // A TimeLimit of 0 or more replaces the limit and sets period to 1; -3, like the default -1,
    // leaves both.
    QTest::newRow("TimeLimit 0 removes the limit")
        << Header + "TimeLimit=0\n" << "wb:1 limit:0 period:1 order:0 mc:0 finish:1 show:0 only:1 hide:0";
    QTest::newRow("TimeLimit in minutes")
        << Header + "TimeLimit=20\n" << "wb:1 limit:20 period:1 order:0 mc:0 finish:1 show:0 only:1 hide:0";
    QTest::newRow("negative TimeLimit changes nothing")
        << Header + "TimeLimit=-3\n" << "wb:1 limit:45 period:2 order:0 mc:0 finish:1 show:0 only:1 hide:0";
    QTest::newRow("every switch turned over")
        << Header
            + "WordBank=N\nRandomizeQuestions=Y\nRandomizeChoices=1\nRequireToFinish=0\n"
              "ShowResults=true\nOnlyShowScore=false\nHideDesktop=Y\n"
        << "wb:0 limit:45 period:2 order:1 mc:1 finish:0 show:1 only:0 hide:1";
    // "no" and "yes" are tri-state 0, not given, so the quiz keeps its own values.
    QTest::newRow("the word no leaves the quiz's own")
        << Header + "RandomizeQuestions=no\nHideDesktop=yes\n"
        << "wb:1 limit:45 period:2 order:0 mc:0 finish:1 show:0 only:1 hide:0";
}

void tst_Automation::quizOverrides()
{
    QFETCH(QByteArray, text);
    // An empty folder and no deletion flag are enough, as the text holds no paths.
    QVERIFY(Automation::ParseAutomationData(text, QString(), nullptr));
    Quiz quiz;
    quiz.useWordBank = true;
    quiz.timeLimit = 45;
    quiz.period = 2;
    quiz.giveRandomOrder = false;
    quiz.MCRandom = false;
    quiz.requireToFinish = true;
    quiz.showStudentsResults = false;
    quiz.onlyShowScore = true;
    quiz.hideDesktop = false;
    Automation::ApplyQuizOverrides(quiz);
    // One string for all fields, so a failing row shows every value at once.
    const QString got = QStringLiteral("wb:%1 limit:%2 period:%3 order:%4 mc:%5 finish:%6 show:%7 only:%8 hide:%9")
                            .arg(int(quiz.useWordBank))
                            .arg(quiz.timeLimit)
                            .arg(quiz.period)
                            .arg(int(quiz.giveRandomOrder))
                            .arg(int(quiz.MCRandom))
                            .arg(int(quiz.requireToFinish))
                            .arg(int(quiz.showStudentsResults))
                            .arg(int(quiz.onlyShowScore))
                            .arg(int(quiz.hideDesktop));
    QTEST(got, "quiz");
}

// A test without widgets, on a core application.
QTEST_GUILESS_MAIN(tst_Automation)
#include "tst_automation.moc"
