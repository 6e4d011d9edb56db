// Memory of the RTF and HTML imports: the peak memory one import of styled
// text takes above what the process held before it, against the size of its
// input, for inputs of 1 MB and 4 MB: RTF of empty groups "{}", HTML of line
// breaks "<br>", and ordinary text (plain prose, and styled text as the
// program's own RTF and HTML writers write it); and line breaks after
// misnested markup, which the HTML import cannot hand on in the order read.
//
// Each import runs in a forked child: the child gives the memory its parent
// freed back to the system, resets its peak resident size (5 written to
// /proc/self/clear_refs), imports, and reports VmHWM minus the resident size
// it started from. The input is made before the fork, so it is not counted.
// The kernel's resident counts may lag by a few hundred kilobytes.
//
// Run by hand: ./bench_importmemory. The bytes of peak per input byte are
// printed after the table (goal: at most 20 for every input).

#include "common/FormattedText.h"
#include "common/General.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// VmHWM of this process in bytes; -1 when it cannot be read.
long long peakResidentBytes()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kilobytes = std::atoll(line + 6);
            break;
        }
    }
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

bool resetPeakResident()
{
    FILE *refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

// The peak memory of one import of the text, in a child process; -1 when it
// could not be measured.
long long importPeak(const QString &text, int format)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return -1;
    }
    if (child == 0) {
        close(channel[0]);
        long long increase = -1;
        // Memory the parent freed would otherwise be reused at no cost.
        malloc_trim(0);
        if (resetPeakResident()) {
            const long long before = peakResidentBytes();
            {
                const FormattedText imported(text, format);
                benchmark::DoNotOptimize(imported.StyleRuns.size());
            }
            const long long after = peakResidentBytes();
            if (before >= 0 && after >= 0)
                increase = after - before;
        }
        const ssize_t written = write(channel[1], &increase, sizeof increase);
        _exit(written == sizeof increase ? 0 : 1);
    }
    close(channel[1]);
    long long increase = -1;
    if (read(channel[0], &increase, sizeof increase) != sizeof increase)
        increase = -1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? increase : -1;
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

std::map<std::string, double> &perInputByte()
{
    static std::map<std::string, double> figures;
    return figures;
}

void ImportPeak(benchmark::State &state, Input input)
{
    const qsizetype bytes = state.range(0);
    QString text;
    int format = FormattedText::RTFText;
    switch (input) {
    case Input::RTFEmptyGroups:
        text = repeatedTo(QStringLiteral("{}"), bytes);
        break;
    case Input::RTFProse:
        text = prose(bytes, QStringLiteral("\\par "));
        break;
    case Input::RTFStyled:
        text = styled(bytes, FormattedText::RTFText);
        break;
    case Input::HTMLBreaks:
        text = repeatedTo(QStringLiteral("<br>"), bytes);
        format = FormattedText::HTMLText;
        break;
    case Input::HTMLProse:
        text = prose(bytes, QStringLiteral("<br>"));
        format = FormattedText::HTMLText;
        break;
    case Input::HTMLStyled:
        text = styled(bytes, FormattedText::HTMLText);
        format = FormattedText::HTMLText;
        break;
    case Input::HTMLMisnestedBreaks:
        // Misnested at the start: the import reads it through a whole tree.
        text = QStringLiteral("<b><i>x</b>y</i>z") + repeatedTo(QStringLiteral("<br>"), bytes);
        format = FormattedText::HTMLText;
        break;
    }
    long long peak = -1;
    for (auto _ : state)
        peak = importPeak(text, format);
    if (peak < 0) {
        state.SkipWithError("the peak memory could not be measured");
        return;
    }
    const double ratio = double(peak) / double(text.size());
    state.counters["input_bytes"] = double(text.size());
    state.counters["peak_bytes"] = double(peak);
    state.counters["peak_per_input_byte"] = ratio;
    static const char *const names[] = {"RTF {}", "RTF prose", "RTF styled text",
                                        "HTML <br>", "HTML prose", "HTML styled text",
                                        "HTML <br> after misnesting"};
    perInputByte()[std::string(names[int(input)]) + ", " + std::to_string(bytes >> 20) + " MB"] = ratio;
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
    // Tables made on first use are made here, before any child.
    FormattedText(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 A;}}\\'e9\\u233?x}"), FormattedText::RTFText);
    FormattedText(QStringLiteral("<b>&eacute;</b><br>"), FormattedText::HTMLText);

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
