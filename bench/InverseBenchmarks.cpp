#include "RatioReporter.hpp"

#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/nearest/NearestIndex.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

using pigmavel::TColor;

// Colours drawn (seeded) from inside or outside the reachable-colour table.
std::vector<TColor> Sample(bool reachable, std::size_t count) {
    const auto& table = pigmavel::gamut::ReachableColors();
    std::mt19937 rng(reachable ? 3u : 4u);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    std::vector<TColor> out;
    while (out.size() < count) {
        const TColor color = anyColor(rng);
        if (table.Contains(color) == reachable) {
            out.push_back(color);
        }
    }
    return out;
}

// Checks what it times: every answer's amounts give the bytes it reports, and exact answers
// give the asked colour.
bool Verified(benchmark::State& state, const std::vector<TColor>& colors) {
    for (const TColor color : colors) {
        const pigmavel::TRybAnswer answer = pigmavel::RgbColorToRyb(color);
        if (pigmavel::RybColorToRgb(answer.amounts.red, answer.amounts.yellow,
                                    answer.amounts.blue) != answer.color ||
            answer.exact != (answer.color == color)) {
            state.SkipWithError(("inconsistent answer for " + std::to_string(color)).c_str());
            return false;
        }
    }
    return true;
}

void ForwardConversion(benchmark::State& state) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> amounts(3 * 4096);
    for (double& a : amounts) {
        a = unit(rng);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t at = 3 * (i++ % 4096);
        benchmark::DoNotOptimize(
            pigmavel::RybColorToRgb(amounts[at], amounts[at + 1], amounts[at + 2]));
    }
    state.SetItemsProcessed(state.iterations());
}

void InverseReachable(benchmark::State& state) {
    static const std::vector<TColor> colors = Sample(true, 4096);
    if (!Verified(state, colors)) {
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pigmavel::RgbColorToRyb(colors[i++ % colors.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}

// A nearest answer as it must be: its colour has 3-decimal amounts that give it, and its
// distance is Little CMS's CIEDE2000 between the two colours.
bool NearestAnswerHolds(TColor color, const pigmavel::TRybAnswer& answer) {
    if (answer.exact) { // a colour at the gamut's edge that the table missed
        return answer.color == color &&
               pigmavel::RybColorToRgb(answer.amounts.red, answer.amounts.yellow,
                                       answer.amounts.blue) == color;
    }
    return answer.color != color &&
           pigmavel::RybColorToRgb(answer.amounts.red, answer.amounts.yellow,
                                   answer.amounts.blue) == answer.color &&
           pigmavel::detail::FindGridAmounts(answer.color, 3).has_value() &&
           answer.distance ==
               pigmavel::DeltaE2000(pigmavel::RgbToLab(color), pigmavel::RgbToLab(answer.color));
}

// The processor time of this thread: on a shared machine a colour's wall-clock time also
// holds the time other programs had the processor.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

// The nearest search over 2,000 colours drawn (seeded) from outside the reachable-colour
// table (50 for the build's smoke run), each timed on its own: the median and the worst in
// milliseconds of processor time (and of wall-clock time, which holds the machine's other load),
// and the throughput for the ratio. The index is built before the timing starts; every answer is
// checked after its timing.
void InverseUnreachable(benchmark::State& state) {
    const std::vector<TColor> colors = Sample(false, static_cast<std::size_t>(state.range(0)));
    static_cast<void>(pigmavel::detail::SharedNearestIndex());
    std::vector<double> millis(colors.size());
    std::vector<double> wallMillis(colors.size());
    pigmavel::detail::NearestIndex::Work worstWork;
    double worst = 0.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const double cpuStart = ThreadMilliseconds();
            const auto start = std::chrono::steady_clock::now();
            const pigmavel::TRybAnswer answer = pigmavel::RgbColorToRyb(colors[i]);
            const auto end = std::chrono::steady_clock::now();
            millis[i] = ThreadMilliseconds() - cpuStart;
            wallMillis[i] = std::chrono::duration<double, std::milli>(end - start).count();
            if (millis[i] > worst) {
                worst = millis[i];
                worstWork = pigmavel::detail::NearestIndex::LastWork();
            }
            state.PauseTiming();
            const bool holds = NearestAnswerHolds(colors[i], answer);
            state.ResumeTiming();
            if (!holds) {
                state.SkipWithError(("wrong answer for " + std::to_string(colors[i])).c_str());
                return;
            }
        }
    }
    std::sort(millis.begin(), millis.end());
    std::sort(wallMillis.begin(), wallMillis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["worst_ms"] = millis.back();
    state.counters["median_wall_ms"] = wallMillis[wallMillis.size() / 2];
    state.counters["worst_wall_ms"] = wallMillis.back();
    // What the slowest colour cost the search: smallest boxes opened, colours given a range.
    state.counters["worst_boxes"] = static_cast<double>(worstWork.boxes);
    state.counters["worst_colours"] = static_cast<double>(worstWork.colors);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(colors.size()));
}

// Building the nearest search's index: CIELAB for every reachable colour by the search's own
// formula and the bounds of its boxes (the tables are decoded once, before).
void NearestIndexBuild(benchmark::State& state) {
    static_cast<void>(pigmavel::gamut::ReachableColors());
    static_cast<void>(pigmavel::gamut::FinerOnlyColors());
    static_cast<void>(pigmavel::detail::SharedLabFormula());
    for (auto _ : state) {
        const pigmavel::detail::NearestIndex index;
        benchmark::DoNotOptimize(
            index.CandidateCount(pigmavel::detail::NearestIndex::Candidates::ThreeDecimals));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ForwardConversion);
BENCHMARK(InverseReachable);
BENCHMARK(InverseUnreachable)->Arg(50)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestIndexBuild)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return pigmavel::bench::RunWithRatios(
        argc, argv,
        {{"InverseReachable", "ForwardConversion"},
         {"InverseUnreachable/2000/iterations:1", "ForwardConversion"}},
        {{"InverseUnreachable/2000/iterations:1", "median_ms", "ForwardConversion"},
         {"InverseUnreachable/2000/iterations:1", "worst_ms", "ForwardConversion"},
         {"NearestIndexBuild/iterations:3", "", "ForwardConversion"}});
}
