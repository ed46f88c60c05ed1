// The fast run on vectors, for the batch and the single call: all the colour model's vector code.
// With Highway (PIGMAVEL_HAVE_HIGHWAY) the fast run on doubles runs on as many colours at once as
// the widest vector unit the processor has holds, chosen at run time, and one colour's channels
// and corners side by side; on WebAssembly, on its 128-bit vectors (WasmLanes.hpp); elsewhere
// without it, the run on doubles one colour after another. This file is compiled once per
// Highway target.
//
// Highway is used from its headers alone: the vector unit is chosen here (VectorUnits below),
// not by Highway's run-time dispatch, which lives in its shared library. Loading that library,
// whose start-up also calibrates a timer, cost a one-off run of the command line more than
// the rest of the program's start-up; nothing here needs it.

#include "color/ColorLanes.hpp"
#include "color/ColorSteps.hpp"
#include "color/ColorTenths.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#endif

#if PIGMAVEL_HAVE_HIGHWAY && !defined(PIGMAVEL_COLOR_BATCH_TARGETS)
#define PIGMAVEL_COLOR_BATCH_TARGETS
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// AVX-512, AVX2 and SSE4, each checked for with the compiler's __builtin_cpu_supports, and the
// build's baseline. Their code is kept to the features checked: no F16C, PCLMUL or AES.
#define PIGMAVEL_X86_VECTOR_UNITS 1
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#define HWY_DISABLE_F16C
#define HWY_DISABLE_PCLMUL_AES
#else
// Elsewhere the build's baseline alone (NEON on 64-bit ARM).
#define PIGMAVEL_X86_VECTOR_UNITS 0
#define HWY_COMPILE_ONLY_STATIC
#endif
#endif

// WebAssembly's 128-bit vectors, two doubles each, where Highway cannot serve them: the same lane
// code on the operations of WasmLanes.hpp.
#if !PIGMAVEL_HAVE_HIGHWAY && defined(__wasm_simd128__)
#define PIGMAVEL_WASM_LANES 1
#else
#define PIGMAVEL_WASM_LANES 0
#endif

#if PIGMAVEL_HAVE_HIGHWAY
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "color/ColorLanes.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace pigmavel::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
#elif PIGMAVEL_WASM_LANES
#include "color/WasmLanes.hpp"

namespace pigmavel::detail::N_WASM {
namespace hn = wasm_lanes;
#endif

#if PIGMAVEL_HAVE_HIGHWAY || PIGMAVEL_WASM_LANES

// Whether the batch's lanes can show a blend exact themselves: with a fused multiply-subtract,
// whose residual tells an exact product (see LaneRunOn::ShownBlend).
#undef PIGMAVEL_LANES_SHOW_EXACT
#if PIGMAVEL_HAVE_HIGHWAY && HWY_NATIVE_FMA
#define PIGMAVEL_LANES_SHOW_EXACT 1
#else
#define PIGMAVEL_LANES_SHOW_EXACT 0
#endif

// Whether the single call has its fast run in any environment (OneColorAnyEnvironment): on
// AVX-512, whose embedded rounding it needs.
#undef PIGMAVEL_ONE_COLOR_ANY_ENVIRONMENT
#if PIGMAVEL_HAVE_HIGHWAY && HWY_TARGET == HWY_AVX3
#define PIGMAVEL_ONE_COLOR_ANY_ENVIRONMENT 1
#else
#define PIGMAVEL_ONE_COLOR_ANY_ENVIRONMENT 0
#endif

#if PIGMAVEL_ONE_COLOR_ANY_ENVIRONMENT
// The float rounding on AVX-512, a shorter chain than the two conversions: for x from 2^e up to
// 2^(e+1), adding 1.5 * 2^(e+29) rounds it to a multiple of 2^(e-23), its float's spacing, ties
// to even, and subtracting it again is exact. This gives that addend for each lane's x.
template <class Tag> HWY_INLINE hn::Vec<Tag> FloatRoundingAddend(Tag d, hn::Vec<Tag> x) {
    const hn::RebindToUnsigned<Tag> du;
    constexpr std::uint64_t kExponent = std::uint64_t{0x7FF} << 52;
    constexpr std::uint64_t kAddend = (std::uint64_t{29} << 52) | (std::uint64_t{1} << 51);
    return hn::BitCast(
        d, hn::Add(hn::And(hn::BitCast(du, x), hn::Set(du, kExponent)), hn::Set(du, kAddend)));
}
#endif

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);

// How a blend of the lanes decides whether it is sure (LaneRunOn::Step).
enum class Test { NearHalfway, Exact, NearHalfwayUnlessExact };

