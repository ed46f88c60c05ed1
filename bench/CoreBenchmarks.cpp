/*
 * Times colour conversion, one call at a time and in batches, and text-to-number parsing, each
 * beside a simpler baseline. A benchmark and its baseline read the same inputs, from seeded
 * generators or fixed texts. The checked loops compare each result with one computed before
 * timing, add up the mismatches and turn a nonzero count into a benchmark error. The registrations
 * near the end fix the benchmark names, and main pairs those names so that RunWithRatios can print
 * ratios after the run.
 */
#include "RatioReporter.hpp"

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"
#include "color/CubeCorners.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using pigmavel::TColor;

using pigmavel::RybAmounts;

// Built on the first call and kept for the life of the program. Callers take the reference before
// their timed loop, so none of them times the generation.
const std::vector<RybAmounts>& CubeAmounts() {
    static const std::vector<RybAmounts> amounts = [] {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<RybAmounts> out(4096);
        for (auto& a : out) {
            a = {unit(rng), unit(rng), unit(rng)};
        }
        return out;
    }();
    return amounts;
}

// The same cube in plain double arithmetic: no narrowing, no float roundings, no range checks,
// no environment switch. The bytes differ from the exact model for some inputs.
TColor NaiveRybColorToRgb(double r, double y, double b) {
    using pigmavel::detail::kCorner;
    // The weight t * t * (3 - 2 * t) is flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625,
    // while t = 0.5 gives 0.5.
    const auto lerp = [](double t, double a, double c) {
        return a + t * t * (3 - 2 * t) * (c - a);
    };
    std::uint8_t bytes[3];
    for (std::size_t ch = 0; ch < 3; ++ch) {
        // Blends along blue for one pair of red and yellow corners. Each channel takes four of
        // these, then two blends along yellow and one along red, seven in all over the cube's
        // eight corners.
        const auto along = [&](int ri, int yi) {
            return lerp(b, kCorner[ri][yi][0][ch], kCorner[ri][yi][1][ch]);
        };
        const double f0 = lerp(y, along(0, 0), along(0, 1));
        const double f1 = lerp(y, along(1, 0), along(1, 1));
        // In the default rounding mode nearbyint takes halves to the even neighbour: a blend of
        // exactly 0.5 gives 127.5 and becomes 128, while 126.5 would become 126.
        const auto byte = static_cast<long long>(std::nearbyint(lerp(r, f0, f1) * 255));
        bytes[ch] = static_cast<std::uint8_t>(static_cast<unsigned long long>(byte));
    }
    return pigmavel::MakeColor(bytes[0], bytes[1], bytes[2]);
}

// What the caller leaves in the floating-point unit. Any earlier long double operation leaves
// the x87 inexact flag set, and a call must cost the same either way.
enum class CallerState { Default, X87InexactSet };

void EnterCallerState(CallerState state) {
#if defined(__x86_64__) || defined(__i386__)
    if (state == CallerState::X87InexactSet) {
        // volatile makes the division happen at run time instead of being folded into a constant.
        // One third has no finite binary form, so the quotient is rounded and the inexact flag is
        // raised, and it stays raised until something clears it.
        volatile long double third = 1.0L;
        third = third / 3.0L;
    }
#else
    (void)state;
#endif
}

// One call per colour, each checked against the batch's colour in the timed loop.
void RybColorToRgbExact(benchmark::State& state, CallerState caller) {
    const auto& amounts = CubeAmounts();
    std::vector<TColor> expected(amounts.size());
    std::vector<pigmavel::ColorError> errors(amounts.size());
    pigmavel::RybColorsToRgb(amounts, expected, errors);
    // Comes after the batch that fills expected, so that the set-up's own arithmetic cannot change
    // the state the loop starts in.
    EnterCallerState(caller);
    std::size_t i = 0;
    std::size_t differ = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % amounts.size();
        const RybAmounts& a = amounts[k];
        // Adding the comparison's 0 or 1 uses the result, so the call cannot be dropped as unused.
        // The comparison is part of the measured time.
        differ += pigmavel::RybColorToRgb(a.red, a.yellow, a.blue) != expected[k];
    }
    if (differ != 0) {
        state.SkipWithError("RybColorToRgb differs from the batch");
    }
    state.SetItemsProcessed(state.iterations());
}

