#include "ChildProcess.h"
#include "QuizFixture.h"
#include "TestMain.h"

#include "files/ReaderAppendDialog.h"
#include "model/Quiz.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace QuizFixture;

// Readers finishing the same quiz at the same moment, each in its own
// process, merge the class's results file and save it under the results-file
// lock: nobody's results are lost.
class tst_QuizSaveReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readersFinishingTogetherLoseNobody();
};

namespace {

constexpr int kReaders = 8;
constexpr int kRounds = 20;
constexpr int kLockTimeoutMs = 60000;
// Readers still saving after this long are stuck: they are described and
// ended, not waited for until the test is killed without a word.
constexpr int kAllDoneMs = 200000;

// What a reader does at the end of its quiz; 0 when its student is saved.
int finishQuiz(const QString &results, int reader, int round)
{
    const QuizPtr quiz = makeQuiz(QStringLiteral("Biology"), 4);
    addStudent(*quiz, QStringLiteral("Reader %1 round %2").arg(reader).arg(round));
    quiz->QuizResultsFile = results;
    if (!quiz->LockResultsFile(kLockTimeoutMs))
        return 2;
    if (QFileInfo::exists(results)) {
        ReaderAppendDialog dialog;
        if (!quiz->AppendFile(results, nullptr, &dialog))
            return 4;
    }
    quiz->CheckForDuplicateStudents();
    quiz->SaveResults(nullptr);
    quiz->UnlockResultsFile();
    return 0;
}

// Reader args[1] finishes the quiz kRounds times into the results file
// args[0].
const ChildProcess::Job kReader("reader", [](const QStringList &args) {
    const int reader = args.at(1).toInt();
    int code = 0;
    for (int round = 0; round < kRounds && code == 0; ++round)
        code = finishQuiz(args.at(0), reader, round);
    return code;
});

} // namespace

void tst_QuizSaveReaders::readersFinishingTogetherLoseNobody()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString results = dir.filePath(QStringLiteral("class.rlt"));

    QList<pid_t> children;
    for (int reader = 0; reader < kReaders; ++reader) {
        const pid_t child = ChildProcess::Start(kReader, {results, QString::number(reader)});
        QVERIFY(child > 0);
        children << child;
    }
    QString stuck;
    const QList<int> statuses = ChildProcess::WaitForAll(children, kAllDoneMs, &stuck, [&] {
        QStringList files;
        for (const QFileInfo &file : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
            QFile content(file.filePath());
            const QString text = file.fileName().contains(QStringLiteral(".lock")) && content.open(QIODevice::ReadOnly)
                                     ? QString::fromLocal8Bit(content.readAll()).simplified()
                                     : QString();
            files << QStringLiteral("%1 (%2 bytes, changed %3) %4")
                         .arg(file.fileName())
                         .arg(file.size())
                         .arg(file.lastModified().toString(Qt::ISODateWithMs), text);
        }
        return QStringLiteral("at %1 the folder holds: %2")
            .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), files.join(QStringLiteral("; ")));
    });
    if (!stuck.isEmpty())
        QFAIL(qPrintable(QStringLiteral("readers still saving after %1 s:\n%2").arg(kAllDoneMs / 1000).arg(stuck)));
    for (const int status : statuses) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    Quiz all;
    all.QuizResultsFile = results;
    all.OpenResults(nullptr);
    const QStringList names = studentNames(all);
    QSet<QString> expected;
    for (int reader = 0; reader < kReaders; ++reader) {
        for (int round = 0; round < kRounds; ++round)
            expected.insert(QStringLiteral("Reader %1 round %2").arg(reader).arg(round));
    }
    QCOMPARE(names.size(), kReaders * kRounds);
    QCOMPARE(QSet<QString>(names.begin(), names.end()), expected);
    // Every answer came along with its student.
    for (qsizetype s = 1; s < all.Students.size(); ++s)
        QCOMPARE(all.Students[s]->TAAnswerGiven(1).left(5), QStringLiteral("City "));
    // No lock file and no temporary file are left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("class.rlt")});
}

READER_TEST_GUILESS_MAIN(tst_QuizSaveReaders)
#include "tst_quizsavereaders.moc"
