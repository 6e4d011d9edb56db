// The one-line text results file: its six fields, the points pattern, the
// date and time forms, and the file replaced as a whole (in place where the
// folder takes no new file), never left half-written.

#include "ChildProcess.h"
#include "OtherUser.h"
#include "ResultsFiles.h"
#include "StandardError.h"
#include "TestMain.h"

#include "files/FilePlatform.h"
#include "testwindow/TextResultsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ResultsFiles;

namespace {

// Keeps the permission, set-id and sticky bits (07777), so a file set to 0640 gives 0640. It
// returns 0 when stat fails.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A quiz of questions worth the given points, with one student who earned
// the full points of the first earned questions.
struct Scored
{
    QuizPtr quiz = std::make_shared<Quiz>();
    studentRecordPtr student;

    // SetTAAnswerGiven counts questions from 1. For example, earned = 3 answers questions 1 to 3
    // with the correct "Danube", and the rest stay unanswered.
    Scored(const QList<double> &points, int earned)
    {
        for (const double p : points) {
            const questionRecordPtr q = quiz->AddQuestion();
            q->questionType = questionRecord::FillInTheBlank;
            q->TACorrectAnswer = QStringLiteral("Danube");
            q->pointValue = p;
        }
        student = quiz->AddStudent();
        for (int n = 1; n <= earned; ++n)
            student->SetTAAnswerGiven(n, QStringLiteral("Danube"));
    }
};

// Writes the line args[1] to the text results file args[0]; 0 when it was
// written, 1 when it was not.
const ChildProcess::Job kWriteLine("write line", [](const QStringList &args) {
    // Exit code 0 means written and 1 means refused. Any other code means the child did not finish
    // the job.
    return TextResultsFile::Write(args.at(0), args.at(1)) ? 0 : 1;
});

struct Written
{
    bool written = false;
    QString trouble; // what kept the write from being tried
};

// Writes "new line" to path as a user without privileges: as the superuser
// (whom no folder refuses), in a child that runs as the other user, to whom
// the paths owned are given first; as anyone else, here.
Written writeUnprivileged(const QStringList &owned, const QString &path)
{
    const QString line = QStringLiteral("new line");
    // A user without privileges is already refused by the folders as a student would be, so the
    // write runs in this process.
    if (::geteuid() != 0)
        return {TextResultsFile::Write(path, line), QString()};
    OtherUser::Ids nobody;
    // Find fills nobody. A non-empty result says why no other user is at hand, and it is reported
    // as trouble instead of as a failed write.
    if (const QString none = OtherUser::Find(&nobody); !none.isEmpty())
        return {false, none};
    // Each owned path, the folder and/or the file, goes to the other user so its mode bits apply
    // to that user and not to root.
    for (const QString &file : owned) {
        if (!OtherUser::Give(file, nobody))
            return {false, QStringLiteral("cannot give %1 to the other user").arg(file)};
    }
    const ChildProcess::Outcome outcome = ChildProcess::Run(kWriteLine, {path, line}, {.asUser = nobody});
    // A code other than 0 or 1, such as from a crash or a failed switch of user, becomes trouble
    // described by the outcome.
    if (outcome.ExitCode() != 0 && outcome.ExitCode() != 1)
        return {false, outcome.Describe()};
    return {outcome.ExitCode() == 0, QString()};
}


} // namespace

class tst_TextResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointsPattern_data();
    void pointsPattern();
    void fieldsStaySix_data();
    void fieldsStaySix();
    void lineInOrder();
    void replacesTheWholeFile();
    void keepsTheModeOfTheFile();
    void writtenInPlaceWhereTheFolderTakesNoNewFile();
    void failureLeavesTheOldFile_data();
    void failureLeavesTheOldFile();
    void linksAreFollowedOnlyAsForTheResultsFile_data();
    void linksAreFollowedOnlyAsForTheResultsFile();
};

