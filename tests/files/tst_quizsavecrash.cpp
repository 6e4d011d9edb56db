#include "QuizFixture.h"
#include "SaveKiller.h"
#include "TestMain.h"

#include "common/RuntimeException.h"
#include "files/FilePlatform.h"
#include "model/Quiz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using FilePlatform::ExchangeSupport;
using namespace QuizFixture;

Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)

// A reader saving its results over the class's results file is killed at
// each moment of the save (just before each of its calls into the file layer
// that changes a file, at the start of each stage, after it has returned):
// the results file then always reads back completely, and is the whole old
// file up to the call that puts the new one in place and the whole new one
// from there on, in every way of saving.
class tst_QuizSaveCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOldOrNewResults_data();
    void killedSaveLeavesOldOrNewResults();
    void leftoverOfKilledSaveGoesWithNextSave();
};

namespace {

constexpr int kQuestions = 8;

// The class's results: students with long essays, a few hundred KB. The
// same bytes in every process: the quiz's number, random otherwise, is set.
QuizPtr classResults(int students)
{
    const QuizPtr quiz = makeQuiz(QStringLiteral("History"), kQuestions);
    quiz->PrivateID = 8634;
    for (int s = 1; s <= students; ++s)
        addStudent(*quiz, QStringLiteral("Student %1").arg(s), 1000);
    return quiz;
}

// What the reader saves over the class's results: one more student at the
// front.
QuizPtr newResults(const QString &results)
{
    const QuizPtr quiz = classResults(61);
    quiz->Students[1]->Name = QStringLiteral("The new student");
    quiz->QuizResultsFile = results;
    return quiz;
}

// Saves the new results over the results file args[0], in the way of saving
// args[1] names.
const ChildProcess::Job kSaveNewResults("save new results", [](const QStringList &args) {
    const FilePlatform::ScopedExchangeSupport forced(ExchangeSupport(args.at(1).toInt()));
    newResults(args.at(0))->SaveResults(nullptr);
    return 0;
});

// A reader saving the results file args[0] under its lock, as at the end of
// a quiz.
const ChildProcess::Job kLockAndSave("lock and save", [](const QStringList &args) {
    const QuizPtr quiz = classResults(41);
    quiz->QuizResultsFile = args.at(0);
    if (!quiz->LockResultsFile(1000))
        throw RuntimeException(quiz->ResultsFileLockError());
    quiz->SaveResults(nullptr);
    return 0;
});

// The students of the results file, read completely; an empty list when it
// does not read.
QStringList readBack(const QString &results, QString *error)
{
    Quiz quiz;
    quiz.QuizResultsFile = results;
    try {
        quiz.OpenResults(nullptr);
    } catch (const RuntimeException &e) {
        *error = e.Message();
        return {};
    }
    return studentNames(quiz);
}

} // namespace

void tst_QuizSaveCrash::killedSaveLeavesOldOrNewResults_data()
{
    QTest::addColumn<ExchangeSupport>("support");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("one-step exchange") << ExchangeSupport::Objects << true;
    QTest::newRow("single rename") << ExchangeSupport::None << true;
    QTest::newRow("new results file") << ExchangeSupport::Probe << false;
}

