#pragma once

#include <cstdint>
#include <string_view>

namespace pigmavel::detail {

// The decimal digits of the smallest value that overflows the 80-bit extended format:
// (2^65 - 1) * 2^16319, halfway between its largest finite value (2^64 - 1) * 2^16320 and
// 2^16384; the tie rounds to the even 2^16384, so it overflows too. 4933 digits, 1.1897...e4932.
std::string_view ExtendedLimitDigits();
inline constexpr std::int64_t kExtendedLimitDigits = 4933;

// Whether the integer 0.digits * 10^4933 (digits padded with zeros to 4933, at most that many)
// stays below the limit, i.e. rounds to a finite extended value.
bool BelowExtendedLimit(std::string_view digits);

} // namespace pigmavel::detail
