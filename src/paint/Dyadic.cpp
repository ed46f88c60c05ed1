/*
 * Computes exactly on numbers of the form magnitude * 2^exponent, the magnitude a whole number in
 * 32-bit limbs, lowest first, and rounds only when a double or a count of decimal units is asked
 * for. Sums and products finish in Normalise; a quotient is not kept as an exact value but rounded
 * at once, to the nearest double with ties to even or to a whole number with halves away from 0.
 * Decimal rounding joins the two: the shortest text of a double becomes a whole number over a
 * power of ten, which is divided into units and then back into a double. The limb helpers count on
 * a top limb that is not 0, with zero as no limbs at all.
 */
#include "paint/Dyadic.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace pigmavel::paint::detail {

// The limbs move to the heap the first time the size passes kInline and stay there when it shrinks
// again, so onHeap_, not the size, tells where they are. The inline branch clears new limbs by
// hand because shrinking leaves old values behind in the array.
void Limbs::resize(std::size_t size) {
    if (!onHeap_ && size > kInline) {
        heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
        onHeap_ = true;
    }
    if (onHeap_) {
        heap_.resize(size, 0);
    } else {
        for (std::size_t i = size_; i < size; ++i) {
            inline_[i] = 0;
        }
    }
    size_ = size;
}

void Limbs::push_back(std::uint32_t limb) {
    resize(size_ + 1);
    // data() is asked for only after resize, which may just have moved the limbs to the heap.
    data()[size_ - 1] = limb;
}

// Drops the lowest `count` limbs, which divides by 2^(32 count). Copying upward from the low end
// reads a limb before it is overwritten. `count` must not exceed size_, or the new size would wrap
// around.
void Limbs::erase_front(std::size_t count) {
    std::uint32_t* limbs = data();
    for (std::size_t i = count; i < size_; ++i) {
        limbs[i - count] = limbs[i];
    }
    resize(size_ - count);
}

namespace {

constexpr int kLimbBits = 32;

// One more than the position of the highest set bit, 0 for zero. Only the top limb is measured, so
// m must be trimmed: the limbs {0, 1} give 32 + 1 = 33.
std::int64_t BitLength(const Limbs& m) {
    if (m.empty()) {
        return 0;
    }
    return static_cast<std::int64_t>(m.size() - 1) * kLimbBits + std::bit_width(m.back());
}

// Restores the form that BitLength and CompareMagnitudes need after a step that can leave zeros at
// the top.
void TrimHigh(Limbs& m) {
    while (!m.empty() && m.back() == 0) {
        m.pop_back();
    }
}

// m * 2^bits for bits >= 0: whole limbs of zeros go in at the bottom, and the bits pushed out of
// one limb enter the next. Shifting 1 by 33 gives the limbs {0, 2}. A trimmed m gives a trimmed
// result.
Limbs ShiftedLeft(const Limbs& m, std::int64_t bits) {
    // Without this, a shifted zero would be a row of zero limbs instead of no limbs.
    if (m.empty()) {
        return m;
    }
    const auto limbs = static_cast<std::size_t>(bits / kLimbBits);
    const int rest = static_cast<int>(bits % kLimbBits);
    Limbs result;
    result.resize(limbs);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const std::uint32_t limb = m[i];
        // A case of its own because the carry would otherwise need a shift by 32, undefined for a
        // 32-bit limb.
        if (rest == 0) {
            result.push_back(limb);
        } else {
            result.push_back(static_cast<std::uint32_t>(limb << rest) | carry);
            carry = limb >> (kLimbBits - rest);
        }
    }
    if (carry != 0) {
        result.push_back(carry);
    }
    return result;
}

// The 64 bits of m from bit `offset` up, 0 past its top.
std::uint64_t BitsFrom(const Limbs& m, std::int64_t offset) {
    const auto first = static_cast<std::size_t>(offset / kLimbBits);
    const int shift = static_cast<int>(offset % kLimbBits);
    std::uint64_t bits = 0;
    // 64 bits can touch three limbs: with a shift of 31 they take 1 bit from the first, 32 from
    // the second and 31 from the third. With a shift of 0 the third would land at bit 64 and is
    // skipped below.
    for (std::size_t i = 0; i < 3 && first + i < m.size(); ++i) {
        const std::uint64_t limb = m[first + i];
        const int at = static_cast<int>(i) * kLimbBits - shift; // where the limb's bit 0 lands
        if (at < 0) {
            bits |= limb >> -at;
        } else if (at < 64) {
            bits |= limb << at;
        }
    }
    return bits;
}

