// The batch converter. With Highway (PIGMAVEL_HAVE_HIGHWAY) the fast run on doubles runs on as
// many colours at once as the widest vector unit the processor has holds, chosen at run time;
// without it, one colour after another. This file is compiled once per Highway target.

#include "color/ColorBatch.hpp"
#include "color/ColorCubeSteps.hpp"

#include "rtl/Errors.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#if PIGMAVEL_HAVE_HIGHWAY
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "color/ColorBatch.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace pigmavel::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);

// The fast run of the single call, lane by lane: the same operations on the same doubles in the
// same order, each rounded alike (Highway's Mul and Add are separate instructions, so nothing is
// fused), and the same colours found unsure. The test of each step is arranged for vectors, with
// few mask operations: a NaN amount is unsure at once (the single call finds it at the first
// interpolation, whose sum is NaN), and the range test on the sum reads its bits as an integer.
template <class Tag> class LaneRunOn {
    using V = hn::Vec<Tag>;
    using M = hn::Mask<Tag>;

public:
    HWY_INLINE LaneRunOn() : unsure_(hn::MaskFromVec(hn::Zero(d_))) {}

    // Rounds each lane to float and back: the float as a double.
    HWY_INLINE V ToFloat(V value) const { return hn::PromoteTo(d_, hn::DemoteTo(df_, value)); }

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
    HWY_INLINE V Blend(V weight, V a, V b) { return Step(hn::Mul(weight, hn::Sub(b, a)), a); }

    // The same with b - a given, for the corners of the table.
    HWY_INLINE V BlendDifference(V weight, V a, V difference) {
        return Step(hn::Mul(weight, difference), a);
    }

    HWY_INLINE V Step(V product, V a) {
        const V sum = hn::Add(product, a);
        const V magnitude = hn::Abs(sum);
        const V margin = hn::Mul(hn::Set(d_, 0x1p-50), hn::Add(hn::Abs(product), magnitude));
        constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
        const V halfway =
            hn::BitCast(d_, hn::Or(hn::And(hn::BitCast(du_, sum), hn::Set(du_, ~kBelowFloat)),
                                   hn::Set(du_, std::uint64_t{1} << 28)));
        // 2^-126 <= magnitude < 0x1.ffffffp127, on the bits: one unsigned comparison.
        constexpr std::uint64_t kLow = 0x3810000000000000;  // 2^-126
        constexpr std::uint64_t kHigh = 0x47EFFFFFF0000000; // 0x1.ffffffp127
        const auto normal =
            hn::RebindMask(d_, hn::Lt(hn::Sub(hn::BitCast(du_, magnitude), hn::Set(du_, kLow)),
                                      hn::Set(du_, kHigh - kLow)));
        const V distance =
            hn::IfThenElse(normal, hn::Abs(hn::Sub(sum, halfway)), hn::Set(d_, 0x1p-1074));
        unsure_ = hn::Or(unsure_, hn::Le(distance, margin));
        return ToFloat(sum);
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

// One interpolation along blue between two corners of the table. Two floats of the table differ
// by a double exactly, so b - a is taken as the constant the single call's compiler folds it to.
// Where both corners are equal, b - a is 0 and the sum is a itself, exactly, and never unsure: a
// is 0 (product and sum 0, margin 0) or a normal float, far from any halfway point. (A weight
// that is not finite, which would make the product NaN, comes only from an amount already found
// unsure.)
template <std::size_t kChannel, int kRed, int kYellow>
HWY_INLINE V AlongBlue(LaneRun& run, V weight) {
    constexpr float a = kCorner[kRed][kYellow][0][kChannel];
    constexpr float b = kCorner[kRed][kYellow][1][kChannel];
    const D d;
    if constexpr (a == b) {
        return hn::Set(d, static_cast<double>(a));
    } else {
        constexpr double difference = static_cast<double>(b) - static_cast<double>(a);
        return run.BlendDifference(weight, hn::Set(d, static_cast<double>(a)),
                                   hn::Set(d, difference));
    }
}

// One channel's byte times 256^channel: the three summed stay below 2^24, exact.
template <std::size_t kChannel> HWY_INLINE V Channel(LaneRun& run, V wr, V wy, V wb) {
    const V e00 = AlongBlue<kChannel, 0, 0>(run, wb);
    const V e01 = AlongBlue<kChannel, 0, 1>(run, wb);
    const V e10 = AlongBlue<kChannel, 1, 0>(run, wb);
    const V e11 = AlongBlue<kChannel, 1, 1>(run, wb);
    const V f0 = run.Blend(wy, e00, e01);
    const V f1 = run.Blend(wy, e10, e11);
    const V byte = run.Byte(run.Blend(wr, f0, f1));
    return kChannel == 0 ? byte : hn::Mul(byte, hn::Set(D(), kChannel == 1 ? 256.0 : 65536.0));
}

// Lanes(D()) colours from `amounts` into `colors`; their errors None, or kUnsure where the
// step-by-step run must answer. Returns whether any lane is unsure.
HWY_INLINE bool Block(const RybAmounts* amounts, TColor* colors, ColorError* errors) {
    const D d;
    V red, yellow, blue;
    hn::LoadInterleaved3(d, &amounts->red, red, yellow, blue);
    LaneRun run;
    const V r = run.Narrow(red);
    const V y = run.Narrow(yellow);
    const V b = run.Narrow(blue);
    const V wb = run.EaseWeight(b);
    const V wy = run.EaseWeight(y);
    const V wr = run.EaseWeight(r);
    const V color = hn::Add(hn::Add(Channel<0>(run, wr, wy, wb), Channel<1>(run, wr, wy, wb)),
                            Channel<2>(run, wr, wy, wb));
    const hn::Rebind<std::int32_t, D> di;
    const hn::Rebind<std::uint32_t, D> du;
    hn::StoreU(hn::BitCast(du, hn::DemoteTo(di, color)), du, colors);
    const std::size_t lanes = hn::Lanes(d);
    for (std::size_t k = 0; k < lanes; ++k) {
        errors[k] = ColorError::None;
    }
    if (hn::AllFalse(d, run.Unsure())) {
        return false;
    }
    const V unsure = hn::VecFromMask(d, run.Unsure());
    HWY_ALIGN double flags[kMaxLanes];
    hn::Store(unsure, d, flags);
    for (std::size_t k = 0; k < lanes; ++k) {
        if (flags[k] != 0.0) { // all bits set: a NaN
            errors[k] = kUnsure;
        }
    }
    return true;
}

// The fast run over the whole batch; the last partial block runs on a copy padded with zeros.
std::size_t FastColors(const RybAmounts* amounts, std::size_t count, TColor* colors,
                       ColorError* errors) {
    const std::size_t lanes = hn::Lanes(D());
    std::size_t unsureBlocks = 0;
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        unsureBlocks += Block(amounts + i, colors + i, errors + i);
    }
    if (i < count) {
        RybAmounts padded[kMaxLanes] = {};
        TColor paddedColors[kMaxLanes];
        ColorError paddedErrors[kMaxLanes];
        for (std::size_t k = 0; i + k < count; ++k) {
            padded[k] = amounts[i + k];
        }
        unsureBlocks += Block(padded, paddedColors, paddedErrors);
        for (std::size_t k = 0; i + k < count; ++k) {
            colors[i + k] = paddedColors[k];
            errors[i + k] = paddedErrors[k];
        }
    }
    return unsureBlocks;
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
            const float a = kCorner[ry / 2][ry % 2][0][channel];
            const float b = kCorner[ry / 2][ry % 2][1][channel];
            corners.a[channel][ry] = static_cast<double>(a);
            corners.difference[channel][ry] = static_cast<double>(b) - static_cast<double>(a);
        }
    }
    return corners;
}
alignas(32) constexpr BlueCorners kBlueCorners = MakeBlueCorners();
#endif

