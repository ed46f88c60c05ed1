#include "rtl/ExtendedLimit.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace pigmavel::detail {
namespace {

// (2^65 - 1) * 2^16319 in base 10^9, least significant limb first: start from 2^65 - 1 and
// double it 16319 times, 29 doublings at a time so that limb * 2^29 + carry fits in 64 bits.
std::string ComputeLimitDigits() {
    constexpr std::uint64_t kBase = 1'000'000'000;
    std::vector<std::uint64_t> limbs = {419'103'231, 893'488'147, 36}; // 2^65 - 1
    for (int remaining = 16319; remaining > 0;) {
        const int shift = std::min(remaining, 29);
        remaining -= shift;
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t wide = (limb << shift) + carry;
            limb = wide % kBase;
            carry = wide / kBase;
        }
        while (carry != 0) {
            limbs.push_back(carry % kBase);
            carry /= kBase;
        }
    }
    std::string digits = std::to_string(limbs.back());
    for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
        const std::string part = std::to_string(*limb);
        digits.append(9 - part.size(), '0');
        digits += part;
    }
    return digits;
}

} // namespace

std::string_view ExtendedLimitDigits() {
    static const std::string digits = ComputeLimitDigits();
    return digits;
}

bool BelowExtendedLimit(std::string_view digits) {
    const std::string_view limit = ExtendedLimitDigits();
    const std::size_t common = std::min(digits.size(), limit.size());
    const int order = digits.substr(0, common).compare(limit.substr(0, common));
    if (order != 0) {
        return order < 0;
    }
    // Equal so far. The padded text has only zeros left, so it stays below exactly when the
    // limit has a non-zero digit left.
    if (digits.size() < limit.size()) {
        return limit.find_first_not_of('0', common) != std::string_view::npos;
    }
    return false;
}

} // namespace pigmavel::detail