// Whether any bit of m below bit `offset` is set.
bool AnyBitBelow(const Limbs& m, std::int64_t offset) {
    const auto whole = static_cast<std::size_t>(offset / kLimbBits);
    for (std::size_t i = 0; i < whole && i < m.size(); ++i) {
        if (m[i] != 0) {
            return true;
        }
    }
    const int rest = static_cast<int>(offset % kLimbBits);
    return rest != 0 && whole < m.size() && (m[whole] & ((std::uint32_t{1} << rest) - 1)) != 0;
}

// Zero has no limbs and stays so, which lets the long division go on after its remainder has run
// out.
void DoubleInPlace(Limbs& m) {
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        const std::uint32_t limb = m[i];
        m[i] = static_cast<std::uint32_t>(limb << 1) | carry;
        carry = limb >> (kLimbBits - 1);
    }
    if (carry != 0) {
        m.push_back(carry);
    }
}

// Returns -1, 0 or 1. Both must be trimmed, since the one with more limbs counts as larger before
// their values are looked at.
int CompareMagnitudes(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

Limbs Sum(const Limbs& a, const Limbs& b) {
    const Limbs& longer = a.size() >= b.size() ? a : b;
    const Limbs& shorter = a.size() >= b.size() ? b : a;
    Limbs result;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        // The carry kept between limbs is at most 1: 2 (2^32 - 1) + 1 = 2^33 - 1, whose upper part
        // is 1.
        carry += longer[i];
        if (i < shorter.size()) {
            carry += shorter[i];
        }
        result.push_back(static_cast<std::uint32_t>(carry));
        carry >>= kLimbBits;
    }
    if (carry != 0) {
        result.push_back(static_cast<std::uint32_t>(carry));
    }
    return result;
}

// a - b for a >= b, in place.
void Subtract(Limbs& a, const Limbs& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t difference = static_cast<std::int64_t>(a[i]) - borrow;
        if (i < b.size()) {
            difference -= b[i];
        }
        // A limb that falls below 0 gets 2^32 back and the next one pays for it: 3 - 5 is stored
        // as 2^32 - 2 with a borrow of 1. Since a >= b, no borrow is left at the end.
        borrow = difference < 0 ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(difference + (borrow << kLimbBits));
    }
    // Equal operands end up with no limbs, which is how the divisions see that nothing remains.
    TrimHigh(a);
}