// The fast run of the single call, lane by lane: the same operations on the same doubles in the
// same order, each rounded alike (Highway's Mul and Add are separate instructions, so nothing is
// fused), and the same colours found unsure. The test of each step is arranged for vectors, with
// few mask operations: a NaN amount is unsure at once (the single call finds it at the first
// interpolation, whose sum is NaN), and the range test on the sum reads its bits as an integer.
template <class Tag> class LaneRunOn {
    using V = hn::Vec<Tag>;
    using M = hn::Mask<Tag>;
    using VU = hn::Vec<hn::RebindToUnsigned<Tag>>;

public:
    HWY_INLINE LaneRunOn() : unsure_(hn::MaskFromVec(hn::Zero(d_))) {}

    // Rounds each lane to float and back: the float as a double.
    HWY_INLINE V ToFloat(V value) const { return hn::PromoteTo(d_, hn::DemoteTo(df_, value)); }

    // ToFloat of a sum that the halfway test is about to pass or find unsure. On AVX-512, where
    // it runs faster than the two conversions, by FloatRoundingAddend, as OneColorAnyEnvironment
    // does. That holds for a sum from 2^e up to 2^(e+1); a sum the test passes is such a one, 0
    // (which comes out +0, and a zero's sign reaches neither a byte nor a test), or of a lane
    // already unsure, whose result is not used.
    HWY_INLINE V ToFloatTested(V sum) const {
#if PIGMAVEL_ONE_COLOR_ANY_ENVIRONMENT
        const V addend = FloatRoundingAddend(d_, sum);
        return hn::Sub(hn::Add(sum, addend), addend);
#else
        return ToFloat(sum);
#endif
    }

    HWY_INLINE V Narrow(V amount) {
        const V single = ToFloat(amount);
        unsure_ = hn::Or(unsure_, hn::Not(hn::IsFinite(single)));
        return single;
    }

    // (t*t) * (3 - 2*t)
    HWY_INLINE V EaseWeight(V t) const {
        return hn::Mul(hn::Mul(t, t), hn::Sub(hn::Set(d_, 3.0), hn::Mul(hn::Set(d_, 2.0), t)));
    }

    // The single call's test: a sum from 2^-126 up to (not including) 2^128 - 2^103 is unsure
    // when it lies within the margin of its halfway point, any other sum unless the margin is 0.
    // Here a sum outside that range is measured as lying 2^-1074, the least positive double,
    // from its halfway point: within a margin exactly when the margin is not 0. The lanes reach
    // a NaN sum only from a NaN amount, or after a step already unsure (a float overflow).
    HWY_INLINE V Blend(V weight, V a, V b) {
        return Step<Test::NearHalfway, false>(weight, hn::Zero(du_), a, b);
    }

    // The same with b - a given, for the corners of the table.
    HWY_INLINE V BlendDifference(V weight, V a, V difference) {
        return Step<Test::NearHalfway, true>(weight, hn::Zero(du_), a, difference);
    }

#if PIGMAVEL_LANES_SHOW_EXACT
    // The ease weight of each lane and whether it is exact: t*t always is (a float squared, from
    // 2^-298 up to 2^256), 3 - 2t is where its two-sum error is 0, and their product where the
    // fused residual square * factor - weight is 0. The same operations as EaseWeight.
    struct Weight {
        V value;
        M exact;
    };
    HWY_INLINE Weight ShownEaseWeight(V t) const {
        const V square = hn::Mul(t, t);
        const V twice = hn::Mul(hn::Set(d_, 2.0), t);
        const V three = hn::Set(d_, 3.0);
        const V factor = hn::Sub(three, twice);
        const V value = hn::Mul(square, factor);
        const M exact = hn::And(hn::Eq(DifferenceError(three, twice, factor), hn::Zero(d_)),
                                hn::Eq(hn::MulSub(square, factor, value), hn::Zero(d_)));
        return {value, exact};
    }

    // Blend or BlendDifference, sure where the blend is shown exact however near its halfway
    // point the sum lies: the weight exact, b - a's two-sum error 0 (from the table it is exact),
    // the fused residual weight * difference - product 0, and the sum's two-sum error 0. Then the
    // 64-bit steps, the same operations on the same numbers, are exact too and reach the same
    // sum, which both round alike. A nonzero residual cannot vanish: weight and difference are
    // multiples of 2^-350 and 2^-149, so the residual is one of 2^-499, far above the subnormals.
    // A residual or error of an infinity or a NaN is a NaN, never equal to 0; an exact sum beyond
    // the float range becomes an infinity that the byte test leaves to the steps, as in Step.
    template <bool kTableDifference>
    HWY_INLINE V ShownBlend(const Weight& weight, V a, V bOrDifference) {
        V difference = bOrDifference;
        M exact = weight.exact;
        if constexpr (!kTableDifference) {
            difference = hn::Sub(bOrDifference, a);
            exact =
                hn::And(exact, hn::Eq(DifferenceError(bOrDifference, a, difference), hn::Zero(d_)));
        }
        const V product = hn::Mul(weight.value, difference);
        const V sum = hn::Add(product, a);
        exact = hn::And(exact, hn::Eq(hn::MulSub(weight.value, difference, product), hn::Zero(d_)));
        exact = hn::And(exact, hn::Eq(SumError(product, a, sum), hn::Zero(d_)));
        unsure_ = hn::Or(unsure_, hn::AndNot(exact, NearHalfway(product, sum)));
        return ToFloat(sum);
    }
#endif

    // a + weight (b - a), or with kTableDifference a + weight * difference, where two floats of
    // the table differ by the double `difference` exactly. `mask` is the weight's exactMask, for
    // the exactness test of the single call's run on doubles (DoubleRun::Blend in ColorSteps.cpp):
    //  - Test::NearHalfway: the sum is unsure near a halfway point (above);
    //  - Test::Exact: unsure unless the blend is shown exact, for an exact weight;
    //  - Test::NearHalfwayUnlessExact: unsure near a halfway point unless shown exact.
    // A blend shown exact is not tested for overflow: a float overflow leaves an infinity, which
    // every later blend passes on through b - a as an infinity or a NaN, to the channel's value,
    // which the byte test leaves to the steps.
    template <Test kTest, bool kTableDifference>
    HWY_INLINE V Step(V weight, VU mask, V a, V bOrDifference) {
        VU inexact = hn::Zero(du_);
        V difference = bOrDifference;
        if constexpr (!kTableDifference) {
            difference = hn::Sub(bOrDifference, a);
            if constexpr (kTest != Test::NearHalfway) {
                inexact = hn::BitCast(du_, DifferenceError(bOrDifference, a, difference));
            }
        }
        const V product = hn::Mul(weight, difference);
        const V sum = hn::Add(product, a);
        if constexpr (kTest == Test::NearHalfway) {
            unsure_ = hn::Or(unsure_, NearHalfway(product, sum));
            return ToFloatTested(sum);
        } else {
            // Exact when no error bit is set, signs apart, and b - a has the mask's bits clear.
            inexact = hn::Or(hn::Or(inexact, hn::BitCast(du_, SumError(product, a, sum))),
                             hn::And(hn::BitCast(du_, difference), mask));
            const M exact = hn::RebindMask(d_, hn::Eq(hn::ShiftLeft<1>(inexact), hn::Zero(du_)));
            if constexpr (kTest == Test::Exact) {
                unsure_ = hn::Or(unsure_, hn::Not(exact));
            } else {
                unsure_ = hn::Or(unsure_, hn::AndNot(exact, NearHalfway(product, sum)));
            }
        }
        return ToFloat(sum);
    }

    // The error of sum = x + y, exactly: detail::SumError on every lane.
    HWY_INLINE V SumError(V x, V y, V sum) const {
        const V yPart = hn::Sub(sum, x);
        const V xPart = hn::Sub(sum, yPart);
        return hn::Add(hn::Sub(x, xPart), hn::Sub(y, yPart));
    }

    // The same for difference = x - y, as the sum x + (-y): the error negated y's way round,
    // (x - xPart) - (y + yPart), zero exactly when SumError(x, -y, difference) is.
    HWY_INLINE V DifferenceError(V x, V y, V difference) const {
        const V yPart = hn::Sub(difference, x);
        const V xPart = hn::Sub(difference, yPart);
        return hn::Sub(hn::Sub(x, xPart), hn::Add(y, yPart));
    }

    HWY_INLINE M NearHalfway(V product, V sum) const {
        const V magnitude = hn::Abs(sum);
        const V margin = hn::Mul(hn::Set(d_, 0x1p-50), hn::Add(hn::Abs(product), magnitude));
        const V halfway =
            hn::BitCast(d_, hn::Or(hn::And(hn::BitCast(du_, sum), hn::Set(du_, ~kBelowFloat)),
                                   hn::Set(du_, kHalfwayBit)));
        // 2^-126 <= magnitude < 0x1.ffffffp127, on the bits: one unsigned comparison.
        constexpr auto kLow = std::bit_cast<std::uint64_t>(kLeastNormalFloat);
        constexpr auto kHigh = std::bit_cast<std::uint64_t>(kFloatOverflow);
        const auto normal =
            hn::RebindMask(d_, hn::Lt(hn::Sub(hn::BitCast(du_, magnitude), hn::Set(du_, kLow)),
                                      hn::Set(du_, kHigh - kLow)));
        const V distance =
            hn::IfThenElse(normal, hn::Abs(hn::Sub(sum, halfway)), hn::Set(d_, 0x1p-1074));
        return hn::Le(distance, margin);
    }

    // The channel byte as a double: the low 8 bits of v * 255 rounded to an integer, ties to
    // even. Below 2^63 in magnitude the rounded product is an integer r and r - 256 floor(r/256)
    // is exact, from 0 to 255, the two's-complement low byte also for a negative r.
    HWY_INLINE V Byte(V v) {
        const V scaled = hn::Mul(v, hn::Set(d_, 255.0));
        unsure_ = hn::Or(unsure_, hn::Not(hn::Lt(hn::Abs(scaled), hn::Set(d_, 0x1p63))));
        const V rounded = hn::Round(scaled);
        const V high = hn::Floor(hn::Mul(rounded, hn::Set(d_, 0x1p-8)));
        return hn::Sub(rounded, hn::Mul(high, hn::Set(d_, 256.0)));
    }

    HWY_INLINE M Unsure() const { return unsure_; }

private:
    Tag d_;
    hn::Rebind<float, Tag> df_;
    hn::RebindToUnsigned<Tag> du_;
    M unsure_;
};

