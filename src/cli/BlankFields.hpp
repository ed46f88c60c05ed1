#pragma once

#include <cstddef>
#include <string_view>

namespace pigmavel::cli {

// Fields of a line are runs of anything but spaces and tabs. NextBlankField returns the next
// one from `at` on and moves `at` past it; it returns an empty view, with `at` at the end,
// when only blanks remain. Callers keep what they need: a count, the first few, or all.
inline std::string_view NextBlankField(std::string_view text, std::size_t& at) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    const std::size_t start = at;
    while (at < text.size() && !isBlank(text[at])) {
        ++at;
    }
    return text.substr(start, at - start);
}

} // namespace pigmavel::cli
