// Answer matching: the banded distance test and the judging of typed answers
// through questionRecord::TAAnswerIsCorrect against the full edit distance of
// the same upper-cased pair, and Double Metaphone against plain upper-casing. After the runs the ratios
// of each pair, measured in the same run, are printed.

#include "model/questionRecord.h"
#include "scoring/StringFunctions.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "BenchTimes.h"

#include <cstdio>
#include <string>

namespace {

// Serves twice: as the typed-answer type of the questions judged below, and as the edit bound k
// that the distance benchmarks pass or compare against.
constexpr int kNear = 3;

// Draws each character from the 26 lower-case letters and the space; a generator with a fixed seed
// gives the same text on every run, so runs measure the same input.
QString randomLetters(QRandomGenerator &random, int length)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ");
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i)
        s.append(letters[random.bounded(int(letters.size()))]);
    return s;
}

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
    // The accepted answer is 20 characters long.
    questionRecord question = nearRuleQuestion(QStringLiteral("The Treaty of Vienna"));
    QString pasted;
    QString acceptedUpper;
    QString pastedUpper;
    PastedAnswer()
    {
        QRandomGenerator random(1);
        // 1 + 9,998 + 1 = 10,000 characters, against the 20 of the accepted answer.
        pasted = QStringLiteral("x") + randomLetters(random, 9998) + QStringLiteral("x");
        // Upper-cased once here, so the full and banded distance benchmarks time the distance
        // alone and not the case conversion.
        acceptedUpper = StringFunctions::UpperCased(question.TACorrectAnswer);
        pastedUpper = StringFunctions::UpperCased(pasted);
    }
};

const PastedAnswer &pastedAnswer()
{
    // Built on first use and shared by every Pasted benchmark; the benchmarks fetch it before
    // their timed loops, so building it is never timed.
    static const PastedAnswer data;
    return data;
}

void BM_Pasted_FullDistance(benchmark::State &state)
{
    const PastedAnswer &d = pastedAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(StringFunctions::EditDistance(d.acceptedUpper, d.pastedUpper) <= kNear);
}

void BM_Pasted_Banded(benchmark::State &state)
{
    const PastedAnswer &d = pastedAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(StringFunctions::EditDistanceAtMost(d.acceptedUpper, d.pastedUpper, kNear));
}

// The texts as typed, upper-cased only when needed.
void BM_Pasted_BandedFromTyped(benchmark::State &state)
{
    const PastedAnswer &d = pastedAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            StringFunctions::UpperCasedEditDistanceAtMost(d.question.TACorrectAnswer, d.pasted, kNear));
}

// The judging path proper: the question's typed-answer rule.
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
        // A substitution: a 'q' becomes 'r' and any other character becomes 'q', so position 400
        // always changes.
        typed[400] = typed[400] == u'q' ? u'r' : u'q';
        // An insertion of '#', a character the generated letters never contain.
        typed.insert(1000, u'#');
        // After the insertion, index 1601 holds original character 1600; the length returns to
        // 2,000, so all three edits keep the distance at most 3.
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

void BM_Similar_Banded(benchmark::State &state)
{
    const SimilarAnswer &d = similarAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(StringFunctions::EditDistanceAtMost(d.acceptedUpper, d.typedUpper, kNear));
}

void BM_Similar_Judged(benchmark::State &state)
{
    const SimilarAnswer &d = similarAnswer();
    // Checked once before timing, so a rejected answer is reported as an error rather than timed
    // as if it were the accepted path.
    if (!d.question.TAAnswerIsCorrect(d.typed))
        state.SkipWithError("the answer should be accepted");
    for (auto _ : state)
        benchmark::DoNotOptimize(d.question.TAAnswerIsCorrect(d.typed));
}