using LaneRun = LaneRunOn<D>;

// On WebAssembly each channel of a block, and each interpolation along blue, is a function of
// its own. The engine that compiles the module to machine code allocates its sixteen vector
// registers one function at a time, and over a whole block, three channels interleaved, spills
// and reloads more than it computes; apart, the batch runs 1.3 to 1.8 times as fast (the calls
// cost little beside that).
#if PIGMAVEL_WASM_LANES
#define PIGMAVEL_LANES_APART [[gnu::noinline]]
#else
#define PIGMAVEL_LANES_APART HWY_INLINE
#endif

// A lane's ease weight: with kShowExact, also whether it is exact (LaneRun::ShownEaseWeight).
#if PIGMAVEL_LANES_SHOW_EXACT
template <bool kShowExact> using LaneWeight = std::conditional_t<kShowExact, LaneRun::Weight, V>;
#else
template <bool kShowExact> using LaneWeight = V;
#endif

template <bool kShowExact> HWY_INLINE LaneWeight<kShowExact> WeightOf(LaneRun& run, V t) {
#if PIGMAVEL_LANES_SHOW_EXACT
    if constexpr (kShowExact) {
        return run.ShownEaseWeight(t);
    } else
#endif
    {
        return run.EaseWeight(t);
    }
}

// One blend of the lanes: LaneRun::Blend (BlendDifference with kTableDifference), or with
// kShowExact LaneRun::ShownBlend.
template <bool kShowExact, bool kTableDifference>
HWY_INLINE V Mix(LaneRun& run, const LaneWeight<kShowExact>& weight, V a, V bOrDifference) {
#if PIGMAVEL_LANES_SHOW_EXACT
    if constexpr (kShowExact) {
        return run.ShownBlend<kTableDifference>(weight, a, bOrDifference);
    } else
#endif
        if constexpr (kTableDifference) {
        return run.BlendDifference(weight, a, bOrDifference);
    } else {
        return run.Blend(weight, a, bOrDifference);
    }
}

// One interpolation along blue between two corners of the table. Two floats of the table differ
// by a double exactly, so b - a is taken as the constant the single call's compiler folds it to.
// Where both corners are equal, b - a is 0 and the sum is a itself, exactly, and never unsure: a
// is 0 (product and sum 0, margin 0) or a normal float, far from any halfway point. (A weight
// that is not finite, which would make the product NaN, comes only from an amount already found
// unsure.)
template <bool kShowExact, std::size_t kChannel, int kRed, int kYellow>
PIGMAVEL_LANES_APART V AlongBlue(LaneRun& run, const LaneWeight<kShowExact>& weight) {
    constexpr float a = kCorner[kRed][kYellow][0][kChannel];
    constexpr float b = kCorner[kRed][kYellow][1][kChannel];
    const D d;
    if constexpr (a == b) {
        return hn::Set(d, static_cast<double>(a));
    } else {
        constexpr double difference = static_cast<double>(b) - static_cast<double>(a);
        return Mix<kShowExact, true>(run, weight, hn::Set(d, static_cast<double>(a)),
                                     hn::Set(d, difference));
    }
}

// One channel's byte times 256^channel: the three summed stay below 2^24, exact.
template <bool kShowExact, std::size_t kChannel>
PIGMAVEL_LANES_APART V Channel(LaneRun& run, const LaneWeight<kShowExact>& wr,
                               const LaneWeight<kShowExact>& wy, const LaneWeight<kShowExact>& wb) {
    const V e00 = AlongBlue<kShowExact, kChannel, 0, 0>(run, wb);
    const V e01 = AlongBlue<kShowExact, kChannel, 0, 1>(run, wb);
    const V e10 = AlongBlue<kShowExact, kChannel, 1, 0>(run, wb);
    const V e11 = AlongBlue<kShowExact, kChannel, 1, 1>(run, wb);
    const V f0 = Mix<kShowExact, false>(run, wy, e00, e01);
    const V f1 = Mix<kShowExact, false>(run, wy, e10, e11);
    const V byte = run.Byte(Mix<kShowExact, false>(run, wr, f0, f1));
    return kChannel == 0 ? byte : hn::Mul(byte, hn::Set(D(), kChannel == 1 ? 256.0 : 65536.0));
}

// Lanes(D()) colours from `amounts` into `colors`. Returns the unsure lanes as bits, lane k as
// bit k: where the step-by-step run must answer. With kShowExact the blends shown exact are
// sure however near their halfway points they lie (LaneRun::ShownBlend).
template <bool kShowExact>
HWY_INLINE std::uint64_t Block(const RybAmounts* amounts, TColor* colors) {
    const D d;
    V red, yellow, blue;
    hn::LoadInterleaved3(d, &amounts->red, red, yellow, blue);
    LaneRun run;
    const V r = run.Narrow(red);
    const V y = run.Narrow(yellow);
    const V b = run.Narrow(blue);
    const LaneWeight<kShowExact> wb = WeightOf<kShowExact>(run, b);
    const LaneWeight<kShowExact> wy = WeightOf<kShowExact>(run, y);
    const LaneWeight<kShowExact> wr = WeightOf<kShowExact>(run, r);
    const V color = hn::Add(
        hn::Add(Channel<kShowExact, 0>(run, wr, wy, wb), Channel<kShowExact, 1>(run, wr, wy, wb)),
        Channel<kShowExact, 2>(run, wr, wy, wb));
    const hn::Rebind<std::int32_t, D> di;
    const hn::Rebind<std::uint32_t, D> du;
    hn::StoreU(hn::BitCast(du, hn::DemoteTo(di, color)), du, colors);
#if PIGMAVEL_HAVE_HIGHWAY
    std::uint8_t maskBits[8] = {};
    hn::StoreMaskBits(d, run.Unsure(), maskBits);
    std::uint64_t bits = 0;
    std::memcpy(&bits, maskBits, sizeof(bits));
    return bits & ((std::uint64_t{1} << hn::Lanes(d)) - 1);
#else
    if (hn::AllFalse(d, run.Unsure())) {
        return 0;
    }
    const V unsure = hn::VecFromMask(d, run.Unsure());
    HWY_ALIGN double flags[kMaxLanes];
    hn::Store(unsure, d, flags);
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < hn::Lanes(d); ++k) {
        bits |= std::uint64_t{flags[k] != 0.0} << k; // all bits set: a NaN
    }
    return bits;
#endif
}

// The colours the batch's first run leaves unsure, settled where they can be on the lanes: a
// remembered colour of tenths is looked up; the others, gathered Lanes(D()) at a time, run
// again with their exact blends shown (Block<true>), where the vector unit can, and those
// still unsure are marked kUnsure for the caller.
class Unsettled {
public:
    HWY_INLINE Unsettled(const RybAmounts* amounts, TColor* colors, ColorError* errors)
        : amounts_(amounts), colors_(colors), errors_(errors) {}

