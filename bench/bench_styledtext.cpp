// Line breaking of styled text: FormattedTextHeight of one long paragraph
// against Qt's own QTextLayout laying out the same text in the same font and
// width, and 10 KB against 100 KB to show the cost grows linearly, for Latin
// text and for Arabic, whose letters are drawn joined to their neighbours.
//
// Run by hand: ./bench_styledtext --benchmark_repetitions=5 (the offscreen
// platform is used when no other is set). The ratios are printed after the
// table.

#include "common/FormattedText.h"
#include "common/StyledTextDrawing.h"
#include "common/TextMeasurer.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextLayout>

#include "BenchTimes.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 500;
constexpr int kSize = 13;

enum Script { Latin, Arabic };

// One paragraph of about `bytes` characters of word-like text: words of 1 to
// 12 letters from a fixed vocabulary, the odd comma and full stop.
QString paragraph(qsizetype bytes, Script script = Latin)
{
    QRandomGenerator random(20240611);
    QStringList vocabulary;
    for (int i = 0; i < 400; ++i) {
        QString word;
        const int length = 1 + random.bounded(12);
        for (int j = 0; j < length; ++j)
            word += script == Arabic ? QChar(char16_t(0x0627 + random.bounded(0x064A - 0x0627 + 1)))
                                     : QChar(u'a' + random.bounded(26));
        vocabulary << word;
    }
    QString text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += vocabulary.at(random.bounded(int(vocabulary.size())));
        const int mark = random.bounded(20);
        text += mark == 0 ? QStringLiteral(", ") : mark == 1 ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    return text;
}

FormattedText styled(qsizetype bytes, Script script = Latin)
{
    FormattedText text;
    auto run = std::make_shared<FormattedTextRun>(paragraph(bytes, script));
    run->TextSize = kSize;
    text.StyleRuns.append(run);
    return text;
}

void FormattedTextHeight(benchmark::State &state)
{
    const FormattedText text = styled(state.range(0));
    int height = 0;
    for (auto _ : state) {
        height = StyledTextDrawing::FormattedTextHeight(&text, kWidth);
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}

void ArabicFormattedTextHeight(benchmark::State &state)
{
    const FormattedText text = styled(state.range(0), Arabic);
    int height = 0;
    for (auto _ : state) {
        height = StyledTextDrawing::FormattedTextHeight(&text, kWidth);
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}

void QTextLayoutHeight(benchmark::State &state)
{
    const QString text = paragraph(state.range(0));
    const QFont font = ReaderFont(QString(), kSize);
    qreal height = 0;
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        height = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(kWidth);
            height += line.height();
        }
        layout.endLayout();
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
}

BENCHMARK(FormattedTextHeight)->Arg(10 * 1000)->Arg(100 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(QTextLayoutHeight)->Arg(100 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArabicFormattedTextHeight)->Arg(10 * 1000)->Arg(100 * 1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatformUnlessSet();
    QGuiApplication app(argc, argv);
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    // The fastest of the repetitions (--benchmark_repetitions), the least
    // disturbed by other work on the machine.
    auto time = [&](const char *name) { return reporter.Fastest(name); };
    const double ours100 = time("FormattedTextHeight/100000");
    const double ours10 = time("FormattedTextHeight/10000");
    const double qt100 = time("QTextLayoutHeight/100000");
    if (ours100 > 0 && qt100 > 0)
        std::printf("FormattedTextHeight / QTextLayout, 100 KB at width %d: %.2fx\n", kWidth,
                    ours100 / qt100);
    if (ours100 > 0 && ours10 > 0)
        std::printf("FormattedTextHeight 100 KB / 10 KB: %.2fx\n", ours100 / ours10);
    const double arabic100 = time("ArabicFormattedTextHeight/100000");
    const double arabic10 = time("ArabicFormattedTextHeight/10000");
    if (arabic100 > 0 && arabic10 > 0)
        std::printf("Arabic FormattedTextHeight 100 KB / 10 KB: %.2fx\n", arabic100 / arabic10);
    return 0;
}