// The fast run of one colour, its channels and corners side by side in four lanes: the twelve
// interpolations along blue in three vectors (one per channel), the six along yellow in two,
// the three along red in one, the lanes of each level gathered from the one before by taking
// even and odd lanes. Each lane does what the single call does for its interpolation. Where the
// processor has no four-lane vectors, the single call's own run on doubles.
bool OneColor(double red, double yellow, double blue, TColor* color) {
#if HWY_MAX_BYTES >= 32 && !HWY_HAVE_SCALABLE
    using D4 = hn::FixedTag<double, 4>;
    using V4 = hn::Vec<D4>;
    const D4 d;
    const float r = static_cast<float>(red);
    const float y = static_cast<float>(yellow);
    const float b = static_cast<float>(blue);
    // An infinite amount is the overflow error; a NaN one is unsure here already.
    bool unsure = !std::isfinite(r) || !std::isfinite(y) || !std::isfinite(b);
    const auto ease = [](float t) {
        const double wide = t;
        return (wide * wide) * (3.0 - 2.0 * wide);
    };
    LaneRunOn<D4> run;
    const V4 wb = hn::Set(d, ease(b));
    const V4 wy = hn::Set(d, ease(y));
    const V4 wr = hn::Set(d, ease(r));
    V4 e[3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
        e[channel] = run.BlendDifference(wb, hn::Load(d, kBlueCorners.a[channel]),
                                         hn::Load(d, kBlueCorners.difference[channel]));
    }
    // Lanes (f0, f1) of red and green, then of blue twice.
    const V4 f01 = run.Blend(wy, hn::ConcatEven(d, e[1], e[0]), hn::ConcatOdd(d, e[1], e[0]));
    const V4 f2 = run.Blend(wy, hn::ConcatEven(d, e[2], e[2]), hn::ConcatOdd(d, e[2], e[2]));
    // Lanes v of red, green, blue, blue.
    const V4 v = run.Blend(wr, hn::ConcatEven(d, f2, f01), hn::ConcatOdd(d, f2, f01));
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
#else
    return FastRybColorToRgb(red, yellow, blue, *color);
#endif
}

} // namespace pigmavel::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif // PIGMAVEL_HAVE_HIGHWAY