    // The colours `start` + k for each bit k of `bits`.
    HWY_INLINE void Add(std::size_t start, std::uint64_t bits) {
        for (; bits != 0; bits &= bits - 1) {
            const std::size_t i = start + static_cast<std::size_t>(std::countr_zero(bits));
            const RybAmounts& a = amounts_[i];
            const int tenths = TenthsIndex(a.red, a.yellow, a.blue);
            if (tenths >= 0 && KnownTenthsColor(tenths, colors_[i])) {
                continue;
            }
#if PIGMAVEL_LANES_SHOW_EXACT
            pending_[count_] = a;
            index_[count_] = i;
            if (++count_ == hn::Lanes(D())) {
                Settle();
            }
#else
            MarkUnsure(i);
#endif
        }
    }

    // Settles the colours still gathered; returns how many colours are left unsure.
    HWY_INLINE std::size_t Finish() {
#if PIGMAVEL_LANES_SHOW_EXACT
        if (count_ != 0) {
            Settle();
        }
#endif
        return unsure_;
    }

private:
    HWY_INLINE void MarkUnsure(std::size_t i) {
        errors_[i] = kUnsure;
        ++unsure_;
    }

#if PIGMAVEL_LANES_SHOW_EXACT
    // The gathered colours on the lanes, those left over padded with zeros (sure and exact). Not
    // inlined: the first run's loop keeps its registers to itself.
    HWY_NOINLINE void Settle() {
        for (std::size_t k = count_; k < hn::Lanes(D()); ++k) {
            pending_[k] = {};
        }
        TColor colors[kMaxLanes];
        const std::uint64_t unsure = Block<true>(pending_, colors);
        for (std::size_t k = 0; k < count_; ++k) {
            const std::size_t i = index_[k];
            if (((unsure >> k) & 1u) != 0) {
                MarkUnsure(i);
                continue;
            }
            colors_[i] = colors[k];
            const int tenths = TenthsIndex(pending_[k].red, pending_[k].yellow, pending_[k].blue);
            if (tenths >= 0) {
                RememberTenthsColor(tenths, colors[k]);
            }
        }
        count_ = 0;
    }

    RybAmounts pending_[kMaxLanes];
    std::size_t index_[kMaxLanes];
    std::size_t count_ = 0;
#endif
    const RybAmounts* amounts_;
    TColor* colors_;
    ColorError* errors_;
    std::size_t unsure_ = 0;
};

// The fast run over the whole batch; the last partial block runs on a copy padded with zeros.
// Returns how many colours are left unsure.
std::size_t FastColors(const RybAmounts* amounts, std::size_t count, TColor* colors,
                       ColorError* errors) {
    const std::size_t lanes = hn::Lanes(D());
    for (std::size_t k = 0; k < count; ++k) {
        errors[k] = ColorError::None;
    }
    Unsettled unsettled(amounts, colors, errors);
    // A stretch of blocks at a time, then its unsure colours: the loop over the blocks keeps the
    // processor's registers and its branch to itself.
    constexpr std::size_t kStretch = 32;
    std::uint64_t unsure[kStretch];
    std::size_t i = 0;
    while (i + lanes <= count) {
        const std::size_t blocks = std::min(kStretch, (count - i) / lanes);
        for (std::size_t k = 0; k < blocks; ++k) {
            unsure[k] = Block<false>(amounts + i + k * lanes, colors + i + k * lanes);
        }
        for (std::size_t k = 0; k < blocks; ++k) {
            if (unsure[k] != 0) {
                unsettled.Add(i + k * lanes, unsure[k]);
            }
        }
        i += blocks * lanes;
    }
    if (i < count) {
        RybAmounts padded[kMaxLanes] = {};
        TColor paddedColors[kMaxLanes];
        for (std::size_t k = 0; i + k < count; ++k) {
            padded[k] = amounts[i + k];
        }
        const std::uint64_t last = Block<false>(padded, paddedColors);
        for (std::size_t k = 0; i + k < count; ++k) {
            colors[i + k] = paddedColors[k];
        }
        unsettled.Add(i, last & ((std::uint64_t{1} << (count - i)) - 1));
    }
    return unsettled.Finish();
}

#if HWY_MAX_BYTES >= 32 && !HWY_HAVE_SCALABLE
// The corners of the table along blue for one colour with four lanes, (red, yellow) = (0,0),
// (0,1), (1,0), (1,1): the value at blue 0 and the difference to the value at blue 1, exact.
struct BlueCorners {
    alignas(32) double a[3][4];
    alignas(32) double difference[3][4];
};
constexpr BlueCorners MakeBlueCorners() {
    BlueCorners corners{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (std::size_t ry = 0; ry < 4; ++ry) {
            const float a = BlueEnd(ry, 0, channel);
            const float b = BlueEnd(ry, 1, channel);
            corners.a[channel][ry] = static_cast<double>(a);
            corners.difference[channel][ry] = static_cast<double>(b) - static_cast<double>(a);
        }
    }
    return corners;
}
alignas(32) constexpr BlueCorners kBlueCorners = MakeBlueCorners();
#endif

#if (HWY_MAX_BYTES >= 32 && !HWY_HAVE_SCALABLE) || PIGMAVEL_WASM_LANES
// How the fast run of one colour tests its blends: all near halfway points (for amounts none
// of which is round), each stage by its weight (Test::Exact where the weight is exact, else
// Test::NearHalfway), or all Test::NearHalfwayUnlessExact.
enum class Tests { NearHalfway, ByWeight, NearHalfwayUnlessExact };

// The ease weight of an amount, with its exactness mask where kTests asks for exactness tests.
template <Tests kTests> HWY_INLINE EaseWeightOnDoubles OneColorEase(float t) {
    return EaseWeight<kTests != Tests::NearHalfway>(t);
}

// One stage's blend of a by `weight` towards b (or by `difference`, from the table).
template <Tests kTests, bool kTable, class Tag>
HWY_INLINE hn::Vec<Tag> OneColorStep(LaneRunOn<Tag>& run, const EaseWeightOnDoubles& weight,
                                     hn::Vec<Tag> a, hn::Vec<Tag> bOrDifference) {
    const hn::Vec<Tag> w = hn::Set(Tag(), weight.value);
    const auto mask = hn::Set(hn::RebindToUnsigned<Tag>(), weight.exactMask);
    if constexpr (kTests == Tests::NearHalfway) {
        return run.template Step<Test::NearHalfway, kTable>(w, mask, a, bOrDifference);
    } else if constexpr (kTests == Tests::NearHalfwayUnlessExact) {
        return run.template Step<Test::NearHalfwayUnlessExact, kTable>(w, mask, a, bOrDifference);
    } else if (weight.exactMask != ~std::uint64_t{0}) {
        return run.template Step<Test::Exact, kTable>(w, mask, a, bOrDifference);
    } else {
        return run.template Step<Test::NearHalfway, kTable>(w, mask, a, bOrDifference);
    }
}
#endif

