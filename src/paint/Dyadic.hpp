#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pigmavel::paint::detail {

// The 32-bit limbs of a magnitude, lowest first: up to kInline of them inside the object (what
// doubles with nearby exponents need, so the usual colour allocates nothing), more on the heap.
class Limbs {
public:
    static constexpr std::size_t kInline = 10;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t* data() { return onHeap_ ? heap_.data() : inline_.data(); }
    const std::uint32_t* data() const { return onHeap_ ? heap_.data() : inline_.data(); }
    std::uint32_t& operator[](std::size_t i) { return data()[i]; }
    std::uint32_t operator[](std::size_t i) const { return data()[i]; }
    std::uint32_t back() const { return data()[size_ - 1]; }

    // New limbs are 0.
    void resize(std::size_t size);
    void push_back(std::uint32_t limb);
    void pop_back() { resize(size_ - 1); }
    // Drops the lowest `count` limbs.
    void erase_front(std::size_t count);

private:
    std::array<std::uint32_t, kInline> inline_{};
    std::vector<std::uint32_t> heap_;
    std::size_t size_ = 0;
    bool onHeap_ = false;
};

// An exact binary fraction: an integer of any length times a power of two. Sums, differences
// and products of doubles are such numbers, so the painter's amounts (piecewise linear in the
// inputs) and mixes (weighted means) are computed exactly in them and rounded once at the end,
// the same on every machine and with no extended floating type.
//
// Written here rather than taken from a multiple-precision library: what is needed is a few
// additions and products of doubles and one correctly rounded quotient, and the layer must
// build for every target the project has (WebAssembly and Windows included) with nothing
// beyond the standard library. The magnitude holds 32-bit limbs so that every step is plain
// 64-bit integer arithmetic.
class Dyadic {
public:
    // 0.
    Dyadic() = default;

    // The exact value of a finite double.
    explicit Dyadic(double value);

    // The exact value of a whole number.
    static Dyadic FromInteger(std::int64_t value);

    bool IsZero() const { return magnitude_.empty(); }
    bool IsNegative() const { return negative_; }

    friend Dyadic operator+(const Dyadic& a, const Dyadic& b);
    friend Dyadic operator-(const Dyadic& a, const Dyadic& b);
    friend Dyadic operator*(const Dyadic& a, const Dyadic& b);

    // -1, 0 or 1 as a is below, equal to or above b.
    friend int Compare(const Dyadic& a, const Dyadic& b);

    // The double nearest to numerator / denominator (denominator not 0), ties to even:
    // subnormal below the normal range, infinite from halfway past the largest double on. An
    // exact 0 is +0.
    static double RoundedQuotient(const Dyadic& numerator, const Dyadic& denominator);

    // The double nearest to this value, as RoundedQuotient by 1.
    double Rounded() const;

    // The whole number nearest to numerator / denominator (denominator not 0), halves away
    // from 0, if the quotient's magnitude is below 2^53; otherwise false.
    static bool RoundedHalfAwayQuotient(const Dyadic& numerator, const Dyadic& denominator,
                                        std::int64_t& result);

private:
    // The value is (-1)^negative_ * magnitude_ * 2^exponent_, the magnitude little-endian
    // without high zero limbs and without low zero limbs (so 0 is an empty magnitude).
    bool negative_ = false;
    std::int64_t exponent_ = 0;
    Limbs magnitude_;

    void Normalise();
    // Rounded, with `sticky` standing for a value a little above this magnitude (below its last
    // bit), as a remainder leaves it; the magnitude is not normalised here.
    double RoundedWithSticky(bool sticky) const;
    static Dyadic AddSigned(const Dyadic& a, const Dyadic& b, bool negateB);
};

// numerator / denominator rounded to `decimals` decimals (0 to 9), halves away from 0, from
// its exact value, and then to the double nearest that decimal (the double its decimal text
// reads back as): 0.0625 gives 0.063 at three decimals, and 0.1235, whose double lies just
// below it, 0.123. A quotient whose decimals would reach 2^53 is given as the double nearest
// to it. Throws std::invalid_argument for decimals outside 0 to 9.
double RoundedToDecimals(const Dyadic& numerator, const Dyadic& denominator, int decimals);

// Throws std::invalid_argument unless 0 <= decimals <= 9.
void RequireDecimals(int decimals);

// 10^exponent, exponent >= 0.
Dyadic PowerOfTen(int exponent);

// The number of decimals in the shortest decimal text that reads back as `value` (finite):
// 3 for 0.147, 30 for 1e-30, 0 for 2.5e10.
int DecimalPlaces(double value);

// That shortest decimal times 10^places, places >= DecimalPlaces(value): a whole number, 147
// for 0.147 at 3 places. What a painter typed and sees is that decimal, not the binary
// fraction the double holds (0.147 is 0.14699999999999999067...), so the amounts printed with
// few decimals are worked out from it: the mean of 0.147 and 0.2 is the tie 0.1735.
Dyadic DecimalUnits(double value, int places);

// The shortest decimal that reads back as `value` (finite) rounded to `decimals` decimals,
// halves away from 0, as the double nearest that decimal: 0.1235 gives 0.124, 0.0625 0.063.
double DecimalRounded(double value, int decimals);

} // namespace pigmavel::paint::detail