// Amounts as painters type them, in the cube: `decimals` decimals (1 to 3), or for 0 one of
// 0, 0.5 and 1. Such amounts make blends land exactly on halfway points between floats and on
// zeros, where the double run alone cannot tell; the arithmetic is often exact there.
const std::vector<RybAmounts>& GridAmounts(std::int64_t decimals) {
    // One slot for each number of decimals, filled on first use. The number is the index itself,
    // so callers must stay within 0 to 3, as the registrations do.
    static std::vector<RybAmounts> grids[4];
    std::vector<RybAmounts>& amounts = grids[decimals];
    if (amounts.empty()) {
        std::mt19937_64 rng(8 + static_cast<std::uint64_t>(decimals));
        const std::uint64_t steps = decimals == 0   ? 2
                                    : decimals == 1 ? 10
                                    : decimals == 2 ? 100
                                                    : 1000;
        const auto draw = [&] {
            // The remainder runs from 0 to steps inclusive, so both 0 and 1 can be drawn. With one
            // decimal, steps is 10 and a remainder of 3 gives 3 / 10, the same double as a typed
            // 0.3.
            return static_cast<double>(rng() % (steps + 1)) / static_cast<double>(steps);
        };
        amounts.resize(4096);
        for (auto& a : amounts) {
            a = {draw(), draw(), draw()};
        }
    }
    return amounts;
}

// One call per colour on a grid, each checked against the steps with the 64-bit significand.
void RybColorToRgbGrid(benchmark::State& state) {
    const auto& amounts = GridAmounts(state.range(0));
    std::vector<TColor> expected(amounts.size());
    for (std::size_t k = 0; k < amounts.size(); ++k) {
        // Computed ahead of the loop through a different entry point from the timed one, so the
        // check compares two functions and its cost stays out of the timing.
        expected[k] = pigmavel::detail::RybColorToRgbStepByStep(amounts[k].red, amounts[k].yellow,
                                                                amounts[k].blue);
    }
    std::size_t i = 0;
    std::size_t differ = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % amounts.size();
        const RybAmounts& a = amounts[k];
        differ += pigmavel::RybColorToRgb(a.red, a.yellow, a.blue) != expected[k];
    }
    if (differ != 0) {
        state.SkipWithError("RybColorToRgb differs from the steps");
    }
    state.SetItemsProcessed(state.iterations());
}

// Batches of 1,024 colours on a grid, checked the same way.
void RybColorsToRgbGrid(benchmark::State& state) {
    const auto& amounts = GridAmounts(state.range(0));
    constexpr std::size_t kSize = 1024;
    std::vector<TColor> expected(amounts.size());
    for (std::size_t k = 0; k < amounts.size(); ++k) {
        expected[k] = pigmavel::detail::RybColorToRgbStepByStep(amounts[k].red, amounts[k].yellow,
                                                                amounts[k].blue);
    }
    std::vector<TColor> colors(kSize);
    std::vector<pigmavel::ColorError> errors(kSize);
    std::size_t start = 0;
    std::size_t differ = 0;
    for (auto _ : state) {
        const std::span<const RybAmounts> batch(amounts.data() + start, kSize);
        // A nonzero return counts as a difference too: the benchmark passes only if every batch
        // returns zero and matches its slice of expected.
        differ += pigmavel::RybColorsToRgb(batch, colors, errors);
        differ += !std::equal(colors.begin(), colors.end(),
                              expected.begin() + static_cast<std::ptrdiff_t>(start));
        // Steps through 0, 1024, 2048 and 3072, then returns to 0 because 3072 + 2048 exceeds
        // 4096, so the span above always ends inside the amounts.
        start = start + 2 * kSize <= amounts.size() ? start + kSize : 0;
    }
    if (differ != 0) {
        state.SkipWithError("RybColorsToRgb differs from the steps");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSize));
}

// The naive double conversion on the same grid.
void RybColorToRgbNaiveGrid(benchmark::State& state) {
    const auto& amounts = GridAmounts(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const RybAmounts& a = amounts[i++ % amounts.size()];
        benchmark::DoNotOptimize(NaiveRybColorToRgb(a.red, a.yellow, a.blue));
    }
    state.SetItemsProcessed(state.iterations());
}

