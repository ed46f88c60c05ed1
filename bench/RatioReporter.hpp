#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pigmavel::bench {

// Prints the usual console table, then "name / baseline = ratio" for every pair registered
// with Compare(), both measured in this run (items per second).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void Compare(std::string name, std::string baseline);
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> itemsPerSecond_;
};

// The body of a benchmark program's main: runs the benchmarks the command line selects and
// prints each pair's ratio (name, baseline) after the table.
int RunWithRatios(int argc, char** argv,
                  std::initializer_list<std::pair<const char*, const char*>> ratios);

} // namespace pigmavel::bench
