#include "ChildProcess.h"
#include "QuizFixture.h"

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
    ChildProcess::SaveKiller killer([&] { newQuiz->SaveResults(nullptr); });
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

QTEST_GUILESS_MAIN(tst_QuizSaveCrash)
#include "tst_quizsavecrash.moc"