void tst_TextResults::pointsPattern_data()
{
    // At least one decimal and at most five, rounded. For example, 9.999996 rounds to 10.00000 and
    // is shown as 10.0. Likewise -0.000001 rounds to zero and shows no minus sign, and large
    // numbers get no group separators.
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 8.0 << "8.0";
    QTest::newRow("one decimal") << 7.5 << "7.5";
    QTest::newRow("three decimals") << 2.125 << "2.125";
    QTest::newRow("a third") << 1.0 / 3.0 << "0.33333";
    QTest::newRow("two thirds rounds up") << 2.0 / 3.0 << "0.66667";
    QTest::newRow("negative") << -1.25 << "-1.25";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("carry into the whole part") << 9.999996 << "10.0";
    QTest::newRow("tiny negative is no negative") << -0.000001 << "0.0";
    QTest::newRow("no grouping") << 1234567.5 << "1234567.5";
}

void tst_TextResults::pointsPattern()
{
    QFETCH(double, points);
    QFETCH(QString, expected);
    QCOMPARE(TextResultsFile::Number(points), expected);
}

void tst_TextResults::fieldsStaySix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QStringLiteral("Ada Example") << QStringLiteral("Ada Example");
    QTest::newRow("tab") << QStringLiteral("Ada\tExample") << QStringLiteral("Ada Example");
    QTest::newRow("line feed") << QStringLiteral("Ada\nExample") << QStringLiteral("Ada Example");
    QTest::newRow("carriage return") << QStringLiteral("Ada\rExample") << QStringLiteral("Ada Example");
    QTest::newRow("CR LF is one blank") << QStringLiteral("Ada\r\nExample") << QStringLiteral("Ada Example");
    QTest::newRow("line separator") << QStringLiteral("Ada\u2028Example") << QStringLiteral("Ada Example");
    QTest::newRow("not ASCII") << QStringLiteral("Zoë Ørsted") << QStringLiteral("Zoë Ørsted");
}

// Each tab, CR, LF or line separator in a field becomes one blank, and CR LF together becomes a
// single blank. This keeps the line at exactly six tab-separated fields with no line break in it.
void tst_TextResults::fieldsStaySix()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    Scored scored({1.0}, 1);
    scored.quiz->name = QStringLiteral("Rivers\tof\nEurope");
    scored.student->Name = name;
    scored.student->Email = QStringLiteral("ada@example.org\r\n");
    scored.student->TimeTaken = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
    const QString line = TextResultsFile::Line(scored.quiz, scored.student);
    const QStringList fields = line.split(QLatin1Char('\t'));
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields.at(0), QStringLiteral("Rivers of Europe"));
    QCOMPARE(fields.at(1), shown);
    // The trailing CR LF of the email becomes one trailing blank, which is kept and not trimmed.
    QCOMPARE(fields.at(2), QStringLiteral("ada@example.org "));
    QVERIFY(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
}

void tst_TextResults::lineInOrder()
{
    // 1 + 0.5 + 2 earned of 1 + 0.5 + 2 + 4 (an essay counts as possible).
    Scored scored({1.0, 0.5, 2.0, 4.0}, 3);
    scored.quiz->Questions.at(4)->questionType = questionRecord::Essay;
    scored.quiz->name = QStringLiteral("Rivers of Europe");
    scored.student->Name = QStringLiteral("Ada Example");
    const QDateTime taken(QDate(2026, 3, 4), QTime(9, 5, 30));
    scored.student->TimeTaken = taken;

    // The date and the time each use the system locale's short form and are joined by a blank. The
    // expected text is built the same way so it holds under any locale. The empty email leaves two
    // tabs in a row.
    const QLocale locale = QLocale::system();
    const QString expected = QStringLiteral("Rivers of Europe\tAda Example\t\t")
        + locale.toString(taken.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(taken.time(), QLocale::ShortFormat) + QStringLiteral("\t3.5\t7.5");
    QCOMPARE(TextResultsFile::Line(scored.quiz, scored.student), expected);
}

void tst_TextResults::replacesTheWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.txt"));
    // Twenty copies of a long line. If the file were overwritten without being cut short, text
    // from the old content would remain after the new line.
    QVERIFY(writeAll(path, QByteArray("an older and much longer line from the student before\n").repeated(20)));

    QVERIFY(TextResultsFile::Write(path, QStringLiteral("Rivers\tZoë\t\t3/4/26 9:05\t3.5\t7.5")));
    QCOMPARE(readAll(path), QStringLiteral("Rivers\tZoë\t\t3/4/26 9:05\t3.5\t7.5\n").toUtf8());
    // Nothing is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("results.txt")});

    // A relative path starts at the current folder; a new file is made.
    const QString before = QDir::currentPath();
    // The current folder is put back before any check can end the test, so a failure does not
    // leave the process working in the temporary folder.
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool written = TextResultsFile::Write(QStringLiteral("fresh.txt"), QStringLiteral("x"));
    QDir::setCurrent(before);
    QVERIFY(written);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("fresh.txt"))), QByteArray("x\n"));
}