void tst_QuizSaveCrash::killedSaveLeavesOldOrNewResults()
{
    QFETCH(ExchangeSupport, support);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (support == ExchangeSupport::Objects && FilePlatform::ExchangeSupported(dir.path()) != 1)
        QSKIP("this file system has no one-step exchange");
    const FilePlatform::ScopedExchangeSupport forced(support);

    const QString results = dir.filePath(QStringLiteral("class.rlt"));

    // The old file, and the new content the reader saves over it: one more
    // student at the front.
    const QuizPtr oldQuiz = classResults(60);
    oldQuiz->QuizResultsFile = results;
    oldQuiz->SaveResults(nullptr);
    const QByteArray old = readAll(results);
    const QuizPtr newQuiz = newResults(results);
    QVERIFY(QFile::remove(results));
    newQuiz->SaveResults(nullptr);
    const QByteArray fresh = readAll(results);
    QVERIFY2(old.size() > 200 * 1024 && fresh.size() > old.size(),
             qPrintable(QStringLiteral("%1 and %2 bytes").arg(old.size()).arg(fresh.size())));
    const QStringList oldStudents = studentNames(*oldQuiz);
    const QStringList newStudents = studentNames(*newQuiz);

    const auto reset = [&] { return ChildProcess::ResetFolder(dir.path(), results, targetExists, old); };
    ChildProcess::SaveKiller killer(kSaveNewResults, {results, QString::number(int(support))});
    QVERIFY(reset());
    QVERIFY2(killer.Trace(), qPrintable(killer.Error()));
    QCOMPARE(readAll(results), fresh);

    ChildProcess::KillTally tally;
    int tempsLeft = 0;
    const QList<int> moments = killer.Moments();
    for (const int moment : moments) {
        QVERIFY(reset());
        const ChildProcess::SaveKiller::Kill kill = killer.KillAt(moment);
        QVERIFY2(kill.error.isEmpty(), qPrintable(kill.error));
        tempsLeft += int(QDir(dir.path()).entryList(QDir::Files).size()) - (QFile::exists(results) ? 1 : 0);
        const QString where = QStringLiteral("killed %1: ").arg(killer.Describe(moment));
        const bool isNew = killer.PutInPlace(moment);
        tally.Add(kill.stage, isNew);

        if (!QFile::exists(results)) {
            QVERIFY2(!targetExists, qPrintable(where + QStringLiteral("the results file is gone")));
            QVERIFY2(!isNew, qPrintable(where + QStringLiteral("no results file after it was put in place")));
            continue;
        }
        QString error;
        const QStringList students = readBack(results, &error);
        const QByteArray now = readAll(results);
        QVERIFY2(error.isEmpty(), qPrintable(where + error));
        if (isNew) {
            QVERIFY2(now == fresh, qPrintable(where + QStringLiteral("%1 bytes, not the new file").arg(now.size())));
            QCOMPARE(students, newStudents);
        } else {
            QVERIFY2(targetExists && now == old,
                     qPrintable(where + QStringLiteral("%1 bytes, not the old file").arg(now.size())));
            QCOMPARE(students, oldStudents);
        }
    }
    qInfo("%lld kills over the save's calls (%s): %s; %d temporary files left by killed saves",
          qlonglong(moments.size()), qPrintable(killer.CallList()), qPrintable(tally.Describe()), tempsLeft);
    QVERIFY2(tally.Missing().isEmpty(), qPrintable(tally.Missing() + QStringLiteral(" (") + tally.Describe() + u')'));
}

void tst_QuizSaveCrash::leftoverOfKilledSaveGoesWithNextSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("class.rlt"));
    const QuizPtr oldQuiz = classResults(40);
    oldQuiz->QuizResultsFile = results;
    oldQuiz->SaveResults(nullptr);
    const QByteArray old = readAll(results);
    const auto leftovers = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("class.rlt.Temp*")}, QDir::Files | QDir::Hidden);
    };

    // A reader saving under the results file's lock, as at the end of a quiz.
    ChildProcess::SaveKiller killer(kLockAndSave, {results});
    const auto reset = [&] { return ChildProcess::ResetFolder(dir.path(), results, true, old); };
    QVERIFY(reset());
    QVERIFY2(killer.Trace(), qPrintable(killer.Error()));

    // Killed while the temporary file is written, once it is complete, and
    // just before it would have been put in place: it stays behind, the
    // lock file too.
    // The lock file is made first, with an open and a write of its own; the
    // temporary file's open is the next.
    const QStringList calls = killer.CallList().split(u' ');
    const int opened = int(calls.indexOf(QStringLiteral("open"), calls.indexOf(QStringLiteral("open")) + 1));
    QVERIFY(opened >= 0);
    QList<int> moments;
    for (const int moment : killer.Moments()) {
        const int stage = killer.StageOf(moment);
        const bool tempMade = moment > opened;
        if (tempMade && (stage == ChildProcess::Writing || stage == ChildProcess::Written
                         || stage == ChildProcess::BeforeExchange))
            moments << moment;
    }
    QVERIFY(moments.size() >= 3);
    for (const int moment : std::as_const(moments)) {
        QVERIFY(reset());
        const ChildProcess::SaveKiller::Kill kill = killer.KillAt(moment);
        QVERIFY2(kill.error.isEmpty(), qPrintable(kill.error));
        const QString where = QStringLiteral("killed %1: ").arg(killer.Describe(moment));
        QVERIFY2(leftovers().size() == 1, qPrintable(where + leftovers().join(u' ')));
        QCOMPARE(readAll(results), old);

        // The next save of the file, here, takes the lock over and removes
        // what the killed one left.
        const QuizPtr next = classResults(41);
        next->QuizResultsFile = results;
        QVERIFY2(next->LockResultsFile(1000), qPrintable(where + next->ResultsFileLockError()));
        next->SaveResults(nullptr);
        next->UnlockResultsFile();
        QVERIFY2(leftovers().isEmpty(), qPrintable(where + leftovers().join(u' ')));
        QString error;
        QCOMPARE(readBack(results, &error), studentNames(*next));
    }
}

READER_TEST_GUILESS_MAIN(tst_QuizSaveCrash)
#include "tst_quizsavecrash.moc"
