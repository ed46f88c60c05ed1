#include "RatioReporter.hpp"

#include <cstdio>

namespace pigmavel::bench {

void RatioReporter::Compare(std::string name, std::string baseline) {
    pairs_.emplace_back(std::move(name), std::move(baseline));
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        const auto items = run.counters.find("items_per_second");
        if (items != run.counters.end()) {
            itemsPerSecond_[run.benchmark_name()] = items->second.value;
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
        if (a == itemsPerSecond_.end() || b == itemsPerSecond_.end() || b->second == 0) {
            continue;
        }
        std::printf("  %-38s / %-28s = %.3g\n", name.c_str(), baseline.c_str(),
                    a->second / b->second);
    }
}

int RunWithRatios(int argc, char** argv,
                  std::initializer_list<std::pair<const char*, const char*>> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    for (const auto& [name, baseline] : ratios) {
        reporter.Compare(name, baseline);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace pigmavel::bench
