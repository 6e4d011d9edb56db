// Building the question panels of a 200-question quiz (every type, styled
// texts of a few lines, no media) and laying them out in a scrolling page
// offscreen, against creating the same widgets plainly: one QLabel per
// question text and one QRadioButton with a QLabel per choice, stacked by
// their heights in a QScrollArea.
//
// Each benchmark warms up first (fonts, styles and pictures load on the first
// run), so the ratio compares warm runs.
//
// Then one matching question of 300 and of 3,000 pairs: building it should
// grow with the pairs, not with their square.
//
// Run by hand: ./bench_questionview --benchmark_repetitions=5 (the offscreen
// platform is used when no other is set). The ratios and the time per panel
// are printed after the table.

#include "common/StaticRandom.h"
#include "model/Quiz.h"
#include "questionview/QuestionContainer.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>

#include "BenchTimes.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int kQuestions = 200;
constexpr int kWidth = 640;

QString sentence(int n, int words)
{
    static const QStringList vocabulary{
        QStringLiteral("which"), QStringLiteral("river"),  QStringLiteral("flows"),
        QStringLiteral("through"), QStringLiteral("the"),  QStringLiteral("capital"),
        QStringLiteral("city"),  QStringLiteral("of"),     QStringLiteral("a"),
        QStringLiteral("country"), QStringLiteral("whose"), QStringLiteral("name"),
        QStringLiteral("begins"), QStringLiteral("with"),  QStringLiteral("letter")};
    QStringList text;
    for (int i = 0; i < words; ++i)
        text << vocabulary.at((n * 7 + i * 3) % vocabulary.size());
    return text.join(QLatin1Char(' '));
}

// A question text of three runs: plain, bold and italic, about three lines.
FormattedTextPtr styledText(int n)
{
    auto text = std::make_shared<FormattedText>();
    const QList<QPair<bool, bool>> looks{{false, false}, {true, false}, {false, true}};
    for (int r = 0; r < 3; ++r) {
        auto run = std::make_shared<FormattedTextRun>(sentence(n + r, 12) + QLatin1Char(' '));
        run->Bold = looks.at(r).first;
        run->Italic = looks.at(r).second;
        run->TextSize = 13;
        text->StyleRuns.append(run);
    }
    return text;
}

struct BenchQuiz
{
    Quiz quiz;
    studentRecordPtr student;

    BenchQuiz()
    {
        student = quiz.AddStudent();
        for (int n = 0; n < kQuestions; ++n) {
            questionRecordPtr q = quiz.AddQuestion();
            q->questionType = 1 + n % 8;
            q->StyledQuestion = styledText(n);
            q->question = q->StyledQuestion->Text();
            for (int c = 1; c <= 4; ++c)
                q->MCChoices[c] = sentence(n + c, 5);
            q->MCCorrectAnswer = 2;
            q->MSCorrectAnswers = {1, 3};
            for (int m = 0; m < 4; ++m) {
                q->matches << sentence(n + m, 2);
                q->matches2 << sentence(n + m + 1, 3);
            }
            for (int s = 0; s < 5; ++s)
                q->SurveyChoices << sentence(n + s, 3);
        }
    }

    // The texts a plain page shows as choices of question n.
    QStringList choices(const questionRecord &q) const
    {
        switch (q.questionType) {
        case questionRecord::MultipleChoice:
        case questionRecord::MultipleSelect:
            return q.MCChoices.mid(1, 4);
        case questionRecord::TrueOrFalse:
            return {QStringLiteral("True"), QStringLiteral("False")};
        case questionRecord::Matching:
            return q.matches2;
        case questionRecord::Survey:
            return q.SurveyChoices;
        default:
            return {};
        }
    }
};

BenchQuiz &benchQuiz()
{
    static BenchQuiz quiz;
    return quiz;
}

