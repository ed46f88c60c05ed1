#pragma once

#include <cstdint>

namespace pigmavel {

// An unsigned 128-bit integer as two halves.
struct UInt128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const UInt128&) const = default;
};

// The full product of two 64-bit integers: with the compiler's 128-bit integer where it has
// one, else MultiplyWidePortable.
UInt128 MultiplyWide(std::uint64_t a, std::uint64_t b) noexcept;

// The same product from four 32 x 32 -> 64-bit partial products, for compilers without a
// 128-bit integer.
UInt128 MultiplyWidePortable(std::uint64_t a, std::uint64_t b) noexcept;

// A binary floating-point number with a 64-bit significand, computed in software so that
// every machine gives the same bits: each operation rounds its exact result once to 64
// significant bits, to nearest with ties to even, exactly as the x87 unit does with its
// precision control at 64 bits. Zeros are signed, infinities and NaNs follow the x87 rules
// (an invalid operation gives the negative quiet NaN 0xC000000000000000; a NaN operand is
// passed on quieted, the one with the larger significand of two).
//
// The exponent is not bounded: the results of the colour model's few steps on floats lie
// between 2^-600 and 2^600, far inside the x87 format's normal range (2^-16382 to 2^16384),
// where the x87 unit neither overflows nor denormalises either.
class Extended {
public:
    // +0.
    constexpr Extended() noexcept = default;

    // The float's exact value; a signalling NaN becomes quiet, as when the x87 unit loads it.
    static Extended FromFloat(float value) noexcept;

    // The value of an x87 80-bit encoding: sign and biased exponent in 16 bits, then the 64-bit
    // significand with its explicit integer bit. Zeros, normal numbers, infinities and NaNs;
    // denormals and unnormals are outside this type.
    static Extended FromX87(std::uint16_t signAndExponent, std::uint64_t significand) noexcept;

    // The x87 80-bit encoding of this value (the inverse of FromX87).
    void ToX87(std::uint16_t& signAndExponent, std::uint64_t& significand) const noexcept;

    // Rounded once to single precision, to nearest with ties to even; subnormal or zero below
    // the float range, infinite from 2^128 - 2^103 (halfway past the largest float) on.
    float ToFloat() const noexcept;

    // Rounded to a 64-bit integer, to nearest with ties to even. False for a NaN, an infinity
    // and a value that rounds outside -2^63 .. 2^63 - 1: the x87 unit's invalid operation.
    bool ToInt64(std::int64_t& result) const noexcept;

    bool IsNaN() const noexcept { return kind_ == Kind::NaN; }

    friend Extended operator+(Extended a, Extended b) noexcept;
    friend Extended operator-(Extended a, Extended b) noexcept;
    friend Extended operator*(Extended a, Extended b) noexcept;

private:
    enum class Kind : std::uint8_t { Zero, Finite, Infinity, NaN };

    constexpr Extended(Kind kind, bool negative, std::int32_t exponent,
                       std::uint64_t significand) noexcept
        : kind_(kind), negative_(negative), exponent_(exponent), significand_(significand) {}

    static Extended Round(bool negative, std::int32_t exponent, UInt128 magnitude) noexcept;
    static Extended PickNaN(Extended a, Extended b) noexcept;
    static Extended Add(Extended a, Extended b, bool negateB) noexcept;

    // A finite value is significand_ * 2^(exponent_ - 63) with the top bit of significand_
    // set; a NaN keeps its x87 significand (integer and quiet bits set).
    Kind kind_ = Kind::Zero;
    bool negative_ = false;
    std::int32_t exponent_ = 0;
    std::uint64_t significand_ = 0;
};

} // namespace pigmavel