#if HWY_MAX_BYTES >= 32 && !HWY_HAVE_SCALABLE
template <Tests kTests> HWY_INLINE bool OneColorOn(float r, float y, float b, TColor* color) {
    using D4 = hn::FixedTag<double, 4>;
    using V4 = hn::Vec<D4>;
    const D4 d;
    // An infinite amount is the overflow error; a NaN one is unsure here already.
    bool unsure = !std::isfinite(r) || !std::isfinite(y) || !std::isfinite(b);
    const EaseWeightOnDoubles easeBlue = OneColorEase<kTests>(b);
    const EaseWeightOnDoubles easeYellow = OneColorEase<kTests>(y);
    const EaseWeightOnDoubles easeRed = OneColorEase<kTests>(r);
    LaneRunOn<D4> run;
    const auto blend = [&run]<bool kTable>(const EaseWeightOnDoubles& weight, V4 a,
                                           V4 bOrDifference) {
        return OneColorStep<kTests, kTable>(run, weight, a, bOrDifference);
    };
    V4 e[3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
        e[channel] = blend.template operator()<true>(easeBlue, hn::Load(d, kBlueCorners.a[channel]),
                                                     hn::Load(d, kBlueCorners.difference[channel]));
    }
    // Lanes (f0, f1) of red and green, then of blue twice.
    const V4 f01 = blend.template operator()<false>(easeYellow, hn::ConcatEven(d, e[1], e[0]),
                                                    hn::ConcatOdd(d, e[1], e[0]));
    const V4 f2 = blend.template operator()<false>(easeYellow, hn::ConcatEven(d, e[2], e[2]),
                                                   hn::ConcatOdd(d, e[2], e[2]));
    // Lanes v of red, green, blue, blue.
    const V4 v = blend.template operator()<false>(easeRed, hn::ConcatEven(d, f2, f01),
                                                  hn::ConcatOdd(d, f2, f01));
    // The bytes, with a shorter chain than the batch's: a product below 2^31 - 1 in magnitude
    // rounds (ties to even) to an int32 whose low 8 bits are the byte; a larger one, or a NaN,
    // is left to the steps, which find the same byte or the error (more than the single call's
    // run on doubles leaves to them, never less).
    const V4 scaled = hn::Mul(v, hn::Set(d, 255.0));
    unsure = unsure || !hn::AllFalse(d, run.Unsure()) ||
             !hn::AllTrue(d, hn::Lt(hn::Abs(scaled), hn::Set(d, 0x1p31 - 1.0)));
    if (unsure) {
        return false;
    }
    const hn::Rebind<std::int32_t, D4> di;
    alignas(16) std::int32_t rounded[4];
    hn::Store(hn::DemoteTo(di, hn::Round(scaled)), di, rounded);
    const auto byte = [&rounded](int lane) {
        return static_cast<TColor>(static_cast<std::uint32_t>(rounded[lane]) & 0xFFu);
    };
    *color = byte(0) | byte(1) << 8 | byte(2) << 16;
    return true;
}
#if PIGMAVEL_ONE_COLOR_ANY_ENVIRONMENT
// The layout of OneColorAnyEnvironment below, on eight lanes: the ten interpolations along blue
// whose corners differ in two vectors, the six along yellow in one, the three along red in one,
// and their halfway tests in three, the last taking the two blue lanes left over and the three
// red ones: six blends and six tests in the four-lane form above, four and three here, and on
// processors with full-width units a 512-bit operation costs what a 256-bit one does. A lane left
// over blends the corners' 0 with 0, exactly, and is never unsure.
struct WideBlue {
    alignas(64) double a[2][8];
    alignas(64) double difference[2][8];
};
// Each lane's corner (red, yellow) and channel; in the second vector the two constant blends
// (green of red to purple, blue of orange to dark brown, both 0), then the first of them again.
inline constexpr std::size_t kWideCorner[2][8] = {{0, 0, 0, 2, 2, 1, 1, 1},
                                                  {3, 3, 2, 3, 2, 2, 2, 2}};
inline constexpr std::size_t kWideChannel[2][8] = {{0, 1, 2, 0, 2, 0, 1, 2},
                                                   {0, 1, 1, 2, 1, 1, 1, 1}};
constexpr WideBlue MakeWideBlue() {
    WideBlue corners{};
    for (std::size_t v = 0; v < 2; ++v) {
        for (std::size_t lane = 0; lane < 8; ++lane) {
            const float a = BlueEnd(kWideCorner[v][lane], 0, kWideChannel[v][lane]);
            const float b = BlueEnd(kWideCorner[v][lane], 1, kWideChannel[v][lane]);
            corners.a[v][lane] = static_cast<double>(a);
            corners.difference[v][lane] = static_cast<double>(b) - static_cast<double>(a);
        }
    }
    return corners;
}
alignas(64) inline constexpr WideBlue kWideBlue = MakeWideBlue();

// Lanes taken from two vectors, 0 to 7 from the first and 8 to 15 from the second: along yellow
// the corners (red, yellow) (0,0) and (1,0) of red, green and blue, then 0, and their (0,1) and
// (1,1) partners; the last halfway test's lanes; along red, f1 of each channel beside its f0.
alignas(64) inline constexpr std::int64_t kYellowFrom[8] = {0, 1, 2, 3, 10, 4, 10, 10};
alignas(64) inline constexpr std::int64_t kYellowTo[8] = {5, 6, 7, 8, 9, 11, 11, 11};
alignas(64) inline constexpr std::int64_t kLastTests[8] = {0, 1, 8, 9, 10, 2, 2, 2};
alignas(64) inline constexpr std::int64_t kRedTo[8] = {3, 4, 5, 6, 7, 6, 7, 6};

// The layout checked: every corner and channel once in lanes 0 to 11 of the two blue vectors
// (numbered on across both); each lane of the second that is not constant in the last test;
// red's three lanes there too, and none of its lanes beyond; yellow's lanes each channel's
// (0,0) to (0,1), then (1,0) to (1,1), then constant ones; red's f1 beside its f0.
constexpr bool WideLayoutHolds() {
    const auto lane = [](std::int64_t k) {
        return std::pair{kWideCorner[k / 8][k % 8], kWideChannel[k / 8][k % 8]};
    };
    const auto constant = [](std::int64_t k) {
        return kWideBlue.a[k / 8][k % 8] == 0.0 && kWideBlue.difference[k / 8][k % 8] == 0.0;
    };
    const auto tested = [](std::int64_t k) {
        return std::find(std::begin(kLastTests), std::end(kLastTests), k) != std::end(kLastTests);
    };
    bool seen[4][3] = {};
    for (std::int64_t k = 0; k < 12; ++k) {
        const auto [corner, channel] = lane(k);
        if (seen[corner][channel]) {
            return false;
        }
        seen[corner][channel] = true;
    }
    for (std::int64_t k = 0; k < 8; ++k) {
        if ((!constant(8 + k) && !tested(k)) || kLastTests[k] > 10) {
            return false;
        }
    }
    for (std::int64_t k = 0; k < 3; ++k) {
        if (!tested(8 + k) || kRedTo[k] != k + 3) {
            return false;
        }
    }
    for (std::size_t k = 0; k < 8; ++k) {
        if (k < 6 ? lane(kYellowFrom[k]) != std::pair{k / 3 * 2, k % 3} ||
                        lane(kYellowTo[k]) != std::pair{k / 3 * 2 + 1, k % 3}
                  : !constant(kYellowFrom[k]) || !constant(kYellowTo[k])) {
            return false;
        }
    }
    return true;
}
static_assert(WideLayoutHolds());

