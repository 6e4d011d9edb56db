// The build of a 500-question quiz in the test window, offscreen: the time
// from ShowFor to the last panel placed and the longest stall of the event
// loop while the panels are built (the worst delay of a 0-ms timer), against
// creating the same panels plainly in one go.
//
// Then the peak memory of showing a quiz, each figure from a fresh child
// process: per panel at 1,000 and 10,000 questions (against the same window
// without questions), and a quiz of eight tiny pictures that claim 8,000 x
// 7,999 pixels each (against the same quiz without the pictures), and a quiz
// whose instructions run to 20,000 lines (against one line).
//
// Run by hand: ./bench_testwindow --benchmark_repetitions=5 (the offscreen
// platform is used when no other is set; DISPLAY=:n QT_QPA_PLATFORM=xcb for a
// real display). The times and stalls compared are printed after the table.

#include "BenchTimes.h"
#include "PeakMemory.h"

#include "common/FileTypes.h"
#include "common/FormattedText.h"
#include "model/Quiz.h"
#include "model/resource.h"
#include "questionview/QuestionContainer.h"
#include "testwindow/winTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int kQuestions = 500;

// A GIF of 35 bytes that claims 8,000 x 7,999 pixels: a two-colour table and
// one frame as large, whose pixels end at once.
QByteArray claimingGif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x40, 0x1F, 0x3F, 0x1F, 0x80, 0x00, 0x00,
        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, ',', 0x00, 0x00, 0x00, 0x00, 0x40, 0x1F,
        0x3F, 0x1F, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, ';'};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// Multiple choice, fill in the blank, essay and true or false in turn; the
// first pictures questions carry a picture attachment each.
QuizPtr makeQuiz(int questions = kQuestions, int pictures = 0)
{
    auto quiz = std::make_shared<Quiz>();
    quiz->name = QStringLiteral("Rivers of Europe");
    quiz->author = QStringLiteral("Ms. Ortega");
    quiz->moreInfo = QStringLiteral("Answer every question.");
    quiz->giveRandomOrder = false;
    quiz->hideDesktop = false;
    for (int q = 1; q <= questions; ++q) {
        const questionRecordPtr question = quiz->AddQuestion();
        if (q <= pictures) {
            auto picture = std::make_shared<resource>();
            picture->type = resource::Picture;
            picture->mySoundMovieDAT = claimingGif();
            picture->originalName = QStringLiteral("map.gif");
            question->resources.append(picture);
        }
        question->questionType = 1 + (q - 1) % 4;
        question->question = QStringLiteral("Question %1: which river runs through city number %1?").arg(q);
        question->StyledQuestion = std::make_shared<FormattedText>(question->question, FormattedText::PlainText);
        switch (question->questionType) {
        case questionRecord::MultipleChoice:
            for (int c = 1; c <= 4; ++c) {
                question->MCChoices[c] = QStringLiteral("River %1%2").arg(q).arg(QChar(u'A' + c - 1));
                question->StyledMCChoices[c] =
                    std::make_shared<FormattedText>(question->MCChoices[c], FormattedText::PlainText);
            }
            question->MCCorrectAnswer = 1;
            break;
        case 2:
            question->TACorrectAnswer = QStringLiteral("River %1").arg(q);
            break;
        case 4:
            question->isTrue = 1;
            break;
        default:
            break;
        }
    }
    return quiz;
}

struct Figures
{
    double longestStallMs = 0;
};
Figures g_build;
Figures g_plain;

// The longest gap between two turns of the event loop while it runs.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double stop()
    {
        note();
        m_timer.stop();
        return m_longest / 1e6;
    }

