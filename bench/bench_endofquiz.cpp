// The whole end of a quiz as the test window runs it -- the results file's
// lock, the one read of the file under it, the merge, the check that it read
// whole and clean, the duplicate names and the safe save (ResultsSaving::
// MergeAndSave) -- against the floor: opening the same file into the same
// quiz and saving it through the safe save, without the lock and without the
// check (Quiz::AppendFile and Quiz::SaveResults).
//
// A reader ends one quiz and goes back to its start window, or quits: the
// end that counts is the first one in a fresh process, when no memory freed
// by an earlier end is there to take. Each such end runs in a child process
// of its own, this program started again (PeakMemory.h): the parent lays
// the results file as it was before the quiz ended, the child makes the
// quiz just taken, ends it (timed, on the clock and in processor time) and
// reports its peak memory. Floor and end take turns, run after run, so that
// a busier moment of the machine falls on both alike. The files:
//  - a class of 1,000 and of 10,000 students (22 MB) of a quiz of ten
//    questions, and of 10,000 students of 36 questions (70 MB);
//  - the worst files the bounds of a results file (ResultsFileBounds) still
//    let through: the most students (a real class of 1,000, the rest
//    students with empty names, the fewest bytes a student can be: with
//    the attempt, the largest class), and the largest file (the class of
//    10,000 padded to the largest results file by a packet of a code this
//    reader does not know: the merge passes it over, and its original is
//    kept beside the file, as a file that does not read clean is).
//
// Besides, the same ends run quiz after quiz in one process, as before
// (EndOfQuiz, OpenAndSave), for the classes of 1,000 and 10,000.
//
// The save runs on this thread in every case: the progress window that the
// program shows around it adds two fixed timer delays, the same for any
// file, and no work.
//
// Run by hand: ./bench_endofquiz (--fresh_runs=N for N runs of each in a
// fresh process, 5 by default; the median counts). The ratios are printed
// after the table. With BENCH_ENDOFQUIZ_FOLDER set to a folder, the files
// are laid there and left as they were before the quiz ended, so that one
// end can be run alone (--peak-child=end-class10000q36:1, say), under a
// profiler.

#include "common/FileTypes.h"
#include "files/BSpacket.h"
#include "files/PacketCodes.h"
#include "files/ReaderAppendDialog.h"
#include "files/ResultsFileBounds.h"
#include "model/Quiz.h"
#include "testwindow/ResultsSaving.h"
#include "tests/support/MemoryStream.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchTimes.h"
#include "PeakMemory.h"
#include "ResultsFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A code no reader of this version knows: packets of it are passed over.
constexpr qint32 kUnknownCode = 240;

// Where the parent lays the files for its children.
constexpr char kFolderVariable[] = "BENCH_ENDOFQUIZ_FOLDER";

enum class Padding { None, EmptyStudents, UnknownPacket };

// One results file as it is before a quiz ends.
struct Case
{
    const char *name; // as the children are asked for it
    const char *label;
    int students;
    int questions;
    Padding padding;
};

