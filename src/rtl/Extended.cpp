#include "rtl/Extended.hpp"

#include <bit>
#include <cstring>

// Written here rather than taken from a library: the colour model needs the x87 unit's
// rounding of every step, bit for bit, on machines that have no such unit, and Debian's
// multi-precision libraries round to a chosen precision but not with the x87 rules for NaNs
// and signed zeros, and cost a heap allocation per value.

namespace pigmavel {
namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kDefaultNaN = kTopBit | kQuietBit;
constexpr std::int32_t kX87Bias = 16383;

// Shifts right by `count`, keeping whether any 1 bit fell off in the lowest bit (a sticky
// bit): the result rounds to 64 bits as the exact value does, since at least two bits below
// the kept 64 stay exact.
UInt128 ShiftRightSticky(UInt128 value, std::int32_t count) {
    if (count == 0) {
        return value;
    }
    if (count < 64) {
        const bool lost = (value.low << (64 - count)) != 0;
        return {value.high >> count,
                (value.high << (64 - count)) | (value.low >> count) | std::uint64_t{lost}};
    }
    if (count == 64) {
        return {0, value.high | std::uint64_t{value.low != 0}};
    }
    if (count < 128) {
        const bool lost = value.low != 0 || (value.high << (128 - count)) != 0;
        return {0, (value.high >> (count - 64)) | std::uint64_t{lost}};
    }
    return {0, std::uint64_t{value.high != 0 || value.low != 0}};
}

UInt128 ShiftLeft(UInt128 value, int count) {
    if (count == 0) {
        return value;
    }
    if (count < 64) {
        return {(value.high << count) | (value.low >> (64 - count)), value.low << count};
    }
    return {value.low << (count - 64), 0};
}

} // namespace

UInt128 MultiplyWidePortable(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: three numbers below 2^32 each, so no overflow.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

UInt128 MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 U128;
    const U128 product = U128{a} * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return MultiplyWidePortable(a, b);
#endif
}

Extended Extended::FromFloat(float value) noexcept {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const std::int32_t field = static_cast<std::int32_t>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (field == 0xFF) {
        if (fraction == 0) {
            return {Kind::Infinity, negative, 0, kTopBit};
        }
        return {Kind::NaN, negative, 0, kDefaultNaN | (std::uint64_t{fraction} << 40)};
    }
    if (field == 0) {
        if (fraction == 0) {
            return {Kind::Zero, negative, 0, 0};
        }
        // A subnormal: fraction * 2^-149, normalised.
        const int shift = std::countl_zero(std::uint64_t{fraction});
        return {Kind::Finite, negative, -149 + 63 - shift, std::uint64_t{fraction} << shift};
    }
    return {Kind::Finite, negative, field - 127,
            (std::uint64_t{fraction} | (std::uint64_t{1} << 23)) << 40};
}

Extended Extended::FromX87(std::uint16_t signAndExponent, std::uint64_t significand) noexcept {
    const bool negative = (signAndExponent >> 15) != 0;
    const std::int32_t field = signAndExponent & 0x7FFF;
    if (field == 0x7FFF) {
        if ((significand << 1) == 0) {
            return {Kind::Infinity, negative, 0, kTopBit};
        }
        return {Kind::NaN, negative, 0, significand | kDefaultNaN};
    }
    if (significand == 0) {
        return {Kind::Zero, negative, 0, 0};
    }
    return {Kind::Finite, negative, field - kX87Bias, significand};
}

void Extended::ToX87(std::uint16_t& signAndExponent, std::uint64_t& significand) const noexcept {
    const std::uint16_t sign = negative_ ? 0x8000 : 0;
    switch (kind_) {
    case Kind::Zero:
        signAndExponent = sign;
        significand = 0;
        return;
    case Kind::Finite:
        signAndExponent = static_cast<std::uint16_t>(sign | (exponent_ + kX87Bias));
        significand = significand_;
        return;
    case Kind::Infinity:
    case Kind::NaN:
        signAndExponent = static_cast<std::uint16_t>(sign | 0x7FFF);
        significand = significand_;
        return;
    }
}

// The value magnitude * 2^(exponent - 127), magnitude not zero, rounded to 64 bits.
Extended Extended::Round(bool negative, std::int32_t exponent, UInt128 magnitude) noexcept {
    const int shift = magnitude.high != 0 ? std::countl_zero(magnitude.high)
                                          : 64 + std::countl_zero(magnitude.low);
    magnitude = ShiftLeft(magnitude, shift);
    exponent -= shift;
    std::uint64_t significand = magnitude.high;
    if (magnitude.low > kTopBit || (magnitude.low == kTopBit && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) { // carried out: 2^64
            significand = kTopBit;
            ++exponent;
        }
    }
    return {Kind::Finite, negative, exponent, significand};
}

// The x87 unit passes a NaN operand on: of two, the one with the larger significand, and of
// two equal ones, the positive.
Extended Extended::PickNaN(Extended a, Extended b) noexcept {
    if (a.kind_ != Kind::NaN) {
        return b;
    }
    if (b.kind_ != Kind::NaN) {
        return a;
    }
    if (a.significand_ != b.significand_) {
        return a.significand_ > b.significand_ ? a : b;
    }
    return a.negative_ ? b : a;
}

