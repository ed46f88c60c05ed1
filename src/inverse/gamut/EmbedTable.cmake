# cmake -DINPUT=reachable.pgr -DOUTPUT=ReachableData.cpp -P EmbedTable.cmake
# Writes the encoded reachable-colour set as a C++ byte array for ReachableTable.cpp.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Written by the build from reachable.pgr; do not edit.
#include <cstddef>
namespace pigmavel::gamut {
extern const unsigned char kReachableData[];
extern const std::size_t kReachableDataSize;
const unsigned char kReachableData[] = {
${bytes}
};
const std::size_t kReachableDataSize = ${size};
} // namespace pigmavel::gamut
")