void tst_TextResults::keepsTheModeOfTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.txt"));
    QVERIFY(writeAll(path, "old\n"));
    // The file is replaced as a whole, yet it must end with the same 0640 mode it had before.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(TextResultsFile::Write(path, QStringLiteral("new")));
    QCOMPARE(readAll(path), QByteArray("new\n"));
    QCOMPARE(modeOf(path), mode_t(0640));
}

void tst_TextResults::writtenInPlaceWhereTheFolderTakesNoNewFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(folder));
    // 0755 lets the other user reach the shared folder when the test runs as root.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString path = folder + QStringLiteral("/results.txt");
    QVERIFY(writeAll(path, QByteArray("an older, longer line of the student before\n")));
    // The file stays writable by its owner (0620) while the folder is 0555. Once both are given to
    // the other user, that user can write the file but cannot make a new one beside it, so Write
    // has to write in place.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0620) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);

    const Written written = writeUnprivileged({folder, path}, path);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY2(written.trouble.isEmpty(), qPrintable(written.trouble));
    QVERIFY(written.written);
    QCOMPARE(readAll(path), QByteArray("new line\n"));
    // The mode is unchanged and no other file is left in the folder, so no temporary file was left
    // behind.
    QCOMPARE(modeOf(path), mode_t(0620));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("results.txt")});
}

void tst_TextResults::failureLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no such folder") << QStringLiteral("folder");
    QTest::newRow("a folder where the file would be") << QStringLiteral("directory");
    QTest::newRow("neither folder nor file may be written") << QStringLiteral("read-only");
}

void tst_TextResults::failureLeavesTheOldFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // 0755 lets the other user reach the folder when the test runs as root.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    QString path;
    QByteArray old;
    QStringList owned;
    // A missing folder, a folder standing at the file's name, or a read-only file in a read-only
    // folder. Only the last case gives paths to the other user.
    if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("missing/results.txt"));
    } else if (kind == QLatin1String("directory")) {
        path = dir.filePath(QStringLiteral("results.txt"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
        path = locked + QStringLiteral("/results.txt");
        QVERIFY(QDir().mkpath(locked));
        old = "the line before\n";
        QVERIFY(writeAll(path, old));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0555) == 0);
        owned = QStringList{locked, path};
    }

    const Written written = writeUnprivileged(owned, path);
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    QVERIFY2(written.trouble.isEmpty(), qPrintable(written.trouble));
    QVERIFY(!written.written);
    // Write must not create the missing folder, and it must leave the folder at the file's name
    // with its contents in place.
    if (kind == QLatin1String("folder"))
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    else if (kind == QLatin1String("directory"))
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    else
        QCOMPARE(readAll(path), old);
}

void tst_TextResults::linksAreFollowedOnlyAsForTheResultsFile_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("another user's link to a folder of root's alone") << "folder link";
    QTest::newRow("another user's link at the file's name") << "file link";
    QTest::newRow("the folder swapped for a link when no new file may be made") << "swapped";
}

