/*
 * Runs the converter in process and compares the exact text it gives for colour harmonies, mixes
 * and GIMP or CSS palettes, along with its errors and exit status. Tests build rows of arguments,
 * standard input and expected results; a Check function hands a row to RunWith, which calls
 * RunConvert on string streams and returns the status and both outputs. Expected lines carry
 * amounts and screen bytes, so a change to the colour model or to number formatting breaks these
 * literals. The last test calls RunConvert itself, because it needs an output stream that fails.
 */
#include "RunConvert.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace pigmavel::cli {
namespace {

using test::Outcome;
using test::RunWith;

// The views in the arguments point at string literals, which last as long as the program, so a row
// may outlive the braces it was written in.
struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    std::string input;
    // 0 when the whole run converted, 1 when a value was refused, 2 for a usage error. A 2 stands
    // even if other lines of the same run converted.
    int status;
    std::string out;
    bool usage; // one usage line on stderr, else stderr empty
};

// Uses EXPECT throughout, so one wrong row reports its status and its output together and the loop
// goes on to the next row.
void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunWith(c.arguments, c.input);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    if (c.usage) {
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // is a "starts with" test. The rest of the usage text may change without touching the
        // tests.
        EXPECT_EQ(outcome.err.rfind("Usage: pigmavel-convert", 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.err.back(), '\n');
    } else {
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(PaintCommand, Harmonies) {
    // The base line comes first, then the members in wheel order. A square on red stands at 90,
    // 180 and 270 degrees: 0.5 1 0, then 0 1 1, then 0.5 0 1. A split complement stands at 150 and
    // 210, analogous colours 30 to each side. Turning yellow by -90 gives 120 - 90 = 30 degrees,
    // the same 1 0.5 0 that red turned by 30 gives. Three arguments are amounts, but "255 0 0" in
    // one argument is read as screen bytes.
    const Case cases[] = {
        {"complement of red",
         {"--complement", "1", "0", "0"},
         "",
         0,
         "base 1 0 0 = 255 0 0 #ff0000\ncomplement 0 1 1 = 0 168 51 #00a833\n",
         false},
        {"complement of yellow is purple",
         {"--complement", "0", "1", "0"},
         "",
         0,
         "base 0 1 0 = 255 255 0 #ffff00\ncomplement 1 0 1 = 128 0 128 #800080\n",
         false},
        {"complement of blue is orange",
         {"--complement", "--", "0", "0", "1"},
         "",
         0,
         "base 0 0 1 = 42 95 153 #2a5f99\ncomplement 1 1 0 = 255 128 0 #ff8000\n",
         false},
        {"triad moves the amounts round",
         {"--triad", "0.2", "0.5", "0.7"},
         "",
         0,
         "base 0.2 0.5 0.7 = 77 144 102 #4d9066\ntriad 0.7 0.2 0.5 = 178 45 85 #b22d55\n"
         "triad 0.5 0.7 0.2 = 232 168 30 #e8a81e\n",
         false},
        {"worked-out amounts are rounded to three decimals",
         {"--complement", "0.2", "0.5", "0.7"},
         "",
         0,
         "base 0.2 0.5 0.7 = 77 144 102 #4d9066\ncomplement 0.7 0.4 0.2 = 237 84 41 #ed5429\n",
         false},
        {"square",
         {"--square", "1", "0", "0"},
         "",
         0,
         "base 1 0 0 = 255 0 0 #ff0000\nsquare 0.5 1 0 = 255 191 0 #ffbf00\n"
         "square 0 1 1 = 0 168 51 #00a833\nsquare 0.5 0 1 = 85 48 140 #55308c\n",
         false},
        {"split complement",
         {"--split-complement", "1", "0", "0"},
         "",
         0,
         "base 1 0 0 = 255 0 0 #ff0000\nsplit-complement 0 1 0.5 = 128 212 26 #80d41a\n"
         "split-complement 0 0.5 1 = 21 132 102 #158466\n",
         false},
        {"analogous",
         {"--analogous", "0", "1", "0"},
         "",
         0,
         "base 0 1 0 = 255 255 0 #ffff00\nanalogous 0.5 1 0 = 255 191 0 #ffbf00\n"
         "analogous 0 1 0.5 = 128 212 26 #80d41a\n",
         false},
        {"a grey stays grey",
         {"--square", "0.5", "0.5", "0.5"},
         "",
         0,
         "base 0.5 0.5 0.5 = 155 116 73 #9b7449\nsquare 0.5 0.5 0.5 = 155 116 73 #9b7449\n"
         "square 0.5 0.5 0.5 = 155 116 73 #9b7449\nsquare 0.5 0.5 0.5 = 155 116 73 #9b7449\n",
         false},
        {"a screen colour through the inverse",
         {"--complement", "#ffd000"},
         "",
         0,
         "base 0.41 1 0 = 255 208 0 #ffd000\ncomplement 0.59 0 1 = 96 35 137 #602389\n",
         false},
        {"a screen colour as bytes in one argument",
         {"--complement", "255 0 0"},
         "",
         0,
         "base 1 0 0 = 255 0 0 #ff0000\ncomplement 0 1 1 = 0 168 51 #00a833\n",
         false},
        {"turn",
         {"--turn", "30", "1", "0", "0"},
         "",
         0,
         "base 1 0 0 = 255 0 0 #ff0000\nturned 1 0.5 0 = 255 64 0 #ff4000\n",
         false},
        {"turn backwards past red",
         {"--turn", "-90", "0", "1", "0"},
         "",
         0,
         "base 0 1 0 = 255 255 0 #ffff00\nturned 1 0.5 0 = 255 64 0 #ff4000\n",
         false},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

// A bad value is reported on standard output, in place of the answer, with status 1. A wrong
// number of arguments gives status 2, the usage text on standard error and nothing on standard
// output.
TEST(PaintCommand, HarmonyErrorsAndUsage) {
    // A harmony is written whole or not at all. In the row with 2.7e5 the base is still in range
    // as a blue amount, but the triad moves that number to red, where it is too large; the
    // expected output therefore holds the error alone, without a base line.
    const Case cases[] = {
        {"not a number",
         {"--triad", "0.2", "x", "0.7"},
         "",
         1,
         "error: 'x' is not a valid floating point value.\n",
         false},
        {"first bad text wins",
         {"--triad", "y", "x", "0.7"},
         "",
         1,
         "error: 'y' is not a valid floating point value.\n",
         false},
        {"overflow",
         {"--complement", "1e400", "0", "0"},
         "",
         1,
         "error: Floating point overflow.\n",
         false},
        {"out of the model's range",
         {"--complement", "100", "100", "100"},
         "",
         1,
         "error: Invalid floating point operation.\n",
         false},
        // Blue's amount fails from about 2.79e5, red's from 2.62e5.
        {"a member out of range fails the line",
         {"--triad", "0", "0", "2.7e5"},
         "",
         1,
         "error: Invalid floating point operation.\n",
         false},
        {"not a colour",
         {"--complement", "#ffd00"},
         "",
         1,
         "error: \"#ffd00\" is not a colour #rrggbb.\n",
         false},
        {"two amounts", {"--complement", "0.5", "0.5"}, "", 2, "", true},
        {"four amounts", {"--triad", "0", "0", "0", "0"}, "", 2, "", true},
        {"turn without degrees", {"--turn"}, "", 2, "", true},
    };
    for (const Case& c : cases) {
        Check(c);
    }
    // A bad number of degrees counts as a usage error, unlike a bad amount. It stands outside the
    // table because Check wants standard error to begin with the usage text, and here a line with
    // the reason comes before it.
    const Outcome turn = RunWith({"--turn", "ninety", "1", "0", "0"});
    EXPECT_EQ(turn.status, 2);
    EXPECT_EQ(turn.out, "");
    EXPECT_EQ(turn.err.rfind("pigmavel-convert: --turn: 'ninety' is not a valid floating point "
                             "value.\nUsage: ",
                             0),
              0u)
        << turn.err;
}

TEST(PaintCommand, LinesFromStandardInput) {
    // The CR before the line feed is dropped, and a line of just a space and a tab gives an empty
    // line, so output stays in step with input. The bad last line is answered in its place and
    // sets status 1.
    Check({"harmony lines, failures, a blank line and CR LF",
           {"--complement"},
           "1\t0\t0\r\n \t\n#ffd000\n0\tx\t0\n",
           1,
           "base 1 0 0 = 255 0 0 #ff0000\ncomplement 0 1 1 = 0 168 51 #00a833\n\n"
           "base 0.41 1 0 = 255 208 0 #ffd000\ncomplement 0.59 0 1 = 96 35 137 #602389\n"
           "error: 'x' is not a valid floating point value.\n",
           false});
    // From standard input a wrong field count is reported twice over: as an error line in the
    // output, which keeps the place of the bad line, and as usage on standard error. The next line
    // still converts, yet the status stays 2.
    Check({"a misshapen line is a usage error, the run goes on",
           {"--triad"},
           "1\t2\n0\t0\t0\n",
           2,
           "error: Expected 3 amounts or one colour, found 2 fields.\n"
           "base 0 0 0 = 255 255 255 #ffffff\ntriad 0 0 0 = 255 255 255 #ffffff\n"
           "triad 0 0 0 = 255 255 255 #ffffff\n",
           true});
    // A part without a weight counts once, so red and yellow average to 0.5 0.5 0. With weights 3
    // and 1 on the same colour the result is that colour: (3 * 0.2 + 0.2) / 4 = 0.2.
    Check({"mixes, one a line",
           {"--mix"},
           "1 0 0 + 0 1 0\n3 x 0.2 0.5 0.7 + 0.2 0.5 0.7\n",
           0,
           "mix 0.5 0.5 0 = 255 159 64 #ff9f40\nmix 0.2 0.5 0.7 = 77 144 102 #4d9066\n",
           false});
}

TEST(PaintCommand, Mixes) {
    // The text reads the same whether it is spread over several arguments or given in one. A part
    // with the wrong number of fields is a status 1 error here, not a usage error as for
    // harmonies. A "+" at the end opens one more part, which is then found empty. Weights of 0 are
    // allowed singly, but a sum of 0 is refused, since the mean divides by it.
    const Case cases[] = {
        {"two parts red, one part yellow",
         {"--mix", "2", "x", "1", "0", "0", "+", "0", "1", "0"},
         "",
         0,
         "mix 0.667 0.333 0 = 255 90 49 #ff5a31\n",
         false},
        {"a part given in one argument",
         {"--mix", "1 0 0", "+", "0 0 1"},
         "",
         0,
         "mix 0.5 0 0.5 = 170 88 134 #aa5886\n",
         false},
        {"a colour with itself is itself",
         {"--mix", "0.2 0.5 0.7 + 5 x 0.2 0.5 0.7"},
         "",
         0,
         "mix 0.2 0.5 0.7 = 77 144 102 #4d9066\n",
         false},
        {"a screen colour in a mix",
         {"--mix", "1 x #ff0000 + 1 x #ffff00"},
         "",
         0,
         "mix 0.5 0.5 0 = 255 159 64 #ff9f40\n",
         false},
        {"negative weight",
         {"--mix", "-1 x 1 0 0 + 0 1 0"},
         "",
         1,
         "error: \"-1\" is not a weight: weights must not be negative.\n",
         false},
        {"weights adding up to 0",
         {"--mix", "0 x 1 0 0 + 0 x 0 1 0"},
         "",
         1,
         "error: The weights add up to 0.\n",
         false},
        {"a bad weight",
         {"--mix", "lots x 1 0 0"},
         "",
         1,
         "error: 'lots' is not a valid floating point value.\n",
         false},
        {"an empty part",
         {"--mix", "1 0 0 +"},
         "",
         1,
         "error: Expected a colour (3 amounts or #rrggbb) in each part of the mix, found 0 "
         "fields.\n",
         false},
        {"two amounts",
         {"--mix", "1 0 + 0 1 0"},
         "",
         1,
         "error: Expected a colour (3 amounts or #rrggbb) in each part of the mix, found 2 "
         "fields.\n",
         false},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

TEST(PaintCommand, Palettes) {
    // Bytes are padded to three places and a tab parts them from the name. Columns is the size of
    // the harmony, here the base and two members, so that each harmony fills one row of the
    // palette.
    Check({"GIMP palette of a triad",
           {"--gpl", "--triad", "0.2", "0.5", "0.7"},
           "",
           0,
           "GIMP Palette\nName: Pigmavel triad\nColumns: 3\n#\n"
           " 77 144 102\tbase RYB 0.2 0.5 0.7\n178  45  85\ttriad RYB 0.7 0.2 0.5\n"
           "232 168  30\ttriad RYB 0.5 0.7 0.2\n",
           false});
    Check({"CSS of a complement, with its own name",
           {"--css=My */ colours", "--complement", "1", "0", "0"},
           "",
           0,
           "/* My * / colours */\n:root {\n  --base-1-0-0: #ff0000; /* RYB 1 0 0 */\n"
           "  --complement-0-1-1: #00a833; /* RYB 0 1 1 */\n}\n",
           false});
    // Errors become "#" lines, which keeps the file a readable palette while the status still
    // tells of the failure. Plain conversions have no natural row length, hence Columns 0.
    Check({"plain conversion lines as a palette, errors as comments",
           {"--gpl"},
           "1\t0\t0\n0.5\tx\t0\n0.5\t0.5\t0.5\n",
           1,
           "GIMP Palette\nName: Pigmavel colours\nColumns: 0\n#\n255   0   0\tRYB 1 0 0\n"
           "# error: 'x' is not a valid floating point value.\n155 116  73\tRYB 0.5 0.5 0.5\n",
           false});
    // A property name takes "m" for a minus sign, so -1 1 0 becomes m1-1-0 and cannot be confused
    // with the hyphens between amounts.
    Check({"plain conversion arguments as CSS",
           {"--css", "--", "-1", "1", "0"},
           "",
           0,
           "/* Pigmavel colours */\n:root {\n  --ryb-m1-1-0: #ff8200; /* RYB -1 1 0 */\n}\n",
           false});
    // The entry shows the screen colour that was asked for, 255 208 0, and its name carries the
    // amounts found for it.
    Check({"--to-ryb as a palette",
           {"--gpl=From the screen", "--to-ryb", "#ffd000"},
           "",
           0,
           "GIMP Palette\nName: From the screen\nColumns: 0\n#\n255 208   0\tRYB 0.41 1 0\n",
           false});
    // The point in 0.5 becomes an underscore in the property name, as a bare point is not allowed
    // in a CSS identifier.
    Check({"mix as CSS",
           {"--css", "--mix", "1 0 0 + 0 1 0"},
           "",
           0,
           "/* Pigmavel mix */\n:root {\n  --mix-0_5-0_5-0: #ff9f40; /* RYB 0.5 0.5 0 */\n}\n",
           false});
    // Without a colour argument the lines come from standard input. An empty input is no error:
    // the block is still opened and closed.
    Check({"no colours: an empty palette",
           {"--css", "--triad"},
           "",
           0,
           "/* Pigmavel triad */\n:root {\n}\n",
           false});
    // The number of arguments is settled before anything is written, so not even the palette's
    // opening lines appear.
    Check({"plain conversion with two amounts", {"--css", "1", "0"}, "", 2, "", true});
    // The control byte comes out as the four characters \x01. Raw control bytes, a line feed above
    // all, could break out of the comment line. The header gives Columns 2 although no colour
    // follows.
    Check({"an escaped error stays one comment line",
           {"--gpl", "--complement"},
           "x\x01\t0\t0\n",
           1,
           "GIMP Palette\nName: Pigmavel complement\nColumns: 2\n#\n"
           "# error: 'x\\x01' is not a valid floating point value.\n",
           false});
}

// The nearest search takes seconds to prepare, once a process: these share one test.
TEST(PaintCommand, ColorsTheCubeCannotMakeAreMarkedNearest) {
    // Blue has no exact amounts, so the base line shows the nearest ones and the bytes those give,
    // 52 79 94, not the 0 0 255 asked for. The complement is worked out from the nearest amounts:
    // 1 + 0.438 = 1.438, less 0.455 gives 0.983. The note stands on the base line alone.
    Check({"a harmony of pure blue",
           {"--complement"},
           "0 0 255\n",
           0,
           "base 0.438 0.455 1 = 52 79 94 #344f5e nearest dE=14.22\n"
           "complement 1 0.983 0.438 = 172 85 0 #ac5500\n",
           false});
    // The mean uses blue's nearest amounts: (0.438 + 1) / 2 = 0.719. Parts are counted from 1.
    Check({"a mix with pure blue",
           {"--mix", "#0000ff + 1 0 0"},
           "",
           0,
           "mix 0.719 0.228 0.5 = 178 43 79 #b22b4f part 1 nearest dE=14.22\n",
           false});
    // Exact and nearest answers may share a palette. The nearest one is entered with the colour
    // its amounts give, and the note goes into the comment, where it does not affect the CSS.
    Check({"--to-ryb as a palette",
           {"--css", "--to-ryb"},
           "#ffd000\n0 0 255\n",
           0,
           "/* Pigmavel from RGB */\n:root {\n  --ryb-0_41-1-0: #ffd000; /* RYB 0.41 1 0 */\n"
           "  --ryb-0_438-0_455-1: #344f5e; /* RYB 0.438 0.455 1 nearest dE=14.22 */\n}\n",
           false});
}

// A run's status and both streams, stderr given whole.
struct WholeRun {
    const char* name;
    std::vector<std::string_view> arguments;
    std::string input;
    int status;
    std::string out;
    std::string err;
};

// The type of the row picks this overload. It compares standard error whole, so extra text or a
// lost line feed fails, where the Case form looks at just the start of a usage message.
void Check(const WholeRun& r) {
    SCOPED_TRACE(r.name);
    const Outcome outcome = RunWith(r.arguments, r.input);
    EXPECT_EQ(outcome.status, r.status);
    EXPECT_EQ(outcome.out, r.out);
    EXPECT_EQ(outcome.err, r.err);
}

TEST(PaintCommand, UnknownOptionsEmptyNamesAndTheEndOfOptions) {
    // Being a std::string, this can be joined to a literal with "+", which two plain literals
    // cannot.
    const std::string gplHeader = "GIMP Palette\nName: ";
    // One palette format may be given, so a second one is reported as an unknown option. An
    // unknown option or an empty palette name stops the run with nothing on standard output. "--"
    // is skipped after --mix and --triad, and with no arguments after it the lines still come from
    // standard input. In names, bytes that are not UTF-8 become escapes such as \xff, while valid
    // UTF-8, here the two bytes c3 a9, passes through unchanged.
    const WholeRun runs[] = {
        {"an unknown option is no amount",
         {"--foo", "1", "0"},
         "",
         2,
         "",
         "pigmavel-convert: unknown option '--foo' (--help lists them)\n"},
        {"an unknown option after a palette format",
         {"--gpl", "--bogus"},
         "",
         2,
         "",
         "pigmavel-convert: unknown option '--bogus' (--help lists them)\n"},
        {"two palette formats",
         {"--gpl", "--css", "1", "0", "0"},
         "",
         2,
         "",
         "pigmavel-convert: unknown option '--css' (--help lists them)\n"},
        {"an unknown option is quoted on one line",
         {"--a\nb"},
         "",
         2,
         "",
         "pigmavel-convert: unknown option '--a\\nb' (--help lists them)\n"},
        {"-- before a mix",
         {"--mix", "--", "1", "0", "0"},
         "",
         0,
         "mix 1 0 0 = 255 0 0 #ff0000\n",
         ""},
        {"-- before a mix's lines",
         {"--mix", "--"},
         "1 0 0 + 0 1 0\n",
         0,
         "mix 0.5 0.5 0 = 255 159 64 #ff9f40\n",
         ""},
        {"-- before a harmony's colour",
         {"--triad", "--", "1", "0", "0"},
         "",
         0,
         "base 1 0 0 = 255 0 0 #ff0000\ntriad 0 1 0 = 255 255 0 #ffff00\n"
         "triad 0 0 1 = 42 95 153 #2a5f99\n",
         ""},
        {"an empty GIMP palette name",
         {"--gpl=", "1", "0", "0"},
         "",
         2,
         "",
         "pigmavel-convert: --gpl=: the palette's name is empty (leave out \"=\" for the usual "
         "name)\n"},
        {"an empty CSS palette name",
         {"--css="},
         "1\t0\t0\n",
         2,
         "",
         "pigmavel-convert: --css=: the palette's name is empty (leave out \"=\" for the usual "
         "name)\n"},
        {"a name that is no UTF-8, GIMP",
         {"--gpl=\xff\xfe caf\xc3\xa9", "1", "0", "0"},
         "",
         0,
         gplHeader + "\\xff\\xfe caf\xc3\xa9\nColumns: 0\n#\n255   0   0\tRYB 1 0 0\n",
         ""},
        {"a name that is no UTF-8, CSS",
         {"--css=\xff\xfe */ a */", "1", "0", "0"},
         "",
         0,
         "/* \\xff\\xfe * / a * / */\n:root {\n  --ryb-1-0-0: #ff0000; /* RYB 1 0 0 */\n}\n",
         ""},
        {"an error quoting bytes that are no UTF-8, in a palette",
         {"--css", "--complement"},
         "\xff\t0\t0\n",
         1,
         "/* Pigmavel complement */\n:root {\n"
         "  /* error: '\\xff' is not a valid floating point value. */\n}\n",
         ""},
        {"a hyphen in the harmony's name stays a hyphen in CSS",
         {"--css", "--split-complement", "1", "0", "0"},
         "",
         0,
         "/* Pigmavel split-complement */\n:root {\n  --base-1-0-0: #ff0000; /* RYB 1 0 0 */\n"
         "  --split-complement-0-1-0_5: #80d41a; /* RYB 0 1 0.5 */\n"
         "  --split-complement-0-0_5-1: #158466; /* RYB 0 0.5 1 */\n}\n",
         ""},
    };
    for (const WholeRun& run : runs) {
        Check(run);
    }
}

// The "nearest" note on a mix names the part that went in by its nearest amounts.
TEST(PaintCommand, AMixSaysWhichPartWasNearest) {
    // A part of weight 0 adds nothing to the mean, so its distance is not mentioned. Where two
    // parts had to be replaced by their nearest amounts, one note names the farther part. The
    // number follows the order in the text: blue is part 2 after red and part 1 before it.
    const WholeRun runs[] = {
        {"a part of weight 0 changes nothing, and says nothing",
         {"--mix", "0", "x", "#0000ff", "+", "1", "0", "0"},
         "",
         0,
         "mix 1 0 0 = 255 0 0 #ff0000\n",
         ""},
        {"the part is named",
         {"--mix", "1 0 0 + #0000ff"},
         "",
         0,
         "mix 0.719 0.228 0.5 = 178 43 79 #b22b4f part 2 nearest dE=14.22\n",
         ""},
        {"the farthest of two",
         {"--mix", "#000000 + #0000ff"},
         "",
         0,
         "mix 0.567 0.568 1 = 56 64 67 #384043 part 2 nearest dE=14.22\n",
         ""},
        {"in a palette",
         {"--gpl", "--mix", "#0000ff + 1 0 0"},
         "",
         0,
         "GIMP Palette\nName: Pigmavel mix\nColumns: 0\n#\n"
         "178  43  79\tmix RYB 0.719 0.228 0.5 part 1 nearest dE=14.22\n",
         ""},
    };
    for (const WholeRun& run : runs) {
        Check(run);
    }
}

// A line of three numbers of at most 1 separated by spaces reads as screen bytes R G B; that
// is kept (it is a colour), and said once on standard error.
TEST(PaintCommand, SmallScreenBytesAreReadAsBytesWithAWarning) {
    // Compared whole below, so a second copy of the warning would fail the test. The first row has
    // two lines that each call for it and still expects one.
    const std::string warning =
        "pigmavel-convert: warning: a colour \"R G B\" whose numbers are all 0 or 1 is read as "
        "screen bytes, not amounts; separate amounts with tabs (said once)\n";
    const std::string darkBrown = "base 1 1 1 = 51 24 0 #331800\ncomplement 1 1 1 = 51 24 0 "
                                  "#331800\n";
    struct Row {
        const char* name;
        std::vector<std::string_view> arguments;
        std::string input;
        bool warned;
    };
    // What decides is how the three numbers arrive: spaces within one line or argument mean bytes,
    // tabs or separate arguments mean amounts. "2 1 0" is read as bytes too, but the 2 makes that
    // plain enough to need no warning. --to-ryb and --mix each have a single reading for such a
    // line, so they stay quiet.
    const Row rows[] = {
        {"a line", {"--complement"}, "1 1 0\n0 0 1\n", true},
        {"an argument", {"--complement", "1 1 0"}, "", true},
        {"a turn", {"--turn", "30"}, "0 1 0\n", true},
        {"amounts with tabs", {"--complement"}, "1\t1\t0\n", false},
        {"amounts as arguments", {"--complement", "1", "1", "0"}, "", false},
        {"a byte above 1", {"--complement"}, "2 1 0\n", false},
        {"hex", {"--complement"}, "#000101\n", false},
        {"--to-ryb takes screen colours only", {"--gpl", "--to-ryb"}, "1 1 0\n", false},
        {"a mix reads amounts", {"--mix"}, "1 1 0\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = RunWith(row.arguments, row.input);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, row.warned ? warning : "");
    }
}

// An output device that refuses every byte, like a full disk.
class Refusing : public std::streambuf {
protected:
    // No buffer is ever set, so each character written lands here. Returning eof makes the ostream
    // set its bad bit, which is how the failure becomes visible to the code that writes.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(PaintCommand, OutputThatCannotBeWrittenIsSaidOnce) {
    // Covers harmonies, mixes and plain conversion, with and without a palette, from lines and
    // from arguments, since the failure may first show at a header, a colour or the closing lines.
    const std::vector<std::vector<std::string_view>> commands = {{"--triad"},
                                                                 {"--css"},
                                                                 {"--gpl", "--mix"},
                                                                 {"--mix"},
                                                                 {"--css", "--triad"},
                                                                 {"--triad", "1", "0", "0"},
                                                                 {"--css", "--mix", "1 0 0"}};
    for (const auto& arguments : commands) {
        // These rows have no name, so the arguments themselves label a failure.
        SCOPED_TRACE(testing::PrintToString(arguments));
        // Declared before the stream that points to it, so it is destroyed after it. Both are made
        // anew for each command, because a stream keeps its bad bit once set.
        Refusing device;
        std::ostream out(&device);
        // Two lines, so that a message given once per line would appear twice and fail the
        // comparison.
        std::istringstream in("1\t0\t0\n0\t1\t0\n");
        std::ostringstream err;
        EXPECT_EQ(RunConvert(arguments, in, out, err), 1);
        EXPECT_EQ(err.str(), "pigmavel-convert: cannot write the output\n");
    }
}

} // namespace
} // namespace pigmavel::cli
