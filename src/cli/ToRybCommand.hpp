#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace pigmavel::cli {

// The inverse's part of --help.
extern const std::string_view kToRybHelp;

// pigmavel-convert --to-ryb, with the arguments after "--to-ryb" and the process's streams.
//  - One argument "#rrggbb", or three "R G B", is one colour (after an optional leading "--");
//    no arguments: every line of `in` holds one colour in either form, read as ConvertLines
//    reads them (LineStream.hpp): a blank line gives a blank line.
//  - Each colour gives one line on `out`: "RED YELLOW BLUE exact" when amounts with at most 3
//    decimals give exactly its bytes, else "RED YELLOW BLUE nearest R G B dE=X.XX": the
//    reachable colour with such amounts nearest by CIEDE2000, its bytes and the distance.
//  - A line that is not a colour gives "error: " and the reason, a field in it escaped so that
//    it stays one line (AppendEscaped); exit status 1. A line with
//    neither 1 nor 3 fields also prints the usage line on `err` once; exit status 2, as does
//    any other number of arguments. Otherwise 0 (see ExitStatus).
int RunToRyb(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err);

} // namespace pigmavel::cli