void tst_TextResults::linksAreFollowedOnlyAsForTheResultsFile()
{
    // A path to the text results file that leads, through a link another
    // user planted or a folder swapped meanwhile, to a file the reader may
    // write but the student may not: nothing is written there, and standard
    // error says why.
    QFETCH(QString, planted);
    OtherUser::Ids other;
    // The swapped case uses no other user, so only the two link cases may be skipped.
    if (planted != QLatin1String("swapped"))
        READER_SKIP_WITHOUT_OTHER_USER(other);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(closed));
    // Only the running user can enter closed or write secret. The student side must never reach
    // them.
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0700) == 0);
    const QString secret = closed + QStringLiteral("/results.txt");
    QVERIFY(writeAll(secret, "not the student's\n"));
    QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);

    QString path;
    std::optional<FilePlatform::ScopedFault> noNewFile;
    std::optional<FilePlatform::ScopedCallWatch> swap;
    bool swapped = false;
    if (planted == QLatin1String("folder link")) {
        // A world-writable sticky folder (01777), where another user can plant a link. Give makes
        // the other user the owner of the link.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(QFile::link(closed, shared + QStringLiteral("/out")));
        QVERIFY(OtherUser::Give(shared + QStringLiteral("/out"), other));
        path = shared + QStringLiteral("/out/results.txt");
    } else if (planted == QLatin1String("file link")) {
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(QFile::link(secret, shared + QStringLiteral("/results.txt")));
        QVERIFY(OtherUser::Give(shared + QStringLiteral("/results.txt"), other));
        path = shared + QStringLiteral("/results.txt");
    } else {
        // The folder takes no new file (the file itself may be written);
        // as the new file is refused, the folder is moved away and a link
        // to the closed folder takes its name.
        path = shared + QStringLiteral("/results.txt");
        QVERIFY(writeAll(path, "the line before\n"));
        // The fault refuses Open with EACCES, as a folder that takes no new file would. On the
        // first Open it sees, the watch moves shared to moved and puts a link to closed at its
        // name. The swapped flag makes this happen only once. An in-place write that went on would
        // then pass through the link into closed.
        noNewFile.emplace(FilePlatform::Call::Open, EACCES);
        swap.emplace([&](FilePlatform::Call call) {
            if (call != FilePlatform::Call::Open || swapped)
                return;
            const QByteArray folder = QFile::encodeName(shared);
            swapped = ::rename(folder.constData(), QFile::encodeName(dir.filePath(QStringLiteral("moved"))).constData())
                    == 0
                && ::symlink(QFile::encodeName(closed).constData(), folder.constData()) == 0;
        });
    }

    bool written = true;
    QString said;
    {
        // Standard error is captured only while this scope lasts, so its text is read before the
        // scope closes.
        const StandardError standardError;
        written = TextResultsFile::Write(path, QStringLiteral("new line"));
        said = standardError.Text();
    }
    // The watch and the fault are removed before the checks, so the file calls the checks make run
    // without them.
    swap.reset();
    noNewFile.reset();

    QVERIFY(!written);
    // secret is unchanged and closed holds nothing new.
    QCOMPARE(readAll(secret), QByteArray("not the student's\n"));
    QCOMPARE(QDir(closed).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("results.txt")});
    QVERIFY2(said.contains(QStringLiteral("the text results file %1 was not written: ").arg(path)), qPrintable(said));
    if (planted == QLatin1String("swapped")) {
        QVERIFY(swapped);
        // The original file moved with its folder and still holds its old line. The refusal
        // reported is the permission error of the write through the link.
        QCOMPARE(readAll(dir.filePath(QStringLiteral("moved/results.txt"))), QByteArray("the line before\n"));
        QVERIFY2(said.contains(QStringLiteral("Permission denied")), qPrintable(said));
    } else {
        QVERIFY2(said.contains(QStringLiteral("is not followed")), qPrintable(said));
    }
}

READER_TEST_GUILESS_MAIN(tst_TextResults)
#include "tst_textresults.moc"
