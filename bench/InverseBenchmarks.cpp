#include "RatioReporter.hpp"

#include "color/ColorCube.hpp"
#include "inverse/NearestReachable.hpp"
#include "inverse/RgbToRyb.hpp"
#include "inverse/gamut/ReachableTable.hpp"

#include <benchmark/benchmark.h>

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
        if (pigmavel::RybColorToRgb(answer.Red, answer.Yellow, answer.Blue) != answer.Color ||
            answer.Exact != (answer.Color == color)) {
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

// The nearest search; its index is built by the check before the timing starts.
void InverseUnreachable(benchmark::State& state) {
    static const std::vector<TColor> colors = Sample(false, 64);
    if (!Verified(state, colors)) {
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pigmavel::RgbColorToRyb(colors[i++ % colors.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}

// Building the nearest search's index: decoding nothing (the table is decoded once), CIELAB
// for every reachable colour and the bounds of its boxes.
void NearestIndexBuild(benchmark::State& state) {
    static_cast<void>(pigmavel::gamut::ReachableColors());
    for (auto _ : state) {
        const pigmavel::detail::NearestReachableIndex index;
        benchmark::DoNotOptimize(index.CandidateCount());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ForwardConversion);
BENCHMARK(InverseReachable);
BENCHMARK(InverseUnreachable)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestIndexBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return pigmavel::bench::RunWithRatios(
        argc, argv,
        {{"InverseReachable", "ForwardConversion"}, {"InverseUnreachable", "ForwardConversion"}});
}
