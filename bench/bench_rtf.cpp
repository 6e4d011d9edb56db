// Reading RTF: importing a generated document as styled text (format code 2)
// against `unrtf --text` converting the same file, timed as a process; and
// 100 KB against 1 MB to show the cost grows linearly, for a flat document
// and for one whose text lies 200 groups deep.
//
// The times are processor times (user and system), of this thread for the
// import and of the child process for unrtf, so that other work on a busy
// machine does not enter the ratios; the wall-clock time of each is shown
// beside it as a counter.
//
// Run by hand: ./bench_rtf --benchmark_repetitions=5. The unrtf benchmark is
// skipped when unrtf is not installed (scripts/install-deps installs it).
// The ratios are printed after the table.

#include "common/FormattedText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchTimes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <string>

extern char **environ;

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

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// The file read and imported, as a caller with an RTF file would.
void import(benchmark::State &state, bool nested)
{
    const QString path = documents().path(state.range(0), nested);
    qsizetype runs = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double start = threadSeconds();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the generated document");
            return;
        }
        const FormattedText text(QString::fromLatin1(file.readAll()), FormattedText::RTFText);
        runs = text.StyleRuns.size();
        benchmark::DoNotOptimize(runs);
        state.SetIterationTime(threadSeconds() - start);
        wall += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["runs"] = double(runs);
    state.counters["wall_ms"] = wall / double(state.iterations());
}

void ImportRtf(benchmark::State &state)
{
    import(state, false);
}

void ImportNestedRtf(benchmark::State &state)
{
    import(state, true);
}

// unrtf run as a process, its output thrown away.
void UnrtfText(benchmark::State &state)
{
    const QByteArray unrtf = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("unrtf")));
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    const QByteArray path = QFile::encodeName(documents().path(state.range(0), false));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char text[] = "--text";
    char *argv[] = {const_cast<char *>(unrtf.constData()), text, const_cast<char *>(path.constData()), nullptr};
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        pid_t child = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0
            || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("unrtf failed");
            break;
        }
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        wall += double(clock.nsecsElapsed()) / 1e6;
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["wall_ms"] = state.iterations() > 0 ? wall / double(state.iterations()) : 0.0;
}

BENCHMARK(ImportRtf)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ImportNestedRtf)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(UnrtfText)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TimeKeepingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter))
        return 1;

    // The fastest of the repetitions, the least disturbed by other work.
    auto time = [&](const char *name) { return reporter.Fastest(name); };
    const double flat1m = time("ImportRtf/1000000/manual_time");
    const double flat100k = time("ImportRtf/100000/manual_time");
    const double nested1m = time("ImportNestedRtf/1000000/manual_time");
    const double nested100k = time("ImportNestedRtf/100000/manual_time");
    const double unrtf = time("UnrtfText/1000000/manual_time");
    std::printf("Processor times:\n");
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
