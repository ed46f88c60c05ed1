#pragma once

#include "inverse/gamut/ReachableSet.hpp"

#include <cstddef>
#include <fstream>
#include <iostream>
#include <vector>

namespace pigmavel::gamut {

// Writes `set` run-length encoded (ReachableSet::Encode) to `path` and returns the number of
// bytes written, or 0 after telling stderr, as `program`, that the file cannot be written.
inline std::size_t WriteSet(const ReachableSet& set, const char* path, const char* program) {
    const std::vector<unsigned char> encoded = set.Encode();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(encoded.data()),
              static_cast<std::streamsize>(encoded.size()));
    if (!out) {
        std::cerr << program << ": cannot write " << path << "\n";
        return 0;
    }
    return encoded.size();
}

} // namespace pigmavel::gamut