const Case kCases[] = {
    {"class1000", "1,000 students, 10 questions", 1'000, 10, Padding::None},
    {"class10000", "10,000 students, 10 questions", 10'000, 10, Padding::None},
    {"class10000q36", "10,000 students, 36 questions", 10'000, 36, Padding::None},
    {"moststudents", "most students (1,000 + empty names)", 1'000, 10, Padding::EmptyStudents},
    {"largestfile", "largest file (10,000 + unknown packet)", 10'000, 10, Padding::UnknownPacket},
};

const Case *caseNamed(const QString &name)
{
    for (const Case &c : kCases) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// The quiz as the test window holds it: its questions, no student yet.
QuizPtr makeQuiz(const QString &resultsFile, int questions)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = QStringLiteral("Rivers of Europe");
    quiz->author = QStringLiteral("Ms. Ortega");
    for (int n = 1; n <= questions; ++n) {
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
    for (qsizetype n = 1; n < quiz.Questions.size(); ++n) {
        if (n % 3 == 0)
            student->SetTrueFalseAnswer(qint32(n), 1 + number % 2);
        else if (n % 3 == 1)
            student->SetMCAnswerGiven(qint32(n), 1 + number % 4);
        else
            student->SetTAAnswerGiven(qint32(n), QStringLiteral("Danube"));
    }
    return student;
}

// Packets as a results file carries them.
QByteArray packets(const std::vector<BSpacket> &list)
{
    MemoryStream file;
    for (const BSpacket &p : list)
        file.stream.writePacket(p);
    return file.bytes();
}

// The file of a case, as it is before the quiz ends.
QByteArray contentOf(const Case &c)
{
    const QuizPtr quiz = makeQuiz(QString(), c.questions);
    for (int s = 1; s <= c.students; ++s)
        addStudent(*quiz, s);
    QByteArray bytes = quiz->ResultsFileContent();
    switch (c.padding) {
    case Padding::None:
        break;
    case Padding::EmptyStudents: {
        // With the attempt, the largest class.
        const QByteArray empty = packets({BSpacket::MakeString(PacketCodes::kStudentStart, QByteArray())});
        bytes += empty.repeated(ResultsFileBounds::kLargestClass - 1 - c.students);
        break;
    }
    case Padding::UnknownPacket: {
        // One packet up to the largest results file, byte for byte.
        const qsizetype bare = packets({BSpacket::MakeLongString(kUnknownCode, QByteArray())}).size();
        const qsizetype fill = qsizetype(ResultsFileBounds::kLargestResultsFile) - bytes.size() - bare;
        bytes += packets({BSpacket::MakeLongString(kUnknownCode, QByteArray(fill, 'x'))});
        break;
    }
    }
    return bytes;
}

QString folder()
{
    return qEnvironmentVariable(kFolderVariable);
}

QString resultsFile(const Case &c)
{
    return QDir(folder()).filePath(QString::fromLatin1(c.name) + QStringLiteral(".rlt"));
}

// The results file of every case as it was, made once by the parent.
std::map<std::string, QByteArray> &originals()
{
    static std::map<std::string, QByteArray> files;
    return files;
}

const QByteArray &originalOf(const Case &c)
{
    QByteArray &bytes = originals()[c.name];
    if (bytes.isEmpty())
        bytes = contentOf(c);
    return bytes;
}

// Lays the case's results file as it was before the quiz ended, and
// removes what an earlier end left beside it.
void layFile(const Case &c)
{
    const QString file = resultsFile(c);
    const QString base = QFileInfo(file).completeBaseName();
    for (const QString &name : QDir(folder()).entryList({base + QStringLiteral("*")}, QDir::Files | QDir::Hidden))
        QFile::remove(QDir(folder()).filePath(name));
    QFile out(file);
    const QByteArray &bytes = originalOf(c);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        qFatal("cannot write %s", qPrintable(file));
}

// The two ends compared: the whole end of a quiz, and the floor.
bool endQuiz(const QuizPtr &quiz, const studentRecordPtr &taker)
{
    return ResultsSaving::MergeAndSave(quiz, taker).outcome == ResultsSaving::Outcome::Saved;
}

bool openAndSave(const QuizPtr &quiz, const studentRecordPtr &)
{
    ReaderAppendDialog dialog;
    if (!quiz->AppendFile(quiz->QuizResultsFile, nullptr, &dialog))
        return false;
    quiz->SaveResults(nullptr);
    return true;
}

// The child's work: "end:<case>" or "floor:<case>" as the work, once.
int childWork(const PeakMemory::Request &request)
{
    const QString work = request.work;
    const Case *c = caseNamed(work.section(u'-', 1));
    const bool end = work.startsWith(QLatin1String("end-"));
    if (!c || (!end && !work.startsWith(QLatin1String("floor-"))))
        return 2;
    const QuizPtr quiz = makeQuiz(resultsFile(*c), c->questions);
    const studentRecordPtr taker = addStudent(*quiz, 0);
    const double cpu = PeakMemory::ProcessorMilliseconds();
    QElapsedTimer clock;
    clock.start();
    const bool done = end ? endQuiz(quiz, taker) : openAndSave(quiz, taker);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpuMs = PeakMemory::ProcessorMilliseconds() - cpu;
    if (!done) {
        std::fprintf(stderr, "%s: not saved into the results file\n", qPrintable(work));
        return 3;
    }
    PeakMemory::Report(ms, cpuMs);
    return 0;
}

// Figures of the fresh-process runs, by work.
struct Runs
{
    std::vector<double> ms;
    std::vector<double> cpuMs;
    qint64 peakKB = 0;
};

std::map<std::string, Runs> &freshRuns()
{
    static std::map<std::string, Runs> runs;
    return runs;
}

int g_freshRuns = 5;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Floor and end of a case in fresh processes, taking turns; the clock time
// of the end is the benchmark's time.
void FirstEndInFreshProcess(benchmark::State &state, const Case &c)
{
    const std::string floorWork = std::string("floor-") + c.name;
    const std::string endWork = std::string("end-") + c.name;
    for (auto _ : state) {
        double endMs = 0;
        for (int run = 0; run < g_freshRuns; ++run) {
            for (const std::string &work : {floorWork, endWork}) {
                layFile(c);
                const PeakMemory::Figures figures = PeakMemory::OfChild(QString::fromStdString(work), 1);
                if (figures.peakKB < 0) {
                    state.SkipWithError("a child failed");
                    return;
                }
                Runs &runs = freshRuns()[work];
                runs.ms.push_back(figures.milliseconds);
                runs.cpuMs.push_back(figures.processorMilliseconds);
                runs.peakKB = std::max(runs.peakKB, figures.peakKB);
                if (work == endWork)
                    endMs += figures.milliseconds;
            }
        }
        state.SetIterationTime(endMs / g_freshRuns / 1e3);
    }
    const Runs &end = freshRuns()[endWork];
    const Runs &floor = freshRuns()[floorWork];
    state.counters["file_MB"] = double(originalOf(c).size()) / 1e6;
    state.counters["end_peak_MB"] = double(end.peakKB) / 1024;
    state.counters["floor_peak_MB"] = double(floor.peakKB) / 1024;
}

// Each iteration: the class's results file as it was and a quiz just taken
// (untimed), then end applied to them (timed), then the quiz released
// (untimed).
template<typename End>
void timeEndings(benchmark::State &state, End end)
{
    const Case &c = kCases[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        layFile(c);
        QuizPtr quiz = makeQuiz(resultsFile(c), c.questions);
        const studentRecordPtr taker = addStudent(*quiz, 0);
        state.ResumeTiming();

        if (!end(quiz, taker))
            state.SkipWithError("not saved into the results file");

        state.PauseTiming();
        if (quiz->Students.size() != c.students + 2)
            state.SkipWithError("the class was not merged");
        quiz.reset();
        state.ResumeTiming();
    }
}

void EndOfQuiz(benchmark::State &state)
{
    timeEndings(state, endQuiz);
}

void OpenAndSave(benchmark::State &state)
{
    timeEndings(state, openAndSave);
}

// The classes of 1,000 and 10,000 of ten questions, by their place in kCases.
BENCHMARK(OpenAndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(EndOfQuiz)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void registerFreshRuns()
{
    for (const Case &c : kCases) {
        benchmark::RegisterBenchmark((std::string("FirstEndInFreshProcess/") + c.name).c_str(),
                                     [&c](benchmark::State &state) { FirstEndInFreshProcess(state, c); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// Takes --fresh_runs=N off the command line.
void takeFreshRuns(int &argc, char **argv)
{
    const char option[] = "--fresh_runs=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0)
            g_freshRuns = std::max(1, std::atoi(argv[i] + sizeof option - 1));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

void printFreshRatios()
{
    std::printf("\nFirst end of a quiz in a fresh process against opening and saving the same file, also in a "
                "fresh process\n(median of %d runs each; clock, and processor time; peak memory of the process)\n",
                g_freshRuns);
    for (const Case &c : kCases) {
        const auto end = freshRuns().find(std::string("end-") + c.name);
        const auto floor = freshRuns().find(std::string("floor-") + c.name);
        if (end == freshRuns().end() || floor == freshRuns().end())
            continue;
        const double endMs = median(end->second.ms);
        const double floorMs = median(floor->second.ms);
        const double endCpu = median(end->second.cpuMs);
        const double floorCpu = median(floor->second.cpuMs);
        std::printf("  %-40s %10lld bytes: end %8.1f ms (cpu %8.1f), floor %8.1f ms (cpu %8.1f): %.2fx the "
                    "floor (cpu %.2fx); peak %7.1f MB, floor's %7.1f MB\n",
                    c.label, static_cast<long long>(originalOf(c).size()), endMs, endCpu, floorMs, floorCpu,
                    floorMs > 0 ? endMs / floorMs : 0.0, floorCpu > 0 ? endCpu / floorCpu : 0.0,
                    double(end->second.peakKB) / 1024, double(floor->second.peakKB) / 1024);
    }
}

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatformUnlessSet();
    const std::optional<PeakMemory::Request> request = PeakMemory::ChildRequest(argc, argv);
    QApplication app(argc, argv);
    InitFileTypes();
    // The save runs here, as the file worker would run it.
    ResultsSaving::SaveRunner() = [](const QuizPtr &quiz) { quiz->SaveResults(nullptr); };
    if (request)
        return childWork(*request);

    // A folder given is kept, the files in it laid as they were before the
    // quiz ended: a child can then be run alone, under a profiler.
    const bool folderGiven = !folder().isEmpty();
    QTemporaryDir dir;
    if (!folderGiven) {
        if (!dir.isValid())
            qFatal("no temporary folder");
        qputenv(kFolderVariable, QFile::encodeName(dir.path()));
    }
    takeFreshRuns(argc, argv);
    registerFreshRuns();

    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;
    if (folderGiven) {
        for (const Case &c : kCases) {
            if (originals().count(c.name))
                layFile(c);
        }
    }

    std::printf("End of a quiz against opening and saving the same file, quiz after quiz in one process (median "
                "of the runs)\n");
    for (const int at : {0, 1}) {
        const Case &c = kCases[at];
        const std::string arg = "/" + std::to_string(at) + "/repeats:5/real_time";
        const double floor = reporter.Median("OpenAndSave" + arg);
        const double end = reporter.Median("EndOfQuiz" + arg);
        if (floor <= 0 || end <= 0)
            continue;
        std::printf("  %-40s %10lld bytes: end %8.1f ms, floor %8.1f ms: %.2fx the floor\n", c.label,
                    static_cast<long long>(originalOf(c).size()), end * 1e3, floor * 1e3, end / floor);
    }
    printFreshRatios();
    return 0;
}
