// Judging typed answers under the near rule (within 3 edits) through
// questionRecord::TAAnswerIsCorrect, against the full edit distance of the
// same upper-cased pair. After the runs the ratios, measured in the same run,
// are printed.

#include "model/questionRecord.h"
#include "scoring/StringFunctions.h"

#include <QRandomGenerator>
#include <QString>

#include "BenchTimes.h"

#include <cstdio>
#include <string>

namespace {

// Serves both as the answer type given to the question and as the threshold the full-distance
// baselines compare with.
constexpr int kNear = 3;

// Draws length characters from 26 lower-case letters and a space with the caller's generator, so a
// fixed seed gives a fixed string.
QString randomLetters(QRandomGenerator &random, int length)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i)
        s.append(letters[random.bounded(int(letters.size()))]);
    return s;
}

// A fill-in-the-blank question with a single accepted answer, judged with answer type kNear.
questionRecord nearRuleQuestion(const QString &accepted)
{
    questionRecord question;
    question.questionType = questionRecord::FillInTheBlank;
    question.TACorrectAnswer = accepted;
    question.TAAnswerType = kNear;
    return question;
}

// (1) A 10,000-character text pasted into the field of a 20-character answer.
struct PastedAnswer
{
    questionRecord question = nearRuleQuestion(QStringLiteral("The Treaty of Vienna"));
    QString pasted;
    QString acceptedUpper;
    QString pastedUpper;
    PastedAnswer()
    {
        QRandomGenerator random(1);
        // The x at each end makes the text begin and end with a letter; 1 + 9998 + 1 gives 10,000
        // characters.
        pasted = QStringLiteral("x") + randomLetters(random, 9998) + QStringLiteral("x");
        // The baselines compare strings upper-cased here, outside their timed loops, while
        // TAAnswerIsCorrect receives the raw text.
        acceptedUpper = StringFunctions::UpperCased(question.TACorrectAnswer);
        pastedUpper = StringFunctions::UpperCased(pasted);
    }
};

const PastedAnswer &pastedAnswer()
{
    // Built on first use and shared by both pasted benchmarks.
    static const PastedAnswer data;
    return data;
}

void BM_Pasted_FullDistance(benchmark::State &state)
{
    const PastedAnswer &d = pastedAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(StringFunctions::EditDistance(d.acceptedUpper, d.pastedUpper) <= kNear);
}

void BM_Pasted_Judged(benchmark::State &state)
{
    const PastedAnswer &d = pastedAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.question.TAAnswerIsCorrect(d.pasted));
}

// (2) A 2,000-character answer three edits away from its accepted answer:
// one letter changed, one inserted, one removed.
struct SimilarAnswer
{
    questionRecord question;
    QString typed;
    QString acceptedUpper;
    QString typedUpper;
    SimilarAnswer()
    {
        QRandomGenerator random(2);
        const QString accepted = QStringLiteral("x") + randomLetters(random, 1998) + QStringLiteral("x");
        typed = accepted;
        // Changes character 400 to q, or to r if it is already q, so it always differs.
        typed[400] = typed[400] == u'q' ? u'r' : u'q';
        // The # cannot occur in the generated letters; inserting it at 1000 shifts later
        // characters by one, so removing index 1601 deletes what was index 1600 of accepted.
        typed.insert(1000, u'#');
        typed.remove(1601, 1);
        question = nearRuleQuestion(accepted);
        acceptedUpper = StringFunctions::UpperCased(accepted);
        typedUpper = StringFunctions::UpperCased(typed);
    }
};

const SimilarAnswer &similarAnswer()
{
    static const SimilarAnswer data;
    return data;
}

void BM_Similar_FullDistance(benchmark::State &state)
{
    const SimilarAnswer &d = similarAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(StringFunctions::EditDistance(d.acceptedUpper, d.typedUpper) <= kNear);
}

void BM_Similar_Judged(benchmark::State &state)
{
    const SimilarAnswer &d = similarAnswer();
    // Checks once, before timing, that the three-edit answer is accepted; otherwise the benchmark
    // is marked with an error.
    if (!d.question.TAAnswerIsCorrect(d.typed))
        state.SkipWithError("the answer should be accepted");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.question.TAAnswerIsCorrect(d.typed));
}

BENCHMARK(BM_Pasted_FullDistance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pasted_Judged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Similar_FullDistance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Similar_Judged)->Unit(benchmark::kMicrosecond);

// Prints baseline time over measured time, so 50 over 2 gives 25.0x; a zero or negative time for
// either name prints nothing.
void printRatio(const TimeKeepingReporter &reporter, const char *label, const std::string &baseline,
                const std::string &measured)
{
    const double b = reporter.Last(baseline);
    const double m = reporter.Last(measured);
    if (b <= 0 || m <= 0)
        return;
    std::printf("%-62s %10.1fx\n", label, b / m);
}

} // namespace

int main(int argc, char **argv)
{
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    std::printf("\nRatios in this run (baseline time / measured time):\n");
    printRatio(reporter, "pasted 10,000 vs 20 chars, k 3: full distance / judged",
               "BM_Pasted_FullDistance", "BM_Pasted_Judged");
    printRatio(reporter, "2,000 chars, 3 differences, k 3: full distance / judged",
               "BM_Similar_FullDistance", "BM_Similar_Judged");
    return 0;
}
