// Opening a results file whose list packets are long, and merging it into a
// loaded quiz as the end of a quiz does: the multiple-select key (178) and
// the survey choices (192) of a question, and two students' multiple-select
// answers (206), one list of distinct choices and one of a few choices
// repeated. Writing such a quiz's results (into memory) is timed too: its
// multiple-select question has a gap among its choices, which the writer
// closes in the key and the answers first. Each is timed with lists of 10,000 and of 100,000
// elements, seven times each, and the growth from the one to the other is
// printed from the fastest runs (the least disturbed by other work on the
// machine): linear work grows about 10x.
//
// Run by hand: ./bench_listpackets.

#include "common/FileTypes.h"
#include "files/BinaryStream.h"
#include "files/ReaderAppendDialog.h"
#include "files/SmartBS.h"
#include "model/Quiz.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchTimes.h"
#include "ResultsFiles.h"

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace {

const int kSizes[] = {10'000, 100'000};

QTemporaryDir *g_dir = nullptr;
std::map<int, QString> g_files;

void buildQuiz(Quiz &quiz, int elements)
{
    quiz.name = QStringLiteral("Long lists");
    quiz.author = QStringLiteral("Bench");

    questionRecord &select = *quiz.AddQuestion();
    select.questionType = questionRecord::MultipleSelect;
    select.question = QStringLiteral("Which apply?");
    // Choice 2 is empty: saving moves choices 3 to 5 down.
    for (const int c : {1, 3, 4, 5})
        select.MCChoices[c] = QStringLiteral("Choice %1").arg(c);
    for (int i = 0; i < elements; ++i)
        select.MSCorrectAnswers.append(1 + i % 5);

    questionRecord &survey = *quiz.AddQuestion();
    survey.questionType = questionRecord::Survey;
    survey.question = QStringLiteral("How was it?");
    for (int i = 1; i <= elements; ++i)
        survey.SurveyChoices.append(QStringLiteral("Choice %1").arg(i));

    studentRecord &distinct = *quiz.AddStudent();
    distinct.Name = QStringLiteral("Distinct");
    for (int i = 1; i <= elements; ++i)
        distinct.MSAnswerGiven(1)->integers.append(i);
    studentRecord &repeated = *quiz.AddStudent();
    repeated.Name = QStringLiteral("Repeated");
    for (int i = 0; i < elements; ++i)
        repeated.MSAnswerGiven(1)->integers.append(1 + i % 5);
}

void OpenResults(benchmark::State &state)
{
    ResultsFiles::TimeOpening(state, g_files.at(int(state.range(0))));
}

// The end of a quiz: the class's results file merged into the quiz just
// taken, on the user-interface thread.
void MergeResults(benchmark::State &state)
{
    const QString &file = g_files.at(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto quiz = std::make_unique<Quiz>();
        quiz->QuizFile = file;
        quiz->OpenQuiz(nullptr);
        quiz->Students.resize(1);
        quiz->AddStudent()->Name = QStringLiteral("Current");
        state.ResumeTiming();
        ReaderAppendDialog dialog;
        if (!quiz->AppendFile(file, nullptr, &dialog))
            qFatal("the merge was refused");
        benchmark::DoNotOptimize(quiz->Students.size());
        state.PauseTiming();
        quiz.reset();
        state.ResumeTiming();
    }
}

// Writing the results of a freshly built quiz, into memory: what the writer
// does, without the disk.
void SaveResults(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto quiz = std::make_unique<Quiz>();
        buildQuiz(*quiz, int(state.range(0)));
        SmartBS stream(BinaryStream::FromBytes(QByteArray()));
        state.ResumeTiming();
        stream.writePString("gladeOwl2ResultsFile");
        quiz->writeQuizToStream(&stream, true, nullptr);
        quiz->writeResultsToStream(&stream, nullptr);
        benchmark::DoNotOptimize(stream.getLength());
        state.PauseTiming();
        quiz.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(OpenResults)->Arg(kSizes[0])->Arg(kSizes[1])->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeResults)->Arg(kSizes[0])->Arg(kSizes[1])->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveResults)->Arg(kSizes[0])->Arg(kSizes[1])->Repetitions(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The allocator keeps what is freed instead of handing blocks of a few
    // megabytes back to the system: otherwise every iteration with the long
    // lists pays the system's page faults afresh while the short ones are
    // served from memory already in hand, and the growth would measure the
    // machine's paging rather than the reader.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    QCoreApplication app(argc, argv);
    InitFileTypes();
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    g_dir = &dir;
    for (const int elements : kSizes) {
        const QString file = dir.filePath(QStringLiteral("lists-%1.rlt").arg(elements));
        Quiz quiz;
        buildQuiz(quiz, elements);
        ResultsFiles::Write(quiz, file);
        g_files[elements] = file;
    }

    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    for (const int elements : kSizes)
        std::printf("Results file with lists of %d elements: %lld bytes\n", elements,
                    static_cast<long long>(QFile(g_files[elements]).size()));
    const std::string small = "/" + std::to_string(kSizes[0]) + "/repeats:7";
    const std::string large = "/" + std::to_string(kSizes[1]) + "/repeats:7";
    for (const char *name : {"OpenResults", "MergeResults", "SaveResults"}) {
        const double a = reporter.Fastest(name + small);
        const double b = reporter.Fastest(name + large);
        if (a > 0 && b > 0)
            std::printf("%-13s lists of %d / %d elements: %6.1fx (linear: 10x, at most 12x)\n", name, kSizes[1],
                        kSizes[0], b / a);
    }
    return 0;
}
