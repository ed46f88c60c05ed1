#pragma once

#include "cli/ConvertCommand.hpp"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pigmavel::cli::test {

// What one run of pigmavel-convert gave: its exit status and both streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome RunWith(std::vector<std::string_view> arguments, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunConvert(arguments, in, out, err);
    return {status, out.str(), err.str()};
}

} // namespace pigmavel::cli::test
