#include "ChildProcess.h"
#include "QuizFixture.h"

#include "common/RuntimeException.h"
#include "files/FilePlatform.h"
#include "model/Quiz.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using FilePlatform::ExchangeSupport;
using namespace QuizFixture;

Q_DECLARE_METATYPE(FilePlatform::ExchangeSupport)

// A reader saving its results over the class's results file is killed at a
// random moment: the results file then always reads back completely and is
// the whole old file or the whole new one. Rounds per case:
// READER_CRASH_ROUNDS (100 by default).
class tst_QuizSaveCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOldOrNewResults_data();
    void killedSaveLeavesOldOrNewResults();
};

namespace {

constexpr int kQuestions = 8;

// The class's results: students with long essays, a few hundred KB.
QuizPtr classResults(int students)
{
    const QuizPtr quiz = makeQuiz(QStringLiteral("History"), kQuestions);
    for (int s = 1; s <= students; ++s)
        addStudent(*quiz, QStringLiteral("Student %1").arg(s), 1000);
    return quiz;
}

// Saves the quiz's results in a child process and kills it after delayUs
// microseconds (never, when negative). Returns the child's wait status.
int runSave(Quiz &quiz, qint64 delayUs)
{
    return ChildProcess::RunKilledAfter(
        [&] {
            quiz.SaveResults(nullptr);
            return 0;
        },
        delayUs);
}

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

    const int rounds = ChildProcess::CrashRounds();
    const QString results = dir.filePath(QStringLiteral("class.rlt"));

    // The old file, and the new content the reader saves over it: one more
    // student at the front.
    const QuizPtr oldQuiz = classResults(60);
    oldQuiz->QuizResultsFile = results;
    oldQuiz->SaveResults(nullptr);
    const QByteArray old = readAll(results);
    const QuizPtr newQuiz = classResults(61);
    newQuiz->Students[1]->Name = QStringLiteral("The new student");
    newQuiz->QuizResultsFile = results;
    QVERIFY(QFile::remove(results));
    newQuiz->SaveResults(nullptr);
    const QByteArray fresh = readAll(results);
    QVERIFY2(old.size() > 200 * 1024 && fresh.size() > old.size(),
             qPrintable(QStringLiteral("%1 and %2 bytes").arg(old.size()).arg(fresh.size())));
    const QStringList oldStudents = studentNames(*oldQuiz);
    const QStringList newStudents = studentNames(*newQuiz);

    const auto reset = [&] { return ChildProcess::ResetFolder(dir.path(), results, targetExists, old); };

    // How long a whole save takes here, child process included: the
    // quickest of a few, so that most kills fall inside a save.
    qint64 windowUs = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(reset());
        QElapsedTimer clock;
        clock.start();
        const int status = runSave(*newQuiz, -1);
        windowUs = std::min(windowUs, clock.nsecsElapsed() / 1000);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(readAll(results), fresh);
    }

    int keptOld = 0, gotNew = 0, finished = 0, tempsLeft = 0;
    for (int round = 0; round < rounds; ++round) {
        QVERIFY(reset());
        const qint64 delay = QRandomGenerator::global()->bounded(windowUs + 1);
        const int status = runSave(*newQuiz, delay);
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), 0);
            ++finished;
        }
        tempsLeft += int(QDir(dir.path()).entryList(QDir::Files).size()) - (QFile::exists(results) ? 1 : 0);

        if (!QFile::exists(results)) {
            QVERIFY2(!targetExists, qPrintable(QStringLiteral("round %1: the results file is gone").arg(round)));
            QVERIFY(!WIFEXITED(status));
            ++keptOld;
            continue;
        }
        QString error;
        const QStringList students = readBack(results, &error);
        const QByteArray now = readAll(results);
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(error)));
        if (now == fresh) {
            QCOMPARE(students, newStudents);
            ++gotNew;
        } else {
            QVERIFY2(targetExists && now == old,
                     qPrintable(QStringLiteral("round %1: %2 bytes of neither content").arg(round).arg(now.size())));
            QCOMPARE(students, oldStudents);
            QVERIFY(!WIFEXITED(status));
            ++keptOld;
        }
    }
    qInfo("%d rounds, save window %lld us: %d kept the old state, %d the new results (%d saves finished, "
          "%d temporary files left by killed saves)",
          rounds, windowUs, keptOld, gotNew, finished, tempsLeft);
}

QTEST_GUILESS_MAIN(tst_QuizSaveCrash)
#include "tst_quizsavecrash.moc"
