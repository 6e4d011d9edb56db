// The whole end of a quiz as the test window runs it -- the results file's
// lock, the one read of the file under it, the merge, the check that it read
// whole and clean, the duplicate names and the safe save (ResultsSaving::
// MergeAndSave) -- against the floor: opening the same file into the same
// quiz and saving it through the safe save, without the lock and without the
// check (Quiz::AppendFile and Quiz::SaveResults). Both run on results files
// of a quiz of ten questions taken by a class of 1,000 and of 10,000
// students, in the same run.
//
// The save runs on this thread in both: the progress window that the
// program shows around it adds two fixed timer delays, the same for any
// file, and no work. Both end quiz after quiz in one process, as a reader
// that goes back to its start window does: memory one end frees is there
// for the next.
//
// Run by hand: ./bench_endofquiz (each is run five times; the median
// counts). The file sizes and the ratios are printed after the table.

#include "common/FileTypes.h"
#include "files/ReaderAppendDialog.h"
#include "model/Quiz.h"
#include "testwindow/ResultsSaving.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "BenchTimes.h"
#include "ResultsFiles.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

const int kClasses[] = {1'000, 10'000};
constexpr int kQuestions = 10;

QTemporaryDir *g_dir = nullptr;
// The results file of each class as it is before a quiz ends.
std::map<int, QByteArray> g_original;

// The quiz as the test window holds it: its questions, no student yet.
QuizPtr makeQuiz(const QString &resultsFile)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = QStringLiteral("Rivers of Europe");
    quiz->author = QStringLiteral("Ms. Ortega");
    for (int n = 1; n <= kQuestions; ++n) {
        questionRecord &q = *quiz->AddQuestion();
        q.questionType = n % 3 == 0 ? questionRecord::TrueOrFalse
            : n % 3 == 1            ? questionRecord::MultipleChoice
                                    : questionRecord::FillInTheBlank;
        q.question = QStringLiteral("Question %1: which river flows through the city shown?").arg(n);
        for (int c = 1; c <= 4; ++c)
            q.MCChoices[c] = QStringLiteral("River %1").arg(c);
        q.MCCorrectAnswer = 2;
        q.TACorrectAnswer = QStringLiteral("Danube");
        q.isTrue = 1;
    }
    quiz->QuizResultsFile = resultsFile;
    return quiz;
}

// A student's answers to every question.
studentRecordPtr addStudent(Quiz &quiz, int number)
{
    const studentRecordPtr student = quiz.AddStudent();
    student->Name = QStringLiteral("Student number %1").arg(number);
    student->Email = QStringLiteral("student%1@example.org").arg(number);
    student->TimeTaken = QDateTime(QDate(2024, 5, 1), QTime(9, 0)).addSecs(number);
    for (int n = 1; n <= kQuestions; ++n) {
        if (n % 3 == 0)
            student->SetTrueFalseAnswer(n, 1 + number % 2);
        else if (n % 3 == 1)
            student->SetMCAnswerGiven(n, 1 + number % 4);
        else
            student->SetTAAnswerGiven(n, QStringLiteral("Danube"));
    }
    return student;
}

QString resultsFile(int students)
{
    return g_dir->filePath(QStringLiteral("class of %1.rlt").arg(students));
}

// Each iteration: the class's results file as it was and a quiz just taken
// (untimed), then end applied to them (timed), then the quiz released
// (untimed).
template<typename End>
void timeEndings(benchmark::State &state, End end)
{
    const int students = int(state.range(0));
    const QString file = resultsFile(students);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(g_original.at(students)) != g_original.at(students).size())
            qFatal("cannot write %s", qPrintable(file));
        out.close();
        QuizPtr quiz = makeQuiz(file);
        const studentRecordPtr taker = addStudent(*quiz, 0);
        state.ResumeTiming();

        end(quiz, taker);

        state.PauseTiming();
        if (quiz->Students.size() != students + 2)
            state.SkipWithError("the class was not merged");
        quiz.reset();
        state.ResumeTiming();
    }
}

void EndOfQuiz(benchmark::State &state)
{
    timeEndings(state, [&state](const QuizPtr &quiz, const studentRecordPtr &taker) {
        if (ResultsSaving::MergeAndSave(quiz, taker).outcome != ResultsSaving::Outcome::Saved)
            state.SkipWithError("not saved into the results file");
    });
}

void OpenAndSave(benchmark::State &state)
{
    timeEndings(state, [&state](const QuizPtr &quiz, const studentRecordPtr &) {
        ReaderAppendDialog dialog;
        if (!quiz->AppendFile(quiz->QuizResultsFile, nullptr, &dialog))
            state.SkipWithError("not merged");
        quiz->SaveResults(nullptr);
    });
}

BENCHMARK(OpenAndSave)->Arg(kClasses[0])->Arg(kClasses[1])->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(EndOfQuiz)->Arg(kClasses[0])->Arg(kClasses[1])->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    InitFileTypes();
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    g_dir = &dir;
    for (const int students : kClasses) {
        const QuizPtr quiz = makeQuiz(resultsFile(students));
        for (int s = 1; s <= students; ++s)
            addStudent(*quiz, s);
        ResultsFiles::Write(*quiz, resultsFile(students));
        QFile in(resultsFile(students));
        if (!in.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(resultsFile(students)));
        g_original[students] = in.readAll();
    }
    // The save runs here, as the file worker would run it.
    ResultsSaving::SaveRunner() = [](const QuizPtr &quiz) { quiz->SaveResults(nullptr); };

    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("End of a quiz against opening and saving the same file (median of the runs)\n");
    for (const int students : kClasses) {
        const std::string arg = "/" + std::to_string(students) + "/repeats:5/real_time";
        const double floor = reporter.Median("OpenAndSave" + arg);
        const double end = reporter.Median("EndOfQuiz" + arg);
        if (floor <= 0 || end <= 0)
            continue;
        std::printf("  %6d students, %9lld bytes: end %8.1f ms, floor %8.1f ms: %.2fx the floor\n", students,
                    static_cast<long long>(g_original.at(students).size()), end * 1e3, floor * 1e3, end / floor);
    }
    return 0;
}