// Times building a page of the quiz's questions with build(page, n, y),
// which adds question n at y and returns the height it took, then showing the
// page in a scroll area and letting it lay out and paint once. Tearing the
// page down is not timed.
template <class Build>
void timePages(benchmark::State &state, Build build)
{
    int height = 0;
    for (auto _ : state) {
        auto area = std::make_unique<QScrollArea>();
        auto *page = new QWidget;
        int y = 0;
        for (int n = 1; n <= kQuestions; ++n)
            y += build(page, n, y);
        page->resize(kWidth, y);
        area->setWidget(page);
        area->resize(kWidth + 40, 800);
        area->show();
        QCoreApplication::processEvents();
        height = y;
        state.PauseTiming();
        area.reset();
        state.ResumeTiming();
    }
    state.counters["page"] = height;
}

void QuestionPanels(benchmark::State &state)
{
    BenchQuiz &b = benchQuiz();
    StaticRandom::Seed(1);
    timePages(state, [&b](QWidget *page, int n, int y) {
        auto *panel = new QuestionContainer(page);
        panel->setGeometry(0, y, kWidth, panel->height());
        panel->Initialize(n, b.quiz.Questions.at(n), b.student);
        return panel->height();
    });
}

void PlainWidgets(benchmark::State &state)
{
    BenchQuiz &b = benchQuiz();
    timePages(state, [&b](QWidget *page, int n, int top) {
        const questionRecord &q = *b.quiz.Questions.at(n);
        auto *text = new QLabel(q.question, page);
        text->setWordWrap(true);
        const int textHeight = text->heightForWidth(kWidth - 80);
        text->setGeometry(56, top + 10, kWidth - 80, textHeight);
        int y = top + textHeight + 18;
        for (const QString &choice : b.choices(q)) {
            auto *button = new QRadioButton(page);
            auto *label = new QLabel(choice, page);
            label->setWordWrap(true);
            const int labelHeight = label->heightForWidth(kWidth - 104);
            button->setGeometry(60, y, 20, 20);
            label->setGeometry(80, y, kWidth - 104, labelHeight);
            y += std::max(labelHeight, 20) + 2;
        }
        return y + 10 - top;
    });
}

// A matching question of that many pairs, built in a panel of its own.
void MatchingPairs(benchmark::State &state)
{
    const int pairs = int(state.range(0));
    Quiz quiz;
    studentRecordPtr student = quiz.AddStudent();
    questionRecordPtr q = quiz.AddQuestion();
    q->questionType = questionRecord::Matching;
    for (int m = 0; m < pairs; ++m) {
        q->matches << sentence(m, 2);
        q->matches2 << sentence(m + 1, 3);
    }
    StaticRandom::Seed(1);
    for (auto _ : state) {
        auto panel = std::make_unique<QuestionContainer>();
        panel->resize(kWidth, panel->height());
        panel->Initialize(1, q, student);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["pairs"] = pairs;
}

// Google Benchmark names each run with its warm-up time: "/min_warmup_time:1.000".
constexpr double kWarmUpSeconds = 1.0;

BENCHMARK(QuestionPanels)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK(PlainWidgets)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds);
BENCHMARK(MatchingPairs)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(kWarmUpSeconds);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    // The fastest of the repetitions, the least disturbed by other work.
    const double panels = reporter.Fastest("QuestionPanels/min_warmup_time:1.000");
    const double plain = reporter.Fastest("PlainWidgets/min_warmup_time:1.000");
    if (panels > 0 && plain > 0) {
        std::printf("Question panels / plain widgets, %d questions, warm: %.2fx\n", kQuestions, panels / plain);
        std::printf("Time per question panel: %.3f ms (plain widgets: %.3f ms)\n",
                    panels * 1000.0 / kQuestions, plain * 1000.0 / kQuestions);
    }
    const double few = reporter.Fastest("MatchingPairs/300/min_warmup_time:1.000");
    const double many = reporter.Fastest("MatchingPairs/3000/min_warmup_time:1.000");
    if (few > 0 && many > 0)
        std::printf("Matching, 3,000 pairs / 300 pairs: %.2fx (linear: 10x)\n", many / few);
    return 0;
}
