// Reading RTF: importing a generated document as styled text (format code 2)
// against `unrtf --text` converting the same file, timed as a process; and
// 100 KB against 1 MB to show the cost grows linearly, for a flat document
// and for one whose text lies 200 groups deep.
//
// Run by hand: ./bench_rtf --benchmark_repetitions=5. The unrtf benchmark is
// skipped when unrtf is not installed (scripts/install-deps installs it).
// The ratios are printed after the table.

#include "common/FormattedText.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchTimes.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kNestedDepth = 200;

// A document of about `bytes` bytes as word processors write them: font and
// colour tables, then paragraphs of words with bold and italic groups,
// colour changes, escaped accents, Cyrillic in a font of its own, Unicode
// escapes with their fallback, tabs and paragraph marks. Nested, the body
// lies inside kNestedDepth groups.
QByteArray document(qsizetype bytes, bool nested)
{
    QRandomGenerator random(20240917);
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                   "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}"
                   "{\\f2\\fnil\\fcharset204 Cyrillic;}}\r\n"
                   "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
                   "{\\*\\generator bench_rtf;}\\pard\\plain\\f0\\fs24 ");
    for (int i = 0; nested && i < kNestedDepth; ++i)
        rtf += "{\\f0 ";
    QByteArray closing(nested ? kNestedDepth : 0, '}');
    closing += "}";

    const char *const words[] = {"the", "quiz", "student", "answer", "teacher", "results", "question",
                                 "time", "score", "window", "file", "text"};
    int inParagraph = 0;
    while (rtf.size() + closing.size() < bytes) {
        const char *word = words[random.bounded(int(std::size(words)))];
        switch (random.bounded(24)) {
        case 0:
            rtf += "{\\b " + QByteArray(word) + "}";
            break;
        case 1:
            rtf += "\\i " + QByteArray(word) + "\\i0";
            break;
        case 2:
            rtf += "\\cf1 " + QByteArray(word) + "\\cf0";
            break;
        case 3:
            rtf += "caf\\'e9";
            break;
        case 4:
            rtf += "{\\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}";
            break;
        case 5:
            rtf += "\\u1046?\\u1080?";
            break;
        case 6:
            rtf += "\\tab";
            break;
        default:
            rtf += word;
            break;
        }
        rtf += ' ';
        if (++inParagraph == 60) {
            rtf += "\\par\r\n";
            inParagraph = 0;
        }
    }
    return rtf + closing;
}

// The generated documents, written once to files both readers open.
class Documents
{
public:
    QString path(qsizetype bytes, bool nested)
    {
        const std::string key = std::to_string(bytes) + (nested ? "n" : "f");
        auto it = m_paths.find(key);
        if (it != m_paths.end())
            return it->second;
        const QString path = m_dir.filePath(QString::fromStdString(key) + QStringLiteral(".rtf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document(bytes, nested)) < 0)
            return QString();
        return m_paths.emplace(key, path).first->second;
    }

private:
    QTemporaryDir m_dir;
    std::map<std::string, QString> m_paths;
};

Documents &documents()
{
    static Documents all;
    return all;
}

// The file read and imported, as a caller with an RTF file would.
void import(benchmark::State &state, bool nested)
{
    const QString path = documents().path(state.range(0), nested);
    qsizetype runs = 0;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the generated document");
            return;
        }
        const FormattedText text(QString::fromLatin1(file.readAll()), FormattedText::RTFText);
        runs = text.StyleRuns.size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ImportRtf(benchmark::State &state)
{
    import(state, false);
}

void ImportNestedRtf(benchmark::State &state)
{
    import(state, true);
}

void UnrtfText(benchmark::State &state)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    const QString path = documents().path(state.range(0), false);
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(unrtf, {QStringLiteral("--text"), path});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("unrtf failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(ImportRtf)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportNestedRtf)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UnrtfText)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    // The fastest of the repetitions, the least disturbed by other work.
    auto time = [&](const char *name) { return reporter.Fastest(name); };
    const double flat1m = time("ImportRtf/1000000/real_time");
    const double flat100k = time("ImportRtf/100000/real_time");
    const double nested1m = time("ImportNestedRtf/1000000/real_time");
    const double nested100k = time("ImportNestedRtf/100000/real_time");
    const double unrtf = time("UnrtfText/1000000/real_time");
    if (unrtf > 0 && flat1m > 0)
        std::printf("unrtf --text / ImportRtf, 1 MB (above 1 is faster): %.1fx\n", unrtf / flat1m);
    if (flat1m > 0 && flat100k > 0)
        std::printf("ImportRtf 1 MB / 100 KB: %.2fx\n", flat1m / flat100k);
    if (nested1m > 0 && nested100k > 0)
        std::printf("ImportNestedRtf (%d deep) 1 MB / 100 KB: %.2fx\n", kNestedDepth, nested1m / nested100k);
    if (nested1m > 0 && flat1m > 0)
        std::printf("ImportNestedRtf / ImportRtf, 1 MB: %.2fx\n", nested1m / flat1m);
    return 0;
}