// Long multiplication, one row per limb of a, added into a result that starts as zeros. A product
// of a and b limbs never needs more than the sum of their counts, and the top one may stay 0,
// hence the trim.
Limbs Product(const Limbs& a, const Limbs& b) {
    if (a.empty() || b.empty()) {
        return {};
    }
    Limbs result;
    result.resize(a.size() + b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: no overflow.
            carry += static_cast<std::uint64_t>(a[i]) * b[j] + result[i + j];
            result[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= kLimbBits;
        }
        // Earlier rows ended one limb lower, so this place is still 0 and the carry can be stored
        // rather than added.
        result[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    TrimHigh(result);
    return result;
}

Limbs FromUInt64(std::uint64_t value) {
    Limbs m;
    m.push_back(static_cast<std::uint32_t>(value));
    m.push_back(static_cast<std::uint32_t>(value >> kLimbBits));
    TrimHigh(m);
    return m;
}

// The double nearest to (top + a little if sticky) * 2^(exponent - 63), top's bit 63 set, ties to
// even. A double keeps 53 bits, or fewer below 2^-1022 where its last place is 2^-1074.
double NearestDouble(bool negative, std::int64_t exponent, std::uint64_t top, bool sticky) {
    // A normal double keeps 53 of the 64 bits, so 11 go, and one more for each power of two below
    // 2^-1022: at exponent -1074 the drop is 63 and one bit is kept.
    std::int64_t drop = 11;
    if (exponent < -1022) {
        drop += -1022 - exponent;
    }
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if (drop > 64) { // below half the smallest subnormal
        return std::bit_cast<double>(sign);
    }
    // A drop of 64 means a value from half the smallest subnormal up to just under the whole. A
    // shift by 64 would be undefined, so kept is set to 0; bit 63 is then the half bit, and an
    // exact half goes to the even 0 while more than half rounds up to 2^-1074.
    std::uint64_t kept = drop == 64 ? 0 : top >> drop;
    const bool half = ((top >> (drop - 1)) & 1U) != 0;
    const bool belowHalf = (top & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0 || sticky;
    if (half && (belowHalf || (kept & 1U) != 0)) {
        ++kept;
    }
    if (exponent < -1022) {
        // Subnormal; a carry into bit 52 gives the smallest normal's encoding by itself.
        return std::bit_cast<double>(sign | kept);
    }
    // Rounding up 53 one bits carries into a 54th. The value is then a power of two, so halving it
    // and raising the exponent loses nothing.
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        exponent += 1;
    }
    // Tested after the carry, which can itself lift the exponent from 1023 to 1024; the result is
    // then an infinity with the sign kept.
    if (exponent > 1023) {
        return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    }
    const auto biased = static_cast<std::uint64_t>(exponent + 1023);
    return std::bit_cast<double>(sign | (biased << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

} // namespace

// Splits a finite double into its significand and power of two without loss. 1.0 has the biased
// exponent 1023 and the significand 2^52, so it starts as 2^52 * 2^-52; Normalise then drops the
// zero low limb and leaves 2^20 * 2^-20. -0.0 becomes plain zero.
Dyadic::Dyadic(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0x7FF) {
        throw std::domain_error("an amount is not a finite number");
    }
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) {
        significand |= std::uint64_t{1} << 52;
    }
    negative_ = (bits >> 63) != 0;
    // A subnormal has no implied top bit but the same power of two as the smallest normals, so a
    // biased exponent of 0 counts as 1.
    exponent_ = (biased == 0 ? 1 : biased) - 1075;
    magnitude_ = FromUInt64(significand);
    Normalise();
}

Dyadic Dyadic::FromInteger(std::int64_t value) {
    Dyadic result;
    result.negative_ = value < 0;
    // Negated as unsigned, because -value would overflow for the smallest std::int64_t.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    result.magnitude_ = FromUInt64(magnitude);
    result.Normalise();
    return result;
}

// Trims both ends, moving zero low limbs into the exponent so that magnitudes stay short, and
// gives zero a single form. Only whole limbs go, so equal values can still differ in their fields:
// 1 is 2^20 * 2^-20 from a double and 1 * 2^0 from FromInteger. Equality therefore has to be
// tested by Compare, which subtracts.
void Dyadic::Normalise() {
    TrimHigh(magnitude_);
    std::size_t low = 0;
    while (low < magnitude_.size() && magnitude_[low] == 0) {
        ++low;
    }
    if (low > 0) {
        magnitude_.erase_front(low);
        exponent_ += static_cast<std::int64_t>(low) * kLimbBits;
    }
    if (magnitude_.empty()) {
        negative_ = false;
        exponent_ = 0;
    }
}

// a + b, or a - b if negateB. A zero operand returns early, as aligning to its exponent of 0 could
// only lengthen the other one.
Dyadic Dyadic::AddSigned(const Dyadic& a, const Dyadic& b, bool negateB) {
    if (b.IsZero()) {
        return a;
    }
    const bool bNegative = b.negative_ != negateB;
    if (a.IsZero()) {
        Dyadic result = b;
        result.negative_ = bNegative;
        return result;
    }
    // Both magnitudes brought to the smaller exponent, where both are whole numbers.
    const std::int64_t exponent = std::min(a.exponent_, b.exponent_);
    // Neither shift is negative, as `exponent` is the smaller of the two. 3 * 2^4 + 1 * 2^1
    // becomes (24 + 1) * 2^1 = 50.
    const Limbs aligned = ShiftedLeft(a.magnitude_, a.exponent_ - exponent);
    const Limbs bAligned = ShiftedLeft(b.magnitude_, b.exponent_ - exponent);
    Dyadic result;
    result.exponent_ = exponent;
    if (a.negative_ == bNegative) {
        result.magnitude_ = Sum(aligned, bAligned);
        result.negative_ = a.negative_;
    } else if (CompareMagnitudes(aligned, bAligned) >= 0) {
        // With opposite signs the smaller magnitude is taken from the larger, as Subtract
        // requires, and the larger gives the sign. If they are equal, Normalise clears the sign of
        // the zero left over.
        result.magnitude_ = aligned;
        Subtract(result.magnitude_, bAligned);
        result.negative_ = a.negative_;
    } else {
        result.magnitude_ = bAligned;
        Subtract(result.magnitude_, aligned);
        result.negative_ = bNegative;
    }
    result.Normalise();
    return result;
}

Dyadic operator+(const Dyadic& a, const Dyadic& b) { return Dyadic::AddSigned(a, b, false); }
Dyadic operator-(const Dyadic& a, const Dyadic& b) { return Dyadic::AddSigned(a, b, true); }

Dyadic operator*(const Dyadic& a, const Dyadic& b) {
    Dyadic result;
    result.magnitude_ = Product(a.magnitude_, b.magnitude_);
    result.negative_ = a.negative_ != b.negative_;
    result.exponent_ = a.exponent_ + b.exponent_;
    // Also resets the sign and exponent that a zero factor would leave on the product.
    result.Normalise();
    return result;
}

int Compare(const Dyadic& a, const Dyadic& b) {
    const Dyadic difference = a - b;
    return difference.IsZero() ? 0 : difference.IsNegative() ? -1 : 1;
}

// The double nearest to the exact quotient, ties to even. Both paths below produce at least 64
// leading bits and a sticky flag for the rest, so there is a single rounding. Throws
// std::domain_error if the denominator is 0.
double Dyadic::RoundedQuotient(const Dyadic& numerator, const Dyadic& denominator) {
    if (denominator.IsZero()) {
        throw std::domain_error("division by 0");
    }
    if (numerator.IsZero()) {
        return 0.0;
    }
    const bool negative = numerator.negative_ != denominator.negative_;
    if (denominator.magnitude_.size() == 1) {
        // A one-limb divisor (60, or a few equal weights): the numerator, widened to at least
        // 96 bits, divided limb by limb from the top. The quotient then has 64 bits or more,
        // and a remainder only adds to the sticky bit.
        const std::uint64_t divisor = denominator.magnitude_[0];
        // A numerator of 96 bits is at least 2^95 and the divisor is below 2^32, so the quotient
        // is above 2^63 and has its 64 bits. The exponent below gives the widening back.
        const std::int64_t widen = std::max<std::int64_t>(0, 96 - BitLength(numerator.magnitude_));
        Dyadic quotient;
        quotient.magnitude_ = ShiftedLeft(numerator.magnitude_, widen);
        quotient.exponent_ = numerator.exponent_ - widen - denominator.exponent_;
        quotient.negative_ = negative;
        std::uint64_t remainder = 0;
        for (std::size_t i = quotient.magnitude_.size(); i-- > 0;) {
            // The remainder is below the divisor and so below 2^32: part fits in 64 bits and its
            // quotient in one limb.
            const std::uint64_t part = (remainder << kLimbBits) | quotient.magnitude_[i];
            quotient.magnitude_[i] = static_cast<std::uint32_t>(part / divisor);
            remainder = part % divisor;
        }
        // The division can empty the top limb, which BitLength reads.
        TrimHigh(quotient.magnitude_);
        return quotient.RoundedWithSticky(remainder != 0);
    }
    Limbs a = numerator.magnitude_;
    Limbs b = denominator.magnitude_;
    // The quotient is a / b * 2^exponent. Both brought to one bit length, and a doubled if it
    // is then below b, so that 1 <= a / b < 2 and 2^exponent is the quotient's leading bit.
    std::int64_t exponent = numerator.exponent_ - denominator.exponent_;
    const std::int64_t aLength = BitLength(a);
    const std::int64_t bLength = BitLength(b);
    // In small numbers, 3 / 5: 3 has two bits and 5 has three, so 3 is doubled to 6 and the
    // exponent drops to -1; 6 / 5 * 2^-1 is 0.6 again.
    if (aLength < bLength) {
        a = ShiftedLeft(a, bLength - aLength);
        exponent -= bLength - aLength;
    } else if (bLength < aLength) {
        b = ShiftedLeft(b, aLength - bLength);
        exponent += aLength - bLength;
    }
    if (CompareMagnitudes(a, b) < 0) {
        DoubleInPlace(a);
        exponent -= 1;
    }
    // 64 bits of the quotient by long division, one bit a step (a stays below 2b); whatever
    // remains is the sticky bit that decides between a tie and more than half.
    std::uint64_t quotient = 0;
    // As a >= b at the start, the first step yields a 1, which ends up as the bit 63 that
    // NearestDouble needs set.
    for (int i = 0; i < 64; ++i) {
        quotient <<= 1;
        if (CompareMagnitudes(a, b) >= 0) {
            Subtract(a, b);
            quotient |= 1;
        }
        DoubleInPlace(a);
    }
    return NearestDouble(negative, exponent, quotient, !a.empty());
}

double Dyadic::Rounded() const { return RoundedWithSticky(false); }

// `sticky` stands for something above 0 below the lowest bit of the magnitude, such as a
// division's remainder; it can turn a tie into more than half.
double Dyadic::RoundedWithSticky(bool sticky) const {
    if (IsZero()) {
        return 0.0;
    }
    // The top 64 bits of the magnitude, and whether any bit below them is set.
    const std::int64_t length = BitLength(magnitude_);
    const std::uint64_t top =
        length <= 64 ? BitsFrom(magnitude_, 0) << (64 - length) : BitsFrom(magnitude_, length - 64);
    const bool below = sticky || (length > 64 && AnyBitBelow(magnitude_, length - 64));
    // The leading bit stands for 2^(exponent_ + length - 1): 5 * 2^0 has length 3 and leads with
    // 2^2.
    return NearestDouble(negative_, exponent_ + length - 1, top, below);
}

// Rounds the quotient to a whole number, halves away from 0, and puts it in `result`. Returns
// false, with `result` untouched, when the quotient is too large for this; the caller then needs
// another way. The magnitude is rounded first and the sign added last, so -3.5 gives -4 just as
// 3.5 gives 4.
bool Dyadic::RoundedHalfAwayQuotient(const Dyadic& numerator, const Dyadic& denominator,
                                     std::int64_t& result) {
    if (denominator.IsZero()) {
        throw std::domain_error("division by 0");
    }
    // Both as whole numbers over the same power of two: a / b is the quotient's magnitude.
    Limbs a = numerator.magnitude_;
    Limbs b = denominator.magnitude_;
    const std::int64_t exponent = numerator.exponent_ - denominator.exponent_;
    // ShiftedLeft takes no negative count, so the power of two goes to whichever side makes it
    // positive.
    if (exponent >= 0) {
        a = ShiftedLeft(a, exponent);
    } else {
        b = ShiftedLeft(b, -exponent);
    }
    const std::int64_t top = BitLength(a) - BitLength(b); // the quotient is below 2^(top + 1)
    if (top >= 53) {
        return false;
    }
    // Long division, one bit a step, then the remainder against half the divisor.
    std::uint64_t whole = 0;
    // 7 / 2 has top = 3 - 2 = 1: taking away 4 and then 2 makes whole 3 and leaves 1. Twice 1
    // reaches the divisor 2, so the result is 4. A negative top, as for 1 / 2 or a zero numerator,
    // skips the loop and leaves the decision to the remainder.
    for (std::int64_t bit = top; bit >= 0; --bit) {
        const Limbs shifted = ShiftedLeft(b, bit);
        if (CompareMagnitudes(a, shifted) >= 0) {
            Subtract(a, shifted);
            whole |= std::uint64_t{1} << bit;
        }
    }
    if (CompareMagnitudes(ShiftedLeft(a, 1), b) >= 0) {
        ++whole;
    }
    if (whole >= std::uint64_t{1} << 53) {
        return false;
    }
    const bool negative = !numerator.IsZero() && numerator.negative_ != denominator.negative_;
    result = negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    return true;
}

void RequireDecimals(int decimals) {
    if (decimals < 0 || decimals > 9) {
        throw std::invalid_argument("decimals must be 0 to 9");
    }
}

// Counts the quotient in units of 10^-decimals, then divides that count by the same power of ten,
// so the result is the double nearest to the rounded decimal.
double RoundedToDecimals(const Dyadic& numerator, const Dyadic& denominator, int decimals) {
    RequireDecimals(decimals);
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const Dyadic power = Dyadic::FromInteger(scale);
    std::int64_t units = 0;
    if (!Dyadic::RoundedHalfAwayQuotient(numerator * power, denominator, units)) {
        // Too large to count in units: the quotient is returned as its nearest double, without
        // decimal rounding.
        return Dyadic::RoundedQuotient(numerator, denominator);
    }
    // A count of 0 gives +0 even for a negative quotient, such as -0.0001 at three decimals.
    return Dyadic::RoundedQuotient(Dyadic::FromInteger(units), power);
}

// 10^exponent, exact at any size: up to 10^18 in one integer, then by exact products. A negative
// exponent runs neither loop and gives 1, so callers must keep it at 0 or above.
Dyadic PowerOfTen(int exponent) {
    constexpr int kExact = 18; // 10^18 < 2^63
    std::int64_t small = 1;
    for (int i = 0; i < std::min(exponent, kExact); ++i) {
        small *= 10;
    }
    Dyadic power = Dyadic::FromInteger(small);
    for (int i = kExact; i < exponent; ++i) {
        power = power * Dyadic::FromInteger(10);
    }
    return power;
}

namespace {

// The shortest decimal that reads back as `value`: digits * 10^exponent. std::to_chars gives
// it exactly, the same on every machine (the closest of the shortest, ties to even).
struct ShortestDecimal {
    std::int64_t digits = 0;
    int exponent = 0;
};

// `value` must be finite, as the parsing expects digits and an exponent. A double's shortest text
// has at most 17 digits, which fit in std::int64_t.
ShortestDecimal ShortestOf(double value) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (error != std::errc{}) {
        throw std::domain_error("an amount is not a finite number");
    }
    // "-1.47e-01": sign, digits around one point, exponent.
    ShortestDecimal decimal;
    const char* at = text;
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    int fraction = 0;
    bool afterPoint = false;
    for (; at != end && *at != 'e'; ++at) {
        if (*at == '.') {
            afterPoint = true;
            continue;
        }
        decimal.digits = decimal.digits * 10 + (*at - '0');
        fraction += afterPoint ? 1 : 0;
    }
    // The exponent after the 'e': its sign, then digits up to the end of the text.
    int exponent = 0;
    const bool negativeExponent = at + 1 != end && at[1] == '-';
    // Starts past the 'e' and the sign, which the scientific format writes for positive exponents
    // too.
    for (at += 2; at < end; ++at) {
        exponent = exponent * 10 + (*at - '0');
    }
    // The digits were read as if there were no point, so the places after it come off the
    // exponent: -1.47e-01 gives -147 and -1 - 2 = -3.
    decimal.exponent = (negativeExponent ? -exponent : exponent) - fraction;
    if (negative) {
        decimal.digits = -decimal.digits;
    }
    return decimal;
}

} // namespace

// The decimals in the shortest text: 3 for 0.147, and 0 for 1e+05, whose exponent is positive.
int DecimalPlaces(double value) { return std::max(0, -ShortestOf(value).exponent); }

// The shortest decimal of `value` times 10^places, as a whole number: 0.147 with 4 places is 147 *
// 10^1 = 1470. `places` of at least DecimalPlaces(value) keep the power from going negative.
Dyadic DecimalUnits(double value, int places) {
    const ShortestDecimal decimal = ShortestOf(value);
    return Dyadic::FromInteger(decimal.digits) * PowerOfTen(decimal.exponent + places);
}

// Rounds the decimal that the text shows, not the binary value, which may lie just beside a half.
// 0.1235 at three decimals is 1235 / 10^4; times 10^3 that is 123.5, a true half, so the count is
// 124 and the result 0.124.
double DecimalRounded(double value, int decimals) {
    const int places = DecimalPlaces(value);
    return RoundedToDecimals(DecimalUnits(value, places), PowerOfTen(places), decimals);
}

} // namespace pigmavel::paint::detail
