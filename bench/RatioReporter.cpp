/*
 * Gathers figures from finished runs and, once all are over, prints how the benchmarks compare.
 * Compare and CompareTime queue the names, ReportRuns fills two maps keyed by benchmark name, and
 * Finalize looks the queued names up in them. RunWithRatios queues everything before it starts the
 * run, since Finalize is called at its end.
 */
#include "RatioReporter.hpp"

#include <cstdio>

namespace pigmavel::bench {

void RatioReporter::Compare(std::string name, std::string baseline) {
    pairs_.emplace_back(std::move(name), std::move(baseline));
}

void RatioReporter::CompareTime(std::string name, std::string counter, std::string baseline) {
    times_.push_back(Time{std::move(name), std::move(counter), std::move(baseline)});
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        const auto items = run.counters.find("items_per_second");
        if (items != run.counters.end()) {
            itemsPerSecond_[run.benchmark_name()] = items->second.value;
        }
        for (const auto& [counter, value] : run.counters) {
            // Every counter is stored whatever its unit, so CompareTime must be given one that is
            // in milliseconds.
            milliseconds_[run.benchmark_name() + "/" + counter] = value.value;
        }
        // The accumulated time is in seconds over all iterations: 0.5 s over 100 gives 5 ms. The
        // key ends in a bare slash, which is what Finalize builds from an empty counter.
        if (run.iterations > 0) {
            milliseconds_[run.benchmark_name() + "/"] =
                1e3 * run.real_accumulated_time / static_cast<double>(run.iterations);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\nThroughput ratios, same run:\n");
    for (const auto& [name, baseline] : pairs_) {
        const auto a = itemsPerSecond_.find(name);
        const auto b = itemsPerSecond_.find(baseline);
        // A benchmark the command line left out has no entry, so its line is skipped.
        if (a == itemsPerSecond_.end() || b == itemsPerSecond_.end() || b->second == 0) {
            continue;
        }
        std::printf("  %-38s / %-28s = %.3g\n", name.c_str(), baseline.c_str(),
                    a->second / b->second);
    }
    for (const Time& time : times_) {
        const auto a = milliseconds_.find(time.name + "/" + time.counter);
        const auto b = itemsPerSecond_.find(time.baseline);
        if (a == milliseconds_.end() || b == itemsPerSecond_.end()) {
            continue;
        }
        const std::string what = time.name + (time.counter.empty() ? "" : " " + time.counter);
        // Milliseconds become seconds, then items: 2 ms at 1,000,000 items per second is 2000
        // items.
        std::printf("  %-40s = %.3g x %s\n", what.c_str(), 1e-3 * a->second * b->second,
                    time.baseline.c_str());
    }
}

int RunWithRatios(int argc, char** argv,
                  std::initializer_list<std::pair<const char*, const char*>> ratios,
                  std::initializer_list<TimeRatio> times) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    for (const auto& [name, baseline] : ratios) {
        reporter.Compare(name, baseline);
    }
    for (const TimeRatio& time : times) {
        reporter.CompareTime(time.name, time.counter, time.baseline);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace pigmavel::bench
