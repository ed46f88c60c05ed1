#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: the cases of the unit-test tables, as files named after them.

Run from anywhere; rewrites fuzz/corpus/TextToFloat/, RybColorToRgb/, RgbColorToRyb/ and
ParseRgbText/.
"""
import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent

# (name, text): valid, invalid and boundary texts of the number-text tests.
TEXTS = [
    ("plain", "0.5"), ("spaces-around", " 0.5 "), ("many-spaces", "     12     "),
    ("leading-dot", ".5"), ("trailing-dot", "5."), ("lone-separator", "."),
    ("lone-separator-exponent", "-.e7"), ("plus", "+1.25"), ("minus", "-1.25"),
    ("minus-zero", "-0"), ("minus-zero-point-zero", "-0.000"), ("exponent-no-digits", "1e"),
    ("exponent-plus-no-digits", "1e+"), ("exponent-minus-no-digits", "1E-"),
    ("upper-exponent", "2.5E3"), ("negative-exponent", "25e-1"),
    ("exponent-leading-zeros", "1e0000000000000000000000000002"),
    ("largest-negative-exponent", "1e-4999"), ("zero-huge-exponent", "0e4999"),
    ("typed-amount", "0.33"), ("leading-zeros", "000000000000000000000000000000000000000000001.5"),
    ("spaces-after-exponent", "1e2  "),
    ("tie-to-even", "1.00000000000000011102230246251565404236316680908203125"),
    ("above-tie", "1.00000000000000011102230246251565404236316680908203126"),
    ("largest-double", "1.7976931348623157e308"), ("beyond-double", "1.7976931348623159e308"),
    ("smallest-subnormal", "4.9406564584124654e-324"),
    ("above-half-subnormal", "2.4703282292062328e-324"),
    ("below-half-subnormal", "2.4703282292062327e-324"),
    ("negative-underflow", "-1e-400"), ("exact-decimal", "123456789012345678"),
    ("overflow", "1e400"), ("negative-overflow", "-1e309"), ("extended-range", "1e4931"),
    ("empty", ""), ("only-spaces", "   "), ("comma", "0,5"), ("leading-tab", "\t0.5"),
    # Lines of three amounts, which are also read in one pass.
    ("line-of-three", "0.5\t0.25\t1"), ("line-of-three-signs", "-0.125\t+.5\t5."),
    ("line-of-three-19-digits", "1234567890123456789\t.1234567890123456789\t-0"),
    # Several lines of three, read at once up to the first of another form.
    ("lines-of-three", "0.5\t0.25\t1\n-0.125\t+.5\t5.\r\n0\t0\t0\r\r\n1\t1\t1\n"),
    ("lines-of-three-then-spaces", "0\t0\t0\n0 \t0\t0\n1\t1\t1"),
    ("trailing-tab", "0.5\t"), ("no-break-space", "\u00a00.5"), ("line-break", "0.5\n"),
    ("lone-plus", "+"), ("lone-minus", "-"), ("space-after-sign", "- 1"), ("two-signs", "+-1"),
    ("space-before-exponent", "1 e5"), ("space-in-exponent", "1e 5"),
    ("second-separator", "1.2.3"), ("exponent-without-mantissa", "e5"),
    ("exponent-two-signs", "1e+-5"), ("letters", "abc"), ("trailing-letter", "1x"),
    ("hex", "0x10"), ("infinity", "INF"), ("not-a-number", "NAN"), ("thousands", "1,000"),
    ("underscore", "1_000"), ("embedded-nul", "1\0" "2"), ("exponent-5000", "1e5000"),
    ("exponent-minus-5000", "1e-5000"), ("zero-exponent-5000", "0e5000"),
    ("exponent-zeros-then-5000", "1e0005000"), ("exponent-4999", "1e4999"),
    ("beyond-extended-negative", "-2e4932"), ("exponent-499", "1e499"),
    ("exponent-4990", "7e-4990"), ("right-to-left-mark", "\u200f0.5"), ("emoji", "0.5\U0001F3A8"),
]


def extended_limit_digits():
    """(2^65 - 1) * 2^16319, the smallest value that overflows the 80-bit extended format."""
    return str((2**65 - 1) * 2**16319)


def long_texts():
    limit = extended_limit_digits()  # 4933 digits
    below = limit[:-1] + str(int(limit[-1]) - 1)
    return [
        ("mantissa-at-extended-limit", limit),
        ("mantissa-just-below-extended-limit", below),
        ("mantissa-4934-digits", "1" + "0" * 4933 + "e-9000"),
        ("value-at-extended-limit", "0." + limit + "e4933"),
        ("many-fraction-zeros", "0." + "0" * 3000 + "1e3000"),
        ("long-halfway", "9007199254740993" + "0" * 700 + "e-700"),
    ]


# (name, red, yellow, blue): the colour-model test rows.
AMOUNTS = [
    ("white", 0, 0, 0), ("dark-brown", 1, 1, 1), ("blue-corner", 0, 0, 1),
    ("purple-halves", 1, 0, 1), ("mean-of-corners", 0.5, 0.5, 0.5), ("worked-example", 1, 0.5, 0),
    ("just-above-half", 0, 1, 0.5), ("green-below-half", 0.33, 0.99, 0),
    ("ease-one", -0.5, -0.5, -0.5), ("ease-zero", 1.5, 1.5, 1.5), ("negative-wraps", -1, 0, 0),
    ("positive-wraps", 2, 0, 0), ("tie-to-even", -1, 1, 0), ("invalid-op", 100, 100, 100),
    ("overflow", 1e5, 1e5, 1e5), ("below-single", 1e-46, 1e-46, 1e-46),
    ("first-invalid-red", 2.62e5, 0, 0), ("first-invalid-blue", 0, 0, 2.79e5),
    ("first-overflow", 5.54e12, 0, 0), ("equal-invalid", 54.8, 54.8, 54.8),
    ("equal-overflow", 1.89e4, 1.89e4, 1.89e4), ("nan", float("nan"), 0, 0),
    ("infinity", 0, float("inf"), 0), ("beyond-single", 0, 0, 1e39),
]


# Inputs the fuzzer found, kept as seeds: results that hang on the 64-bit intermediates.
RAW_COLOURS = [
    # CubicInterpolate(0x1.ffffp-1, 0x1.89ffp-62, 0x1.fe7ddp-126): b - a nearly cancels a, and
    # 53-bit intermediates give the float one unit higher.
    ("cancellation-in-interpolation", "3080ff7f3f80ffc420e83eff"),
    # RybColorToRgb(-0x1.0000000fcffp-1, 0x1.10cp+17, -0x1p-15): far outside the cube, where
    # 53-bit intermediates give another blue byte (0x32 instead of 0xb2).
    ("far-out-byte-depends-on-precision",
     "4600fffc000000e0bf00000000000c014100000000000000bfbf00000010803f00f0"),
    # CubicInterpolate(0x1p50, 0, 0x1p-23) = -(2^128 - 3 * 2^77), which rounds to infinity: the
    # overflow error (a fast path once returned -inf).
    ("overflow-just-below-2-to-the-128", "0000008058000000000000003400ffff000000f03f0000001a1a3a1a1a1a1a1a1a1a00f03f"),
]


# (name, text): colour texts of the --to-ryb tests, valid and not.
RGB_TEXTS = [
    ("bytes", "155 116 73"), ("hex", "#9b7449"), ("hex-upper-case", "#9B7449"),
    ("tabs-and-spaces", "  0\t0   0 "), ("white", "255 255 255"), ("leading-zeros", "007 0 0"),
    ("hex-between-tabs", "\t#ffffff\t"), ("above-255", "256 0 0"), ("minus", "0 -1 0"),
    ("fraction", "0 0 1.5"), ("four-digits", "0 0 0255"), ("hex-five-digits", "#12345"),
    ("hex-seven-digits", "#1234567"), ("hex-not-a-digit", "#12345g"),
    ("hex-without-hash", "9b7449"), ("empty", ""), ("blank", " \t "), ("two-fields", "1 2"),
    ("four-fields", "1 2 3 4"), ("line-break-in-field", "1\n 2 3"),
    ("carriage-return", "#ff4000\r"), ("escape-sequence", "\x1b[31m 0 0"), ("nul", "1\0 2 3"),
    ("backslash", "#ff\\000"), ("many-fields", "1 " * 1000),
]

# (name, red, green, blue, decimals byte, top byte): colours of the inverse's tests. A decimals
# byte below 0xC0 picks 3 decimals, 0xC0 to 0xEF 4 + (byte - 0xC0) % 3; 0xF0 + d + 4 asks for d.
RGB_COLOURS = [
    ("mean-of-corners", 155, 116, 73, 0, 0), ("worked-example", 255, 64, 0, 0, 0),
    ("white", 255, 255, 255, 0, 0), ("red", 255, 0, 0, 0, 0), ("yellow", 255, 255, 0, 0, 0),
    ("dark-brown", 51, 24, 0, 0, 0), ("black-nearest", 0, 0, 0, 0, 0),
    ("cyan-nearest", 0, 255, 255, 0, 0), ("pure-blue-nearest", 0, 0, 255, 0, 0),
    ("mean-of-corners-4-decimals", 155, 116, 73, 0xC0, 0),
    ("mean-of-corners-6-decimals", 155, 116, 73, 0xC2, 0),
    ("black-4-decimals", 0, 0, 0, 0xC0, 0), ("two-decimals-refused", 155, 116, 73, 0xF6, 0),
    ("seven-decimals-refused", 155, 116, 73, 0xFB, 0),
    ("negative-decimals-refused", 155, 116, 73, 0xF0, 0), ("top-byte-refused", 155, 116, 73, 0, 1),
    # Found by fuzzing: exact with 3 to 5 decimals, once only nearest with 6 (the 6-decimal
    # search alone missed 0.696 0.68 1); and a colour whose 6-decimal nearest answer was farther
    # than its 3-decimal one, and took minutes under the sanitizers.
    ("exact-with-3-decimals-found-with-6", 41, 47, 56, 0xC2, 0),
    ("nearest-with-6-decimals", 0, 6, 121, 0xEC, 0),
]


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    sys.set_int_max_str_digits(0)
    texts = HERE / "TextToFloat"
    for name, text in TEXTS + long_texts():
        write(texts, name, text.encode("utf-8"))
    colours = HERE / "RybColorToRgb"
    for control, environment in ((0, ""), (0x46, "-unmasked-upward-53"), (0x39, "-flags-downward-24-ftz")):
        for name, red, yellow, blue in AMOUNTS:
            # The second triple follows a failed call with the tie case, the most fragile row.
            data = bytes([control]) + struct.pack("<6d", red, yellow, blue, -1, 1, 0)
            write(colours, name + environment, data)
    for name, data in RAW_COLOURS:
        write(colours, name, bytes.fromhex(data))
    for name, text in RGB_TEXTS:
        write(HERE / "ParseRgbText", name, text.encode("utf-8"))
    for name, red, green, blue, decimals, top in RGB_COLOURS:
        # Then two grid amounts to compare a nearest answer with: the cube's centre and a corner.
        data = bytes([red, green, blue, decimals, top, 128, 128, 128, 255, 0, 0])
        write(HERE / "RgbColorToRyb", name, data)


if __name__ == "__main__":
    main()