Extended Extended::Add(Extended a, Extended b, bool negateB) noexcept {
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) {
        return PickNaN(a, b);
    }
    b.negative_ = b.negative_ != negateB;
    if (a.kind_ == Kind::Infinity || b.kind_ == Kind::Infinity) {
        if (a.kind_ == Kind::Infinity && b.kind_ == Kind::Infinity && a.negative_ != b.negative_) {
            return {Kind::NaN, true, 0, kDefaultNaN};
        }
        return a.kind_ == Kind::Infinity ? a : b;
    }
    if (b.kind_ == Kind::Zero) {
        // An exact zero sum takes the sign both zeros share, else +0 (round to nearest).
        if (a.kind_ == Kind::Zero) {
            return {Kind::Zero, a.negative_ && b.negative_, 0, 0};
        }
        return a;
    }
    if (a.kind_ == Kind::Zero) {
        return b;
    }
    // Both finite: x is the operand of larger magnitude, y is aligned to it.
    const bool aLarger =
        a.exponent_ != b.exponent_ ? a.exponent_ > b.exponent_ : a.significand_ >= b.significand_;
    const Extended& x = aLarger ? a : b;
    const Extended& y = aLarger ? b : a;
    const UInt128 large{x.significand_, 0};
    const UInt128 small = ShiftRightSticky({y.significand_, 0}, x.exponent_ - y.exponent_);
    if (x.negative_ == y.negative_) {
        // small.high < 2^63 unless nothing was shifted (then small.low is 0), so adding the
        // low half's carry to it cannot wrap.
        const UInt128 sum{large.high + small.high + (large.low + small.low < large.low ? 1 : 0),
                          large.low + small.low};
        if (sum.high < large.high) { // carried out of 128 bits: halve, keeping the lost bit
            const UInt128 halved = ShiftRightSticky(sum, 1);
            return Round(x.negative_, x.exponent_ + 1, {halved.high | kTopBit, halved.low});
        }
        return Round(x.negative_, x.exponent_, sum);
    }
    const UInt128 difference{large.high - small.high - (large.low < small.low ? 1 : 0),
                             large.low - small.low};
    if (difference.high == 0 && difference.low == 0) {
        return {}; // x - x is +0 when rounding to nearest
    }
    return Round(x.negative_, x.exponent_, difference);
}

Extended operator+(Extended a, Extended b) noexcept { return Extended::Add(a, b, false); }

Extended operator-(Extended a, Extended b) noexcept { return Extended::Add(a, b, true); }

Extended operator*(Extended a, Extended b) noexcept {
    using Kind = Extended::Kind;
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) {
        return Extended::PickNaN(a, b);
    }
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ == Kind::Infinity || b.kind_ == Kind::Infinity) {
        if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) {
            return {Kind::NaN, true, 0, kDefaultNaN};
        }
        return {Kind::Infinity, negative, 0, kTopBit};
    }
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) {
        return {Kind::Zero, negative, 0, 0};
    }
    // (sa * 2^(ea - 63)) (sb * 2^(eb - 63)) = product * 2^((ea + eb + 1) - 127).
    return Extended::Round(negative, a.exponent_ + b.exponent_ + 1,
                           MultiplyWide(a.significand_, b.significand_));
}

float Extended::ToFloat() const noexcept {
    const std::uint32_t sign = negative_ ? 0x80000000u : 0;
    switch (kind_) {
    case Kind::Zero:
        return std::bit_cast<float>(sign);
    case Kind::Infinity:
        return std::bit_cast<float>(sign | 0x7F800000u);
    case Kind::NaN:
        return std::bit_cast<float>(sign | 0x7FC00000u |
                                    static_cast<std::uint32_t>((significand_ >> 40) & 0x3FFFFF));
    case Kind::Finite:
        break;
    }
    if (exponent_ > 127) {
        return std::bit_cast<float>(sign | 0x7F800000u);
    }
    // A normal float keeps 24 bits; below 2^-126 the last kept bit is 2^-149.
    const std::int32_t shift = exponent_ >= -126 ? 40 : 40 + (-126 - exponent_);
    std::uint64_t kept = 0;
    if (shift < 64) {
        kept = significand_ >> shift;
        const std::uint64_t rest = significand_ << (64 - shift);
        if (rest > kTopBit || (rest == kTopBit && (kept & 1) != 0)) {
            ++kept;
        }
    } else if (shift == 64 && significand_ > kTopBit) {
        kept = 1; // above half the smallest subnormal; exactly half ties to the even 0
    }
    if (exponent_ < -126) {
        // Subnormal (or, rounded up to 2^23, the smallest normal: the same encoding).
        return std::bit_cast<float>(sign | static_cast<std::uint32_t>(kept));
    }
    // The hidden bit adds one to the exponent field, and a carry to 2^24 adds another, which
    // is the right value, infinity included (the fraction is then 0).
    return std::bit_cast<float>(sign + (static_cast<std::uint32_t>(exponent_ + 126) << 23) +
                                static_cast<std::uint32_t>(kept));
}

bool Extended::ToInt64(std::int64_t& result) const noexcept {
    if (kind_ == Kind::NaN || kind_ == Kind::Infinity) {
        return false;
    }
    if (kind_ == Kind::Zero || exponent_ < -1) { // below one half: 0
        result = 0;
        return true;
    }
    if (exponent_ >= 63) { // 2^63 or more: only -2^63 fits
        if (negative_ && exponent_ == 63 && significand_ == kTopBit) {
            result = INT64_MIN;
            return true;
        }
        return false;
    }
    const std::int32_t shift = 63 - exponent_; // 1 to 64
    std::uint64_t whole = shift == 64 ? 0 : significand_ >> shift;
    const std::uint64_t rest = shift == 64 ? significand_ : significand_ << (64 - shift);
    if (rest > kTopBit || (rest == kTopBit && (whole & 1) != 0)) {
        ++whole;
    }
    if (whole > kTopBit || (whole == kTopBit && !negative_)) {
        return false;
    }
    // Two's complement of the magnitude; -2^63 wraps to itself.
    result = static_cast<std::int64_t>(negative_ ? ~whole + 1 : whole);
    return true;
}

} // namespace pigmavel
