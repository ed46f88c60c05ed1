#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pigmavel::bench {

// Prints the usual console table, then "name / baseline = ratio" for every pair registered
// with Compare(), both measured in this run (items per second), and for every time registered
// with CompareTime() how many of the baseline's items fit in it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void Compare(std::string name, std::string baseline);
    // `counter`: a counter of `name` in milliseconds, or "" for its time per iteration.
    void CompareTime(std::string name, std::string counter, std::string baseline);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Time {
        std::string name, counter, baseline;
    };
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::vector<Time> times_;
    std::map<std::string, double> itemsPerSecond_;
    std::map<std::string, double> milliseconds_; // "name/counter" or "name/" per iteration
};

// The body of a benchmark program's main: runs the benchmarks the command line selects and
// prints each pair's ratio (name, baseline) after the table.
struct TimeRatio {
    const char* name;
    const char* counter;
    const char* baseline;
};
int RunWithRatios(int argc, char** argv,
                  std::initializer_list<std::pair<const char*, const char*>> ratios,
                  std::initializer_list<TimeRatio> times = {});

} // namespace pigmavel::bench