// (3) 100,000 generated words of three to twelve letters, built from
// syllables so that the letter groups of the coder come up.
const QStringList &generatedWords()
{
    // The lambda runs once, on the first call; later calls return the same 100,000 words.
    static const QStringList words = [] {
        static const char *const syllables[] = {
            "sch", "ch", "gh", "ough", "th", "ph", "wr", "kn", "gn", "ps", "x", "cc", "cz",
            "tion", "tia", "sh", "sio", "zh", "ll", "mb", "dg", "j", "c", "g", "w", "z", "s",
            "t", "r", "l", "m", "n", "b", "d", "f", "k", "p", "v", "h", "qu", "a", "e",
            "i", "o", "u", "y", "ie", "ai", "au", "ea", "oo", "er", "an", "el", "ow"};
        const int count = int(sizeof(syllables) / sizeof(*syllables));
        QRandomGenerator random(3);
        QStringList out;
        out.reserve(100000);
        while (out.size() < 100000) {
            QString word;
            // bounded(3, 13) excludes its upper end, so targets run from 3 to 12 letters.
            const int target = random.bounded(3, 13);
            // Syllables are appended until the target is reached and the excess is cut: target 5
            // with "sch" then "ough" gives "schough", truncated to "schou".
            while (word.size() < target)
                word += QLatin1String(syllables[random.bounded(count)]);
            word.truncate(target);
            // The first letter is capitalised, so upper-casing meets mixed-case input.
            word[0] = word[0].toUpper();
            out.append(word);
        }
        return out;
    }();
    return words;
}

void BM_Words_UpperCase(benchmark::State &state)
{
    const QStringList &words = generatedWords();
    for (auto _ : state) {
        for (const QString &word : words)
            benchmark::DoNotOptimize(StringFunctions::UpperCased(word));
    }
    // One iteration covers every word, so items processed is iterations times 100,000 and the
    // report shows words per second.
    state.SetItemsProcessed(state.iterations() * words.size());
}

void BM_Words_Metaphone(benchmark::State &state)
{
    const QStringList &words = generatedWords();
    // Output strings of Metaphone, declared outside the loops and overwritten for each word.
    QString primary;
    QString alternate;
    for (auto _ : state) {
        for (const QString &word : words) {
            StringFunctions::Metaphone(word, primary, alternate);
            benchmark::DoNotOptimize(primary);
            benchmark::DoNotOptimize(alternate);
        }
    }
    state.SetItemsProcessed(state.iterations() * words.size());
}

BENCHMARK(BM_Pasted_FullDistance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pasted_Banded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pasted_BandedFromTyped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pasted_Judged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Similar_FullDistance)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Similar_Banded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Similar_Judged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Words_UpperCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Words_Metaphone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    // A ratio above 1 means the measured path took less time than its baseline.
    std::printf("\nRatios in this run (baseline time / measured time):\n");
    PrintRatio(reporter, "pasted 10,000 vs 20 chars, k 3: full / banded", "BM_Pasted_FullDistance",
               "BM_Pasted_Banded");
    PrintRatio(reporter, "pasted 10,000 vs 20 chars, k 3: full / banded from typed", "BM_Pasted_FullDistance",
               "BM_Pasted_BandedFromTyped");
    PrintRatio(reporter, "pasted 10,000 vs 20 chars, k 3: full / judged", "BM_Pasted_FullDistance",
               "BM_Pasted_Judged");
    PrintRatio(reporter, "2,000 chars, 3 differences, k 3: full / banded", "BM_Similar_FullDistance",
               "BM_Similar_Banded");
    PrintRatio(reporter, "2,000 chars, 3 differences, k 3: full / judged", "BM_Similar_FullDistance",
               "BM_Similar_Judged");
    // One iteration encodes all 100,000 words, so these times are per 100,000 words; the
    // words-per-second line below treats them as seconds.
    const double upperCasing = reporter.Last("BM_Words_UpperCase");
    const double metaphone = reporter.Last("BM_Words_Metaphone");
    if (upperCasing > 0 && metaphone > 0) {
        std::printf("%-62s %10.1fx\n", "100,000 words: Metaphone / upper-casing (cost)", metaphone / upperCasing);
        std::printf("%-62s %10.0f\n", "Metaphone words per second", 100000.0 / metaphone);
    }
    return 0;
}