// Batches of state.range(0) colours, each checked against one call per colour in the timed
// loop; items are colours.
void RybColorsToRgbBatch(benchmark::State& state, CallerState caller) {
    const auto& amounts = CubeAmounts();
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<TColor> expected(amounts.size());
    for (std::size_t k = 0; k < amounts.size(); ++k) {
        // The reverse of RybColorToRgbExact: there the batch supplies the expected colours, here
        // the single calls do.
        expected[k] = pigmavel::RybColorToRgb(amounts[k].red, amounts[k].yellow, amounts[k].blue);
    }
    std::vector<TColor> colors(size);
    std::vector<pigmavel::ColorError> errors(size);
    EnterCallerState(caller);
    std::size_t start = 0;
    std::size_t differ = 0;
    for (auto _ : state) {
        const std::span<const RybAmounts> batch(amounts.data() + start, size);
        differ += pigmavel::RybColorsToRgb(batch, colors, errors);
        differ += !std::equal(colors.begin(), colors.end(),
                              expected.begin() + static_cast<std::ptrdiff_t>(start));
        // With a size of 64 the last start is 4032, since 4032 + 128 exceeds 4096. The size itself
        // must not exceed 4096, or even the first batch would run past the amounts.
        start = start + 2 * size <= amounts.size() ? start + size : 0;
    }
    if (differ != 0) {
        state.SkipWithError("RybColorsToRgb differs from one call per colour");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baseline for the conversions over the whole cube. Before timing, it counts how many of the
// 4,096 colours come out different from RybColorToRgb, and publishes that as a counter instead of
// an error because differences are expected here.
void RybColorToRgbNaiveDouble(benchmark::State& state) {
    const auto& amounts = CubeAmounts();
    std::size_t differ = 0;
    for (const RybAmounts& a : amounts) {
        differ += NaiveRybColorToRgb(a.red, a.yellow, a.blue) !=
                  pigmavel::RybColorToRgb(a.red, a.yellow, a.blue);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const RybAmounts& a = amounts[i++ % amounts.size()];
        benchmark::DoNotOptimize(NaiveRybColorToRgb(a.red, a.yellow, a.blue));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_differ_per_4096"] = static_cast<double>(differ);
}

// Typed amounts: at most five decimals, between 0 and 10.
const std::vector<std::string>& OrdinaryTexts() {
    static const std::vector<std::string> texts = [] {
        std::mt19937_64 rng(11);
        std::vector<std::string> out;
        for (int i = 0; i < 4096; ++i) {
            char buffer[32];
            // Drawn in its own statement, before the value: two draws in one argument list would
            // have no fixed order, and the texts could change between compilers.
            const int decimals = static_cast<int>(rng() % 6);
            // Integers below a million over 100,000 give 0 to 9.99999. Printing rounds to the
            // chosen decimals, so 1.23456 with two becomes 1.23 and 9.99999 with none becomes 10.
            // The longest text has seven characters, which the buffer holds with room to spare.
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals,
                          static_cast<double>(rng() % 1'000'000) / 100'000.0);
            out.emplace_back(buffer);
        }
        return out;
    }();
    return texts;
}

// The parsed doubles against from_chars' in the timed loop itself.
void TextToFloatOrdinary(benchmark::State& state, CallerState caller) {
    const auto& texts = OrdinaryTexts();
    std::vector<double> expected(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        std::from_chars(texts[k].data(), texts[k].data() + texts[k].size(), expected[k]);
    }
    EnterCallerState(caller);
    std::size_t i = 0;
    std::size_t differ = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % texts.size();
        const double value = pigmavel::TextToFloat(texts[k]);
        differ += value != expected[k];
    }
    if (differ != 0) {
        state.SkipWithError("TextToFloat differs from from_chars");
    }
    state.SetItemsProcessed(state.iterations());
}

// The baseline for TextToFloatOrdinary with the roles swapped: TextToFloat supplies the expected
// doubles and from_chars is timed. Both loops pay for the same comparison.
void FromCharsOrdinary(benchmark::State& state) {
    const auto& texts = OrdinaryTexts();
    std::vector<double> expected(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        expected[k] = pigmavel::TextToFloat(texts[k]);
    }
    std::size_t i = 0;
    std::size_t differ = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % texts.size();
        const std::string& text = texts[k];
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        differ += value != expected[k];
    }
    if (differ != 0) {
        state.SkipWithError("from_chars differs from TextToFloat");
    }
    state.SetItemsProcessed(state.iterations());
}

// Ten megabytes: digits (rejected, the message repeats them), zeros (accepted as 0), and zeros
// before "1.5" (accepted as 1.5). One text is one item.
std::string TenMegabyteText(std::int64_t kind) {
    constexpr std::size_t kSize = 10 * 1024 * 1024;
    if (kind == 2) {
        // Three zeros fewer make room for the three characters of 1.5, so all the kinds have the
        // same length.
        return std::string(kSize - 3, '0') + "1.5";
    }
    return std::string(kSize, kind == 0 ? '7' : '0');
}

// Parses the whole text once per iteration. The text of sevens ends in EConvertError, so for that
// kind the time includes throwing and catching.
void TextToFloatTenMegabytes(benchmark::State& state) {
    const std::string text = TenMegabyteText(state.range(0));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(pigmavel::TextToFloat(text));
        } catch (const pigmavel::EConvertError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

// The baseline for the same texts: from_chars reads them too (the digits overflow).
void FromCharsTenMegabytes(benchmark::State& state) {
    const std::string text = TenMegabyteText(state.range(0));
    for (auto _ : state) {
        double value = 0;
        benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

// The captured label becomes part of the name, as in RybColorToRgbExact/default, and an Arg adds a
// further part such as /1024. The pairs in main must repeat these names exactly.
BENCHMARK_CAPTURE(RybColorToRgbExact, default, CallerState::Default);
BENCHMARK_CAPTURE(RybColorToRgbExact, x87_inexact_set, CallerState::X87InexactSet);
BENCHMARK_CAPTURE(RybColorsToRgbBatch, default, CallerState::Default)->Arg(1024)->Arg(64);
BENCHMARK_CAPTURE(RybColorsToRgbBatch, x87_inexact_set, CallerState::X87InexactSet)->Arg(1024);
BENCHMARK(RybColorToRgbGrid)->Arg(3)->Arg(2)->Arg(1)->Arg(0);
BENCHMARK(RybColorsToRgbGrid)->Arg(3)->Arg(2)->Arg(1)->Arg(0);
BENCHMARK(RybColorToRgbNaiveGrid)->Arg(3)->Arg(2)->Arg(1)->Arg(0);
BENCHMARK(RybColorToRgbNaiveDouble);
BENCHMARK_CAPTURE(TextToFloatOrdinary, default, CallerState::Default);
BENCHMARK_CAPTURE(TextToFloatOrdinary, x87_inexact_set, CallerState::X87InexactSet);
BENCHMARK(FromCharsOrdinary);
BENCHMARK(TextToFloatTenMegabytes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(FromCharsTenMegabytes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A pair divides the first name's items per second by the second's, so a value above 1 means
    // the first is faster. A name that matches no finished run drops its line without a message.
    // In the second list the empty counter selects the time per iteration.
    return pigmavel::bench::RunWithRatios(
        argc, argv,
        {{"RybColorToRgbExact/default", "RybColorToRgbNaiveDouble"},
         {"RybColorToRgbExact/x87_inexact_set", "RybColorToRgbNaiveDouble"},
         {"RybColorsToRgbBatch/default/1024", "RybColorToRgbNaiveDouble"},
         {"RybColorsToRgbBatch/default/64", "RybColorToRgbNaiveDouble"},
         {"RybColorsToRgbBatch/x87_inexact_set/1024", "RybColorToRgbNaiveDouble"},
         {"RybColorToRgbGrid/3", "RybColorToRgbNaiveGrid/3"},
         {"RybColorToRgbGrid/2", "RybColorToRgbNaiveGrid/2"},
         {"RybColorToRgbGrid/1", "RybColorToRgbNaiveGrid/1"},
         {"RybColorToRgbGrid/0", "RybColorToRgbNaiveGrid/0"},
         {"RybColorsToRgbGrid/3", "RybColorToRgbNaiveGrid/3"},
         {"RybColorsToRgbGrid/2", "RybColorToRgbNaiveGrid/2"},
         {"RybColorsToRgbGrid/1", "RybColorToRgbNaiveGrid/1"},
         {"RybColorsToRgbGrid/0", "RybColorToRgbNaiveGrid/0"},
         {"TextToFloatOrdinary/default", "FromCharsOrdinary"},
         {"TextToFloatOrdinary/x87_inexact_set", "FromCharsOrdinary"}},
        // Times, as multiples of from_chars' time on the same ten megabytes.
        {{"TextToFloatTenMegabytes/0", "", "FromCharsTenMegabytes/0"},
         {"TextToFloatTenMegabytes/1", "", "FromCharsTenMegabytes/1"},
         {"TextToFloatTenMegabytes/2", "", "FromCharsTenMegabytes/2"}});
}