// The fast run of one colour in any floating-point environment, without switching it: true with
// the colour, false where the caller must switch to the default environment and run as before
// (a round amount, unless the colour is a remembered one of tenths; an amount whose float is 0,
// subnormal or not finite; a step unsure). Every operation that rounds, compares or converts
// carries its own rounding, to nearest with ties to even, and suppresses every exception, so
// the caller's rounding mode, masks and flags neither matter nor change: MXCSR is neither read
// nor written, and the x87 unit is not touched. Flush-to-zero and denormals-are-zero, which
// still apply, never act where it matters: each amount's float is normal, so each weight is at
// least 2^-400 in magnitude, and every product, sum, margin and distance of a lane that is sure
// so far is 0 or above 2^-700; the first lane found unsure is found so from such numbers, and
// a subnormal float or double comes only after it.
bool OneColorAnyEnvironment(double red, double yellow, double blue, TColor* color) {
    using D8 = hn::FixedTag<double, 8>;
    using V8 = hn::Vec<D8>;
    const D8 d;
    const hn::RebindToUnsigned<D8> du;
    constexpr int kRound = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    // Each amount's float.
    const auto single = [](double x) {
        return _mm_cvt_roundsd_ss(_mm_setzero_ps(), _mm_set_sd(x), kRound);
    };
    const __m128 r = single(red);
    const __m128 y = single(yellow);
    const __m128 b = single(blue);
    // Where an amount is round, only a remembered colour of tenths (ColorTenths.hpp), found on
    // the doubles' bits as integers; the rest is left to the caller.
    if (AnyRoundAmount(_mm_cvtss_f32(r), _mm_cvtss_f32(y), _mm_cvtss_f32(b))) {
        const int tenths = TenthsIndex(red, yellow, blue);
        return tenths >= 0 && KnownTenthsColor(tenths, *color);
    }
    // Each float normal, as in the default environment whatever flush-to-zero and
    // denormals-are-zero say (0 and subnormal floats, whose low byte may be clear, are declined).
    const auto normal = [](__m128 t) {
        const auto bits = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_castps_si128(t)));
        return static_cast<unsigned>(((bits >> 23) & 0xFFu) - 1u < 254u);
    };
    if ((normal(r) & normal(y) & normal(b)) == 0) {
        return false;
    }
    // The ease weight (t*t) * (3 - 2*t) of an amount's float, on every lane.
    const auto weight = [](__m128 single) {
        const __m128d t = _mm_cvt_roundss_sd(_mm_setzero_pd(), single, _MM_FROUND_NO_EXC);
        const __m128d w = _mm_mul_round_sd(
            _mm_mul_round_sd(t, t, kRound),
            _mm_sub_round_sd(_mm_set_sd(3.0), _mm_mul_round_sd(_mm_set_sd(2.0), t, kRound), kRound),
            kRound);
        return V8{_mm512_broadcastsd_pd(w)};
    };
    const auto add = [](V8 a, V8 b) { return V8{_mm512_add_round_pd(a.raw, b.raw, kRound)}; };
    const auto sub = [](V8 a, V8 b) { return V8{_mm512_sub_round_pd(a.raw, b.raw, kRound)}; };
    const auto mul = [](V8 a, V8 b) { return V8{_mm512_mul_round_pd(a.raw, b.raw, kRound)}; };
    // Rounds to float and back as LaneRun::ToFloat does, by FloatRoundingAddend, wherever the
    // lane is sure. Elsewhere (a sum below the least normal float or beyond the largest, which
    // the halfway test finds unsure, or a zero, which comes out +0, and a zero's sign reaches
    // neither a byte nor a test) the result differs and is not used.
    const auto toFloat = [&](V8 x) {
        const V8 addend = FloatRoundingAddend(d, x);
        return sub(add(x, addend), addend);
    };
    const auto lanes = [](V8 first, const std::int64_t* from, V8 second) {
        return V8{_mm512_permutex2var_pd(first.raw, _mm512_load_si512(from), second.raw)};
    };
    // LaneRun::NearHalfway with the rounding carried by each operation; a sum outside the
    // normal floats lies the least normal double from its halfway point (where LaneRun takes
    // 2^-1074, which denormals-are-zero would read as 0): within every margin that is not 0,
    // as there, since such a margin is above 2^-700 here.
    const auto nearHalfway = [&](V8 product, V8 sum) {
        const V8 magnitude = hn::Abs(sum);
        const V8 margin = mul(hn::Set(d, 0x1p-50), add(hn::Abs(product), magnitude));
        const V8 halfway =
            hn::BitCast(d, hn::Or(hn::And(hn::BitCast(du, sum), hn::Set(du, ~kBelowFloat)),
                                  hn::Set(du, kHalfwayBit)));
        constexpr auto kLow = std::bit_cast<std::uint64_t>(kLeastNormalFloat);
        constexpr auto kHigh = std::bit_cast<std::uint64_t>(kFloatOverflow);
        const auto inRange =
            hn::RebindMask(d, hn::Lt(hn::Sub(hn::BitCast(du, magnitude), hn::Set(du, kLow)),
                                     hn::Set(du, kHigh - kLow)));
        const V8 distance =
            hn::IfThenElse(inRange, hn::Abs(sub(sum, halfway)), hn::Set(d, 0x1p-1022));
        return _mm512_cmp_round_pd_mask(distance.raw, margin.raw, _CMP_LE_OQ, _MM_FROUND_NO_EXC);
    };
    const V8 wr = weight(r);
    const V8 wy = weight(y);
    const V8 wb = weight(b);
    // Along blue, from the table: a + weight * difference.
    const V8 blueProduct0 = mul(wb, hn::Load(d, kWideBlue.difference[0]));
    const V8 blueSum0 = add(blueProduct0, hn::Load(d, kWideBlue.a[0]));
    const V8 blueProduct1 = mul(wb, hn::Load(d, kWideBlue.difference[1]));
    const V8 blueSum1 = add(blueProduct1, hn::Load(d, kWideBlue.a[1]));
    const V8 e0 = toFloat(blueSum0);
    const V8 e1 = toFloat(blueSum1);
    // Along yellow: a + weight (b - a), lanes f0 and f1 of red, green and blue.
    const V8 yellowA = lanes(e0, kYellowFrom, e1);
    const V8 yellowProduct = mul(wy, sub(lanes(e0, kYellowTo, e1), yellowA));
    const V8 yellowSum = add(yellowProduct, yellowA);
    const V8 f = toFloat(yellowSum);
    // Along red: lanes v of red, green and blue.
    const V8 redProduct = mul(wr, sub(lanes(f, kRedTo, f), f));
    const V8 redSum = add(redProduct, f);
    const V8 v = toFloat(redSum);
    const auto unsure = nearHalfway(blueProduct0, blueSum0) |
                        nearHalfway(yellowProduct, yellowSum) |
                        nearHalfway(lanes(blueProduct1, kLastTests, redProduct),
                                    lanes(blueSum1, kLastTests, redSum));
    // The bytes as the four-lane form finds them, on lanes 0 to 2.
    const V8 scaled = mul(v, hn::Set(d, 255.0));
    const auto inRange = _mm512_cmp_round_pd_mask(hn::Abs(scaled).raw, _mm512_set1_pd(0x1p31 - 1.0),
                                                  _CMP_LT_OQ, _MM_FROUND_NO_EXC);
    if (unsure != 0 || (inRange & 0x7) != 0x7) {
        return false;
    }
    // One conversion rounds to an int32 (to nearest, ties to even), a second keeps each one's
    // low byte, and lanes 0 to 2 are the colour's bytes in order.
    const __m256i rounded = _mm512_cvt_roundpd_epi32(scaled.raw, kRound);
    const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_cvtepi32_epi8(rounded)));
    *color = bytes & 0xFFFFFFu;
    return true;
}
#endif
#elif PIGMAVEL_WASM_LANES
// The corners of the table along blue for one colour with two lanes, laid out so that the two
// levels after it pair their lanes without moving them: four vectors of (red, green), one for
// each (red, yellow) = (0,0), (0,1), (1,0), (1,1), then blue's (0,0) and (1,0), and its (0,1)
// and (1,1). The value at blue 0 and the difference to the value at blue 1, exact.
struct BluePairs {
    alignas(16) double a[6][2];
    alignas(16) double difference[6][2];
};
constexpr BluePairs MakeBluePairs() {
    constexpr std::size_t kChannel[6][2] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {2, 2}, {2, 2}};
    constexpr std::size_t kRedYellow[6][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 2}, {1, 3}};
    BluePairs corners{};
    for (std::size_t k = 0; k < 6; ++k) {
        for (std::size_t lane = 0; lane < 2; ++lane) {
            const std::size_t channel = kChannel[k][lane];
            const std::size_t ry = kRedYellow[k][lane];
            const float a = BlueEnd(ry, 0, channel);
            const float b = BlueEnd(ry, 1, channel);
            corners.a[k][lane] = static_cast<double>(a);
            corners.difference[k][lane] = static_cast<double>(b) - static_cast<double>(a);
        }
    }
    return corners;
}
alignas(16) constexpr BluePairs kBluePairs = MakeBluePairs();

