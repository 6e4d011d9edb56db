#pragma once

// The benchmarks report ratios against a baseline measured in the same run.
// This reporter prints as usual and keeps, for every benchmark, the real time
// of one iteration in seconds: that of the last run, the fastest of its
// repetitions (--benchmark_repetitions), and the median when the runs are
// repeated. Each benchmark program picks the figure that suits it.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <map>
#include <string>

class TimeKeepingReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const std::string name = run.run_name.str();
            const double seconds = run.real_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_median[name] = seconds;
                continue;
            }
            m_last[name] = seconds;
            const auto fastest = m_fastest.find(name);
            if (fastest == m_fastest.end() || seconds < fastest->second)
                m_fastest[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 for a benchmark that did not run.
    double Last(const std::string &name) const { return find(m_last, name); }
    double Fastest(const std::string &name) const { return find(m_fastest, name); }
    // The median of the repetitions, or the one run when there was one.
    double Median(const std::string &name) const
    {
        const double median = find(m_median, name);
        return median > 0 ? median : Last(name);
    }

private:
    static double find(const std::map<std::string, double> &times, const std::string &name)
    {
        const auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> m_last;
    std::map<std::string, double> m_fastest;
    std::map<std::string, double> m_median;
};

// Runs the benchmarks named on the command line with the reporter; false
// when the command line holds arguments Google Benchmark does not know.
inline bool RunBenchmarks(int &argc, char **argv, TimeKeepingReporter &reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// Prints "<label>  <baseline / measured>x" from the last runs; nothing when
// either benchmark did not run.
inline void PrintRatio(const TimeKeepingReporter &reporter, const char *label, const std::string &baseline,
                       const std::string &measured)
{
    const double b = reporter.Last(baseline);
    const double m = reporter.Last(measured);
    if (b <= 0 || m <= 0)
        return;
    std::printf("%-62s %10.1fx\n", label, b / m);
}

// Widget benchmarks draw offscreen unless another platform is asked for.
inline void UseOffscreenPlatformUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