private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void closeTestWindow()
{
    if (winTest *window = winTest::Existing())
        window->CloseQuiz();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ShowFor on a new test window until the last panel is placed; the longest
// stall of the event loop on the way. Returns false when the page is not
// complete.
bool buildInTestWindow(StallProbe &probe, double &stallMs, const QuizPtr &quiz = makeQuiz(),
                       const std::function<void()> &whenBuilt = {})
{
    const studentRecordPtr student = quiz->AddStudent();
    winTest *window = winTest::Instance();
    QEventLoop loop;
    QObject::connect(window, &winTest::BuildFinished, &loop, &QEventLoop::quit);
    QCoreApplication::processEvents();

    probe.start();
    window->ShowFor(quiz, student, false, nullptr);
    if (!window->PageBuilt())
        loop.exec();
    stallMs = probe.stop();
    const bool complete = window->Containers.size() == quiz->Questions.size() - 1;
    if (whenBuilt)
        whenBuilt();
    closeTestWindow();
    return complete;
}

// The same panels made one after the other in a shown page, without giving
// the event loop a turn.
void buildPlainly(StallProbe &probe, double &stallMs)
{
    const QuizPtr quiz = makeQuiz();
    const studentRecordPtr student = quiz->AddStudent();
    auto page = std::make_unique<QWidget>();
    page->resize(656, 535);
    page->show();
    QCoreApplication::processEvents();

    probe.start();
    int y = 0;
    for (int i = 1; i <= kQuestions; ++i) {
        auto *panel = new QuestionContainer(page.get());
        panel->setGeometry(0, y, 640, panel->height());
        panel->Initialize(i, quiz->Questions.at(i), student);
        panel->show();
        y += panel->height();
    }
    QCoreApplication::processEvents();
    stallMs = probe.stop();
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShowForToLastPanel(benchmark::State &state)
{
    StallProbe probe;
    for (auto _ : state) {
        // The quiz is made and the window closed inside; both are small
        // against the build.
        double stall = 0;
        if (!buildInTestWindow(probe, stall))
            state.SkipWithError("the page is not complete");
        g_build.longestStallMs = std::max(g_build.longestStallMs, stall);
    }
    state.counters["longest_stall_ms"] = g_build.longestStallMs;
}

void PlainWidgetsInOneGo(benchmark::State &state)
{
    StallProbe probe;
    for (auto _ : state) {
        double stall = 0;
        buildPlainly(probe, stall);
        g_plain.longestStallMs = std::max(g_plain.longestStallMs, stall);
    }
    state.counters["longest_stall_ms"] = g_plain.longestStallMs;
}

// The peak of a child that shows a quiz in the test window: "panels" with
// count questions, "pictures" with eight questions of which count carry the
// claiming picture, "instructions" with instructions of count lines and no
// questions.
void showInChild(const PeakMemory::Request &request)
{
    QuizPtr quiz;
    if (request.work == QLatin1String("pictures")) {
        quiz = makeQuiz(8, request.count);
    } else if (request.work == QLatin1String("instructions")) {
        quiz = makeQuiz(0);
        QStringList lines;
        for (int line = 1; line <= request.count; ++line)
            lines << QStringLiteral("Line %1 of the instructions.").arg(line);
        quiz->moreInfo = lines.join(QLatin1Char('\n'));
    } else {
        quiz = makeQuiz(request.count);
    }
    StallProbe probe;
    double stall = 0;
    QElapsedTimer clock;
    clock.start();
    const double processorStart = PeakMemory::ProcessorMilliseconds();
    buildInTestWindow(probe, stall, quiz, [&clock, processorStart] {
        PeakMemory::Report(double(clock.nsecsElapsed()) / 1e6, PeakMemory::ProcessorMilliseconds() - processorStart);
    });
}

// The figures of two children doing work, with baseCount and with count;
// none, and the benchmark marked failed, when either child failed.
std::optional<std::pair<PeakMemory::Figures, PeakMemory::Figures>>
childPair(benchmark::State &state, const QString &work, int baseCount, int count)
{
    PeakMemory::Figures base;
    PeakMemory::Figures full;
    for (auto _ : state) {
        base = PeakMemory::OfChild(work, baseCount);
        full = PeakMemory::OfChild(work, count);
    }
    if (base.peakKB < 0 || full.peakKB < 0) {
        state.SkipWithError("a child failed");
        return std::nullopt;
    }
    return std::make_pair(base, full);
}

void PeakPerPanel(benchmark::State &state)
{
    const int questions = int(state.range(0));
    const auto figures = childPair(state, QStringLiteral("panels"), 0, questions);
    if (!figures)
        return;
    const auto &[none, all] = *figures;
    state.counters["peak_MB"] = double(all.peakKB) / 1024.0;
    state.counters["empty_MB"] = double(none.peakKB) / 1024.0;
    state.counters["KB_per_panel"] = double(all.peakKB - none.peakKB) / questions;
    state.counters["ms_per_panel"] = all.milliseconds / questions;
    state.counters["cpu_ms_per_panel"] = (all.processorMilliseconds - none.processorMilliseconds) / questions;
}

// The peak and the times of showing the quiz of work with count, against
// the peak with baseCount, reported as baseName.
void reportShown(benchmark::State &state, const QString &work, int baseCount, int count, const std::string &baseName)
{
    const auto figures = childPair(state, work, baseCount, count);
    if (!figures)
        return;
    state.counters["peak_MB"] = double(figures->second.peakKB) / 1024.0;
    state.counters[baseName] = double(figures->first.peakKB) / 1024.0;
    state.counters["shown_ms"] = figures->second.milliseconds;
    state.counters["shown_cpu_ms"] = figures->second.processorMilliseconds;
}

void PeakOfClaimingPictures(benchmark::State &state)
{
    reportShown(state, QStringLiteral("pictures"), 0, 8, "without_pictures_MB");
}

void PeakOfLongInstructions(benchmark::State &state)
{
    reportShown(state, QStringLiteral("instructions"), 1, 20000, "one_line_MB");
}

BENCHMARK(PlainWidgetsInOneGo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ShowForToLastPanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PeakPerPanel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PeakOfClaimingPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PeakOfLongInstructions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    InitFileTypes();
    if (const std::optional<PeakMemory::Request> request = PeakMemory::ChildRequest(argc, argv)) {
        showInChild(*request);
        return 0;
    }

    // Fonts, styles and pictures are loaded once, before anything is timed.
    {
        StallProbe probe;
        double stall = 0;
        buildPlainly(probe, stall);
        buildInTestWindow(probe, stall);
    }

    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("Test window, %d questions offscreen\n", kQuestions);
    const double plain = reporter.Median("PlainWidgetsInOneGo/iterations:3/real_time");
    const double built = reporter.Median("ShowForToLastPanel/iterations:3/real_time");
    if (plain > 0 && built > 0) {
        std::printf("  ShowFor to the last panel: %.1f ms; plainly in one go: %.1f ms (%.2fx the time)\n",
                    built * 1e3, plain * 1e3, built / plain);
        std::printf("  longest stall of the event loop: %.2f ms while building; %.1f ms in one go (%.0fx shorter)\n",
                    g_build.longestStallMs, g_plain.longestStallMs,
                    g_build.longestStallMs > 0 ? g_plain.longestStallMs / g_build.longestStallMs : 0.0);
    }
    return 0;
}
