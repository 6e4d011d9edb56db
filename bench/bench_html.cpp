// The HTML import of styled text: FormattedText with format code 3 reading a
// fragment that ToHTML wrote from generated styled text, against Qt's
// QTextDocument::setHtml reading the same bytes; and 100 KB against 1 MB to
// show the cost grows linearly.
//
// Run by hand: ./bench_html (the offscreen platform is used when no other is
// set). The ratios, from the last runs, are printed after the table.

#include "common/FormattedText.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextDocument>

#include "BenchTimes.h"

#include <map>

namespace {

// Styled text whose HTML form is about `bytes` long: runs of a few words
// each, with the flags, fonts, sizes and colours of a question text, the odd
// accented letter, sign or line end.
QString fragment(qsizetype bytes)
{
    static std::map<qsizetype, QString> made;
    if (const auto it = made.find(bytes); it != made.end())
        return it->second;
    QRandomGenerator random(20240612);
    const QStringList words{QStringLiteral("the"), QStringLiteral("quiz"), QStringLiteral("answer"),
                            QStringLiteral("caf\u00E9"), QStringLiteral("na\u00EFve"), QStringLiteral("5\u20AC"),
                            QStringLiteral("x\u2264y"), QStringLiteral("\u03B1-helix"), QStringLiteral("A&B"),
                            QStringLiteral("<tag>"), QStringLiteral("question"), QStringLiteral("student")};
    const QStringList fonts{QString(), QString(), QStringLiteral("Geneva"), QStringLiteral("Times New Roman")};
    const QList<qint32> sizes{12, 12, 13, 9, 18, 24};
    const QList<QColor> colors{QColor(0, 0, 0), QColor(0, 0, 0), QColor(200, 0, 0), QColor(0, 0, 255)};
    FormattedText text;
    qsizetype estimate = 0;
    while (estimate < bytes) {
        auto run = std::make_shared<FormattedTextRun>();
        const int count = 1 + random.bounded(8);
        for (int i = 0; i < count; ++i)
            run->Text += words.at(random.bounded(int(words.size()))) + u' ';
        if (random.bounded(10) == 0)
            run->Text += QStringLiteral("\r\n");
        run->Bold = random.bounded(3) == 0;
        run->Italic = random.bounded(4) == 0;
        run->Underline = random.bounded(10) == 0;
        run->TextFont = fonts.at(random.bounded(int(fonts.size())));
        run->TextSize = sizes.at(random.bounded(int(sizes.size())));
        run->TextColor = colors.at(random.bounded(int(colors.size())));
        FormattedText one;
        one.StyleRuns.append(run);
        estimate += one.ToHTML().size();
        text.StyleRuns.append(run);
    }
    return made[bytes] = text.ToHTML();
}

void HTMLImport(benchmark::State &state)
{
    const QString html = fragment(state.range(0));
    qsizetype runs = 0;
    for (auto _ : state) {
        const FormattedText text(html, FormattedText::HTMLText);
        runs = text.StyleRuns.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["bytes"] = double(html.toUtf8().size());
    state.counters["runs"] = double(runs);
}

void QTextDocumentSetHtml(benchmark::State &state)
{
    const QString html = fragment(state.range(0));
    int blocks = 0;
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        blocks = doc.blockCount();
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["bytes"] = double(html.toUtf8().size());
    state.counters["blocks"] = blocks;
}

BENCHMARK(HTMLImport)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(QTextDocumentSetHtml)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenPlatformUnlessSet();
    QGuiApplication app(argc, argv);
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    PrintRatio(reporter, "QTextDocument::setHtml / HTML import, 1 MB (goal >= 3)", "QTextDocumentSetHtml/1000000",
               "HTMLImport/1000000");
    PrintRatio(reporter, "HTML import 1 MB / 100 KB (goal <= 12)", "HTMLImport/1000000", "HTMLImport/100000");
    return 0;
}