// The same fast run of one colour on two lanes: the twelve interpolations along blue in six
// vectors, the six along yellow in three (red and green's f0, their f1, blue's f0 and f1), the
// three along red in two, only the last with its lanes moved.
template <Tests kTests> HWY_INLINE bool OneColorOn(float r, float y, float b, TColor* color) {
    using D2 = hn::FixedTag<double, 2>;
    using V2 = hn::Vec<D2>;
    const D2 d;
    // An infinite amount is the overflow error; a NaN one is unsure here already.
    bool unsure = !std::isfinite(r) || !std::isfinite(y) || !std::isfinite(b);
    const EaseWeightOnDoubles easeBlue = OneColorEase<kTests>(b);
    const EaseWeightOnDoubles easeYellow = OneColorEase<kTests>(y);
    const EaseWeightOnDoubles easeRed = OneColorEase<kTests>(r);
    LaneRunOn<D2> run;
    const auto blend = [&run]<bool kTable>(const EaseWeightOnDoubles& weight, V2 a,
                                           V2 bOrDifference) {
        return OneColorStep<kTests, kTable>(run, weight, a, bOrDifference);
    };
    V2 e[6];
    for (std::size_t k = 0; k < 6; ++k) {
        e[k] = blend.template operator()<true>(easeBlue, hn::Load(d, kBluePairs.a[k]),
                                               hn::Load(d, kBluePairs.difference[k]));
    }
    const V2 f0 = blend.template operator()<false>(easeYellow, e[0], e[1]);
    const V2 f1 = blend.template operator()<false>(easeYellow, e[2], e[3]);
    const V2 fBlue = blend.template operator()<false>(easeYellow, e[4], e[5]);
    // Lanes v of red and green, then of blue twice.
    const V2 v01 = blend.template operator()<false>(easeRed, f0, f1);
    const V2 v2 = blend.template operator()<false>(easeRed, hn::ConcatEven(d, fBlue, fBlue),
                                                   hn::ConcatOdd(d, fBlue, fBlue));
    // The bytes as the four-lane form finds them: a product below 2^31 - 1 in magnitude rounds
    // (ties to even) to an int32 whose low 8 bits are the byte; the rest is left to the steps.
    const V2 scaled01 = hn::Mul(v01, hn::Set(d, 255.0));
    const V2 scaled2 = hn::Mul(v2, hn::Set(d, 255.0));
    const V2 limit = hn::Set(d, 0x1p31 - 1.0);
    unsure = unsure || !hn::AllFalse(d, run.Unsure()) ||
             !hn::AllTrue(d, hn::Lt(hn::Abs(scaled01), limit)) ||
             !hn::AllTrue(d, hn::Lt(hn::Abs(scaled2), limit));
    if (unsure) {
        return false;
    }
    const hn::Rebind<std::int32_t, D2> di;
    alignas(16) std::int32_t rounded[4];
    hn::Store(hn::DemoteTo(di, hn::Round(scaled01)), di, rounded);
    hn::Store(hn::DemoteTo(di, hn::Round(scaled2)), di, rounded + 2);
    const auto byte = [&rounded](int lane) {
        return static_cast<TColor>(static_cast<std::uint32_t>(rounded[lane]) & 0xFFu);
    };
    *color = byte(0) | byte(1) << 8 | byte(2) << 16;
    return true;
}
#endif

// The fast run of one colour, its channels and corners side by side in four lanes: the twelve
// interpolations along blue in three vectors (one per channel), the six along yellow in two,
// the three along red in one, the lanes of each level gathered from the one before by taking
// even and odd lanes. Each lane does what the single call does for its interpolation, with the
// exactness test where an amount is round. On WebAssembly the same in two lanes (above); where
// the processor has no four-lane vectors, the single call's own run on doubles.
bool OneColor(double red, double yellow, double blue, TColor* color) {
#if (HWY_MAX_BYTES >= 32 && !HWY_HAVE_SCALABLE) || PIGMAVEL_WASM_LANES
    const float r = static_cast<float>(red);
    const float y = static_cast<float>(yellow);
    const float b = static_cast<float>(blue);
    if (!AnyRoundAmount(r, y, b)) {
        return OneColorOn<Tests::NearHalfway>(r, y, b, color);
    }
    return RememberingTenths(red, yellow, blue, *color, [r, y, b, color] {
        // Where only some amounts are round, every blend is tested both ways: choosing each
        // stage's test by its weight would branch either way at random on typed amounts.
        const auto low = [](float t) { return std::bit_cast<std::uint32_t>(t) & 0xFFu; };
        if ((low(r) | low(y) | low(b)) != 0) {
            return OneColorOn<Tests::NearHalfwayUnlessExact>(r, y, b, color);
        }
        return OneColorOn<Tests::ByWeight>(r, y, b, color) ||
               OneColorOn<Tests::NearHalfwayUnlessExact>(r, y, b, color);
    });
#else
    return OneColorOnDoubles(red, yellow, blue, *color);
#endif
}

#endif // PIGMAVEL_HAVE_HIGHWAY || PIGMAVEL_WASM_LANES

#if PIGMAVEL_HAVE_HIGHWAY
} // namespace pigmavel::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#elif PIGMAVEL_WASM_LANES
} // namespace pigmavel::detail::N_WASM
#endif

