# cmake -DINPUT=reachable.pgr -DOUTPUT=ReachableData.cpp -DNAME=kReachableData -P EmbedTable.cmake
# Writes an encoded colour set as a C++ byte array NAME (and its size, NAME followed by Size)
# for ReachableTable.cpp.
get_filename_component(source "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Written by the build from ${source}; do not edit.
#include <cstddef>
namespace pigmavel::gamut {
extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}Size;
const unsigned char ${NAME}[] = {
${bytes}
};
const std::size_t ${NAME}Size = ${size};
} // namespace pigmavel::gamut
")
