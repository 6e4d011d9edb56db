// Memory of the RTF and HTML imports: the peak memory one import of styled
// text takes above what the process held before it, against the size of its
// input, for inputs of 1 MB and 4 MB: RTF of empty groups "{}", HTML of line
// breaks "<br>", and ordinary text (plain prose, and styled text as the
// program's own RTF and HTML writers write it); and line breaks after
// misnested markup, which the HTML import cannot hand on in the order read.
//
// Each import runs in a child process, this program started again with the
// input's name and size (PeakMemory.h): the child imports a few bytes of
// each format, makes the input, gives the memory it freed back to the
// system, resets its peak resident size (5 written to
// /proc/self/clear_refs), imports, and reports VmHWM minus the resident size
// it started from on its standard output. The input, the tables made on
// first use and the program code that imports are in memory before the
// reset, so they are not counted. The kernel's resident counts may lag by a
// few hundred kilobytes.
//
// Run by hand: ./bench_importmemory. The bytes of peak per input byte are
// printed after the table (goal: at most 20 for every input).

#include "PeakMemory.h"

#include "common/FormattedText.h"
#include "common/General.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// Lowers the peak resident size to the resident size now.
bool resetPeakResident()
{
    FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

QString repeatedTo(const QString &piece, qsizetype bytes)
{
    return piece.repeated(bytes / piece.size());
}

// Prose of about `bytes` characters: words and spaces, a line end now and
// then, as the form writes it.
QString prose(qsizetype bytes, const QString &lineEnd)
{
    QRandomGenerator random(20241213);
    const QStringList words{QStringLiteral("the"), QStringLiteral("quiz"), QStringLiteral("answer"),
                            QStringLiteral("question"), QStringLiteral("student"), QStringLiteral("teacher"),
                            QStringLiteral("of"), QStringLiteral("a")};
    QString text;
    text.reserve(bytes + 32);
    while (text.size() < bytes) {
        text += words.at(random.bounded(int(words.size())));
        text += random.bounded(12) == 0 ? lineEnd : QStringLiteral(" ");
    }
    return text;
}

// Styled text of runs of a few words, with the flags, fonts, sizes and
// colours of a question text, written by the program's own writer until it
// is about `bytes` long.
QString styled(qsizetype bytes, int format)
{
    QRandomGenerator random(20241213);
    const QStringList fonts{QString(), QString(), QStringLiteral("Geneva"), QStringLiteral("Times New Roman")};
    const QList<qint32> sizes{12, 12, 9, 18};
    const QList<QColor> colors{QColor(0, 0, 0), QColor(0, 0, 0), QColor(200, 0, 0)};
    FormattedText text;
    qsizetype estimate = 0;
    while (estimate < bytes) {
        auto run = std::make_shared<FormattedTextRun>(prose(20 + random.bounded(60), QStringLiteral("\r\n")));
        run->Bold = random.bounded(3) == 0;
        run->Italic = random.bounded(4) == 0;
        run->TextFont = fonts.at(random.bounded(int(fonts.size())));
        run->TextSize = sizes.at(random.bounded(int(sizes.size())));
        run->TextColor = colors.at(random.bounded(int(colors.size())));
        // What a run costs in the form, roughly: its text and its markup.
        estimate += run->Text.size() + 40;
        text.StyleRuns.append(run);
    }
    return format == FormattedText::RTFText ? text.ToRTF() : text.ToHTML();
}

enum class Input { RTFEmptyGroups, RTFProse, RTFStyled, HTMLBreaks, HTMLProse, HTMLStyled, HTMLMisnestedBreaks };

// Each input: the name the child is asked for and the name in the table of
// figures.
struct InputName
{
    Input input;
    const char *work;
    const char *label;
};

constexpr InputName kInputs[] = {
    {Input::RTFEmptyGroups, "rtf_empty_groups", "RTF {}"},
    {Input::RTFProse, "rtf_prose", "RTF prose"},
    {Input::RTFStyled, "rtf_styled", "RTF styled text"},
    {Input::HTMLBreaks, "html_breaks", "HTML <br>"},
    {Input::HTMLProse, "html_prose", "HTML prose"},
    {Input::HTMLStyled, "html_styled", "HTML styled text"},
    {Input::HTMLMisnestedBreaks, "html_misnested_breaks", "HTML <br> after misnesting"},
};

static_assert([] {
    for (int i = 0; i < int(std::size(kInputs)); ++i) {
        if (kInputs[i].input != Input(i))
            return false;
    }
    return true;
}(), "kInputs lists the inputs in their order");

const InputName &nameOf(Input input)
{
    return kInputs[int(input)];
}

std::optional<Input> inputNamed(const QString &work)
{
    for (const InputName &name : kInputs) {
        if (work == QLatin1String(name.work))
            return name.input;
    }
    return std::nullopt;
}

// The input of about `bytes` bytes, and the format it is imported from.
std::pair<QString, int> inputOf(Input input, qsizetype bytes)
{
    switch (input) {
    case Input::RTFEmptyGroups:
        return {repeatedTo(QStringLiteral("{}"), bytes), FormattedText::RTFText};
    case Input::RTFProse:
        return {prose(bytes, QStringLiteral("\\par ")), FormattedText::RTFText};
    case Input::RTFStyled:
        return {styled(bytes, FormattedText::RTFText), FormattedText::RTFText};
    case Input::HTMLBreaks:
        return {repeatedTo(QStringLiteral("<br>"), bytes), FormattedText::HTMLText};
    case Input::HTMLProse:
        return {prose(bytes, QStringLiteral("<br>")), FormattedText::HTMLText};
    case Input::HTMLStyled:
        return {styled(bytes, FormattedText::HTMLText), FormattedText::HTMLText};
    case Input::HTMLMisnestedBreaks:
        // Misnested at the start: the import reads it through a whole tree.
        return {QStringLiteral("<b><i>x</b>y</i>z") + repeatedTo(QStringLiteral("<br>"), bytes),
                FormattedText::HTMLText};
    }
    return {};
}

// The child's work: one import of the input asked for. Prints what the peak
// resident size grew by during the import, in kB, as PeakMemory::OfChild
// reads it; false when it cannot be measured.
bool importInChild(const PeakMemory::Request &request)
{
    const std::optional<Input> input = inputNamed(request.work);
    if (!input || request.count <= 0)
        return false;
    // Tables made on first use, and the code that imports, come in before
    // the reset.
    FormattedText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 A;}}\\'e9\\u233?x}"), FormattedText::RTFText);
    FormattedText(QStringLiteral("<b>&eacute;</b><br>"), FormattedText::HTMLText);
    const auto [text, format] = inputOf(*input, request.count);
    // Memory freed while the input was made would otherwise be reused at no
    // cost.
    malloc_trim(0);
    if (!resetPeakResident())
        return false;
    const qint64 before = PeakMemory::PeakKB();
    {
        const FormattedText imported(text, format);
        benchmark::DoNotOptimize(imported.StyleRuns.size());
    }
    const qint64 after = PeakMemory::PeakKB();
    if (before <= 0 || after <= 0)
        return false;
    std::printf("peak_kb=%lld\n", static_cast<long long>(after - before));
    return std::fflush(stdout) == 0;
}

