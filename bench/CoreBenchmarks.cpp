#include "RatioReporter.hpp"

#include "color/ColorCube.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using pigmavel::TColor;

struct Amounts {
    double red, yellow, blue;
};

const std::vector<Amounts>& CubeAmounts() {
    static const std::vector<Amounts> amounts = [] {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<Amounts> out(4096);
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
    static constexpr double kCorner[8][3] = {
        {1, 1, 1}, {0.163, 0.373, 0.6}, {1, 1, 0},   {0, 0.66, 0.2},
        {1, 0, 0}, {0.5, 0, 0.5},       {1, 0.5, 0}, {0.2, 0.094, 0},
    };
    const auto lerp = [](double t, double a, double c) {
        return a + t * t * (3 - 2 * t) * (c - a);
    };
    TColor color = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const double f0 = lerp(y, lerp(b, kCorner[0][ch], kCorner[1][ch]),
                               lerp(b, kCorner[2][ch], kCorner[3][ch]));
        const double f1 = lerp(y, lerp(b, kCorner[4][ch], kCorner[5][ch]),
                               lerp(b, kCorner[6][ch], kCorner[7][ch]));
        const auto byte = static_cast<long long>(std::nearbyint(lerp(r, f0, f1) * 255));
        color |= static_cast<TColor>(static_cast<unsigned long long>(byte) & 0xFF) << (8 * ch);
    }
    return color;
}

void RybColorToRgbExact(benchmark::State& state) {
    const auto& amounts = CubeAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        const Amounts& a = amounts[i++ % amounts.size()];
        benchmark::DoNotOptimize(pigmavel::RybColorToRgb(a.red, a.yellow, a.blue));
    }
    state.SetItemsProcessed(state.iterations());
}

// Amounts typed with two decimals, in the cube: about one call in twenty takes the steps with
// the 64-bit significand, since such amounts often land exactly on halfway points and zeros.
const std::vector<Amounts>& TwoDecimalAmounts() {
    static const std::vector<Amounts> amounts = [] {
        std::mt19937_64 rng(8);
        const auto draw = [&rng] { return static_cast<double>(rng() % 101) / 100.0; };
        std::vector<Amounts> out(4096);
        for (auto& a : out) {
            a = {draw(), draw(), draw()};
        }
        return out;
    }();
    return amounts;
}

void RybColorToRgbTwoDecimals(benchmark::State& state) {
    const auto& amounts = TwoDecimalAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        const Amounts& a = amounts[i++ % amounts.size()];
        benchmark::DoNotOptimize(pigmavel::RybColorToRgb(a.red, a.yellow, a.blue));
    }
    state.SetItemsProcessed(state.iterations());
}

void RybColorToRgbNaiveDouble(benchmark::State& state) {
    const auto& amounts = CubeAmounts();
    std::size_t differ = 0;
    for (const Amounts& a : amounts) {
        differ += NaiveRybColorToRgb(a.red, a.yellow, a.blue) !=
                  pigmavel::RybColorToRgb(a.red, a.yellow, a.blue);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Amounts& a = amounts[i++ % amounts.size()];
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
            const int decimals = static_cast<int>(rng() % 6);
            std::snprintf(buffer, sizeof buffer, "%.*f", decimals,
                          static_cast<double>(rng() % 1'000'000) / 100'000.0);
            out.emplace_back(buffer);
        }
        return out;
    }();
    return texts;
}

// What the caller leaves in the floating-point unit. Any earlier long double operation leaves
// the x87 inexact flag set, and a call must cost the same either way.
enum class CallerState { Default, X87InexactSet };

void EnterCallerState(CallerState state) {
#if defined(__x86_64__) || defined(__i386__)
    if (state == CallerState::X87InexactSet) {
        volatile long double third = 1.0L;
        third = third / 3.0L;
    }
#else
    (void)state;
#endif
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

// Ten megabytes: digits (rejected, the message repeats them) and zeros (accepted as 0).
void TextToFloatTenMegabytes(benchmark::State& state) {
    const std::string text(10 * 1024 * 1024, state.range(0) == 0 ? '7' : '0');
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(pigmavel::TextToFloat(text));
        } catch (const pigmavel::EConvertError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

BENCHMARK(RybColorToRgbExact);
BENCHMARK(RybColorToRgbTwoDecimals);
BENCHMARK(RybColorToRgbNaiveDouble);
BENCHMARK_CAPTURE(TextToFloatOrdinary, default, CallerState::Default);
BENCHMARK_CAPTURE(TextToFloatOrdinary, x87_inexact_set, CallerState::X87InexactSet);
BENCHMARK(FromCharsOrdinary);
BENCHMARK(TextToFloatTenMegabytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return pigmavel::bench::RunWithRatios(
        argc, argv,
        {{"RybColorToRgbExact", "RybColorToRgbNaiveDouble"},
         {"RybColorToRgbTwoDecimals", "RybColorToRgbNaiveDouble"},
         {"TextToFloatOrdinary/default", "FromCharsOrdinary"},
         {"TextToFloatOrdinary/x87_inexact_set", "FromCharsOrdinary"}});
}