#if !PIGMAVEL_HAVE_HIGHWAY || HWY_ONCE
namespace pigmavel {
namespace detail {
#if PIGMAVEL_HAVE_HIGHWAY
HWY_EXPORT(FastColors);
HWY_EXPORT(OneColor);
#endif

namespace {

// The fast run over the batch: each colour's error None, or kUnsure. Returns 0 when no colour
// is unsure.
std::size_t FastRun(std::span<const RybAmounts> amounts, std::span<TColor> colors,
                    std::span<ColorError> errors) {
#if PIGMAVEL_HAVE_HIGHWAY
    return HWY_DYNAMIC_DISPATCH(FastColors)(amounts.data(), amounts.size(), colors.data(),
                                            errors.data());
#else
    std::size_t unsure = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        const bool sure =
            FastRybColorToRgb(amounts[i].red, amounts[i].yellow, amounts[i].blue, colors[i]);
        errors[i] = sure ? ColorError::None : kUnsure;
        unsure += !sure;
    }
    return unsure;
#endif
}

} // namespace

bool FastRybColorToRgbLanes(double red, double yellow, double blue, TColor& color) noexcept {
#if PIGMAVEL_HAVE_HIGHWAY
    return HWY_DYNAMIC_DISPATCH(OneColor)(red, yellow, blue, &color);
#else
    return FastRybColorToRgb(red, yellow, blue, color);
#endif
}

} // namespace detail

std::size_t RybColorsToRgb(std::span<const RybAmounts> amounts, std::span<TColor> colors,
                           std::span<ColorError> errors) {
    if (colors.size() != amounts.size() || errors.size() != amounts.size()) {
        throw std::invalid_argument("RybColorsToRgb: amounts, colors and errors differ in length");
    }
    const detail::DoubleFloatEnvironment environment;
    std::size_t failed = 0;
    if (detail::FastRun(amounts, colors, errors) != 0) {
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            if (errors[i] != detail::kUnsure) {
                continue;
            }
            errors[i] = detail::RybColorToRgbStepByStep(amounts[i].red, amounts[i].yellow,
                                                        amounts[i].blue, colors[i]);
            failed += errors[i] != ColorError::None;
        }
    }
    return failed;
}

} // namespace pigmavel
#endif