#if !PIGMAVEL_HAVE_HIGHWAY || HWY_ONCE
namespace pigmavel {
namespace detail {
namespace {

// One vector unit: whether the processor has it, and the fast runs compiled for it.
struct VectorUnit {
    const char* name;
    bool (*available)();
    std::size_t (*fastColors)(const RybAmounts* amounts, std::size_t count, TColor* colors,
                              ColorError* errors);
    bool (*oneColor)(double red, double yellow, double blue, TColor* color);
    // The fast run of one colour in any environment, where the unit has one, else nullptr.
    bool (*oneColorAnyEnvironment)(double red, double yellow, double blue, TColor* color);
};

#if PIGMAVEL_X86_VECTOR_UNITS
// Every feature named in Highway's target string for the unit, less those left out above.
bool HasSse4() { return OfferedUnits().sse4; }
bool HasAvx2() { return OfferedUnits().avx2; }
bool HasAvx3() { return OfferedUnits().avx512; }
#endif

bool Always() { return true; }

#if !PIGMAVEL_HAVE_HIGHWAY && !PIGMAVEL_WASM_LANES
// One colour after another, with the single call's own run on doubles.
std::size_t OneAfterAnother(const RybAmounts* amounts, std::size_t count, TColor* colors,
                            ColorError* errors) {
    std::size_t unsure = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool sure =
            FastRybColorToRgb(amounts[i].red, amounts[i].yellow, amounts[i].blue, colors[i]);
        errors[i] = sure ? ColorError::None : kUnsure;
        unsure += !sure;
    }
    return unsure;
}

bool OnDoubles(double red, double yellow, double blue, TColor* color) {
    return OneColorOnDoubles(red, yellow, blue, *color);
}
#endif

// Best first; the last one runs on every processor the build runs on.
constexpr VectorUnit kVectorUnits[] = {
#if PIGMAVEL_HAVE_HIGHWAY
#if PIGMAVEL_X86_VECTOR_UNITS && (HWY_TARGETS & HWY_AVX3)
    {"AVX3", &HasAvx3, &N_AVX3::FastColors, &N_AVX3::OneColor, &N_AVX3::OneColorAnyEnvironment},
#endif
#if PIGMAVEL_X86_VECTOR_UNITS && (HWY_TARGETS & HWY_AVX2)
    {"AVX2", &HasAvx2, &N_AVX2::FastColors, &N_AVX2::OneColor, nullptr},
#endif
#if PIGMAVEL_X86_VECTOR_UNITS && (HWY_TARGETS & HWY_SSE4)
    {"SSE4", &HasSse4, &N_SSE4::FastColors, &N_SSE4::OneColor, nullptr},
#endif
    {"baseline", &Always, &HWY_STATIC_DISPATCH(FastColors), &HWY_STATIC_DISPATCH(OneColor),
     nullptr},
#elif PIGMAVEL_WASM_LANES
    {"WASM", &Always, &N_WASM::FastColors, &N_WASM::OneColor, nullptr},
#else
    {"none", &Always, &OneAfterAnother, &OnDoubles, nullptr},
#endif
};

// The units this processor has, in order, and the one in use (the first unless a test chose).
struct Units {
    const VectorUnit* list[std::size(kVectorUnits)] = {};
    std::size_t count = 0;
};

const Units& AvailableUnits() {
    static const Units units = [] {
        Units found;
        for (const VectorUnit& unit : kVectorUnits) {
            if (unit.available()) {
                found.list[found.count++] = &unit;
            }
        }
        return found;
    }();
    return units;
}

std::atomic<const VectorUnit*> chosenUnit{nullptr};

const VectorUnit& Chosen() {
    const VectorUnit* unit = chosenUnit.load(std::memory_order_relaxed);
    if (unit == nullptr) {
        unit = AvailableUnits().list[0];
        chosenUnit.store(unit, std::memory_order_relaxed);
    }
    return *unit;
}

} // namespace

std::array<std::atomic<std::uint32_t>, kTenthsColors> tenthsColors{};

bool FastRybColorToRgbLanes(double red, double yellow, double blue, TColor& color) noexcept {
    return Chosen().oneColor(red, yellow, blue, &color);
}

bool FastRybColorToRgbInAnyEnvironment(double red, double yellow, double blue,
                                       TColor& color) noexcept {
    const auto run = Chosen().oneColorAnyEnvironment;
    return run != nullptr && run(red, yellow, blue, &color);
}

std::size_t FastRybColorsToRgbLanes(std::span<const RybAmounts> amounts, std::span<TColor> colors,
                                    std::span<ColorError> errors) {
    return Chosen().fastColors(amounts.data(), amounts.size(), colors.data(), errors.data());
}

std::size_t VectorUnitCount() noexcept { return AvailableUnits().count; }

// Asked here rather than with the compiler's __builtin_cpu_supports, whose library asks in a
// constructor at every start of every program linked with the core: a dozen cpuid
// instructions, each a trip to the hypervisor on a virtual machine (3 us here), 40 to 100 us
// before main, though most runs of the window and one-off runs of the command line choose no
// unit. This asks three times, and only when a unit is first chosen. The tests compare the
// answer with __builtin_cpu_supports.
ProcessorUnits OfferedUnits() noexcept {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const ProcessorUnits offered = [] {
        ProcessorUnits units;
        const auto maxLeaf = static_cast<unsigned>(__get_cpuid_max(0, nullptr));
        if (maxLeaf < 1) {
            return units;
        }
        unsigned eax = 0;
        unsigned ebx = 0;
        unsigned ecx = 0;
        unsigned edx = 0;
        __cpuid(1, eax, ebx, ecx, edx);
        units.sse4 = (ecx & bit_SSSE3) != 0 && (ecx & bit_SSE4_1) != 0 && (ecx & bit_SSE4_2) != 0;
        const bool avx = (ecx & bit_AVX) != 0;
        const bool fma = (ecx & bit_FMA) != 0;
        if (!units.sse4 || (ecx & bit_OSXSAVE) == 0 || maxLeaf < 7) {
            return units;
        }
        // XCR0: which registers the system saves. Bits 1 and 2 the 128- and 256-bit halves; 5,
        // 6 and 7 the mask registers and the upper halves of the first and last sixteen
        // 512-bit ones.
        unsigned low = 0;
        unsigned high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        static_cast<void>(high);
        const bool saves256 = (low & 0x06u) == 0x06u;
        const bool saves512 = saves256 && (low & 0xE0u) == 0xE0u;
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        units.avx2 = saves256 && avx && fma && (ebx & bit_AVX2) != 0 && (ebx & bit_BMI) != 0 &&
                     (ebx & bit_BMI2) != 0;
        units.avx512 = units.avx2 && saves512 && (ebx & bit_AVX512F) != 0 &&
                       (ebx & bit_AVX512VL) != 0 && (ebx & bit_AVX512DQ) != 0 &&
                       (ebx & bit_AVX512BW) != 0;
        return units;
    }();
    return offered;
#else
    return {};
#endif
}

const char* VectorUnitName(std::size_t index) noexcept {
    return AvailableUnits().list[index]->name;
}

void UseVectorUnit(std::size_t index) noexcept {
    chosenUnit.store(AvailableUnits().list[index], std::memory_order_relaxed);
    ForgetTenthsColors(); // so that the unit's own run computes them again
}

} // namespace detail
} // namespace pigmavel
#endif