std::map<std::string, double> &perInputByte()
{
    static std::map<std::string, double> figures;
    return figures;
}

void ImportPeak(benchmark::State &state, Input input)
{
    const qsizetype bytes = state.range(0);
    // The child makes the same input; it is made here for its size.
    const qsizetype inputBytes = inputOf(input, bytes).first.size();
    long long peak = -1;
    for (auto _ : state) {
        const PeakMemory::Figures figures = PeakMemory::OfChild(QLatin1String(nameOf(input).work), int(bytes));
        peak = figures.peakKB < 0 ? -1 : figures.peakKB * 1024;
    }
    if (peak < 0) {
        state.SkipWithError("the peak memory could not be measured");
        return;
    }
    const double ratio = double(peak) / double(inputBytes);
    state.counters["input_bytes"] = double(inputBytes);
    state.counters["peak_bytes"] = double(peak);
    state.counters["peak_per_input_byte"] = ratio;
    perInputByte()[std::string(nameOf(input).label) + ", " + std::to_string(bytes >> 20) + " MB"] = ratio;
}

BENCHMARK_CAPTURE(ImportPeak, rtf_empty_groups, Input::RTFEmptyGroups)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportPeak, rtf_prose, Input::RTFProse)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportPeak, rtf_styled, Input::RTFStyled)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportPeak, html_breaks, Input::HTMLBreaks)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportPeak, html_prose, Input::HTMLProse)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportPeak, html_styled, Input::HTMLStyled)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportPeak, html_misnested_breaks, Input::HTMLMisnestedBreaks)
    ->Arg(1 << 20)->Arg(4 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // No font database: the RTF reader's font lookups answer from an empty
    // list, so the first import does not pay for building one.
    General::SetFontCatalogue([] { return QStringList(); });
    if (const std::optional<PeakMemory::Request> request = PeakMemory::ChildRequest(argc, argv))
        return importInChild(*request) ? 0 : 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nBytes of peak memory per input byte (goal <= 20):\n");
    for (const auto &[name, ratio] : perInputByte())
        std::printf("  %-44s %8.1f\n", name.c_str(), ratio);
    return 0;
}
