#!/usr/bin/env python3
"""Writes the rows of TurnHue.MatchesTheExactRationalTurn (tests/paint/WheelTest.cpp) from the
wheel's definition in exact rationals: the hue of the amounts, the turn added, and the amounts
at the new hue between the same largest and smallest. The nearest double is from the doubles'
own values; the three decimals from their decimal texts (Python's repr is the shortest that
reads back), halves away from 0."""
from fractions import Fraction as F
import random

# Per sextant: largest, smallest and moving channel (red 0, yellow 1, blue 2), rising or not.
SHAPES = [(0, 2, 1, True), (1, 2, 0, False), (1, 0, 2, True),
          (2, 0, 1, False), (2, 1, 0, True), (0, 1, 2, False)]


def sextant(a):
    r, y, b = a
    if r > y >= b: return 0
    if y >= r > b: return 1
    if y > b >= r: return 2
    if b >= y > r: return 3
    if b > r >= y: return 4
    return 5


def turned(a, t, exact):
    amounts = [exact(x) for x in a]
    if a[0] == a[1] == a[2]:
        return amounts
    largest, smallest, moving, rising = SHAPES[sextant(a)]
    top, bottom = amounts[largest], amounts[smallest]
    along = amounts[moving] - bottom if rising else top - amounts[moving]
    hue = (60 * (sextant(a) + along / (top - bottom)) + exact(t)) % 360
    k = int(hue // 60)
    fraction = hue / 60 - k
    largest, smallest, moving, rising = SHAPES[k]
    out = [None] * 3
    out[largest], out[smallest] = top, bottom
    out[moving] = bottom + (top - bottom) * fraction if rising else top - (top - bottom) * fraction
    return out


def three_decimals(x):
    units = abs(x) * 1000
    whole = int(units) + (1 if units - int(units) >= F(1, 2) else 0)
    return float(F(whole if x >= 0 else -whole, 1000))


def hexfloat(x):
    return "0.0" if x == 0 else float.hex(x)


cases = [([0.367, 0.814, 0.707], 150), ([0.16, 0.115, 0.38], 30), ([0.2, 0.5, 0.7], 90),
         ([1, 0, 0], 30), ([0.25, 0.5, 0.875], 45), ([1e-5, 3e-6, 7e-6], 90),
         ([1e-30, 0.4e-30, 0], 150), ([0.9, 0.1, 0.35], -30), ([0.5, 0.25, 0.25], 270),
         ([0.123, 0.456, 0.789], 33.3), ([0.3, 0.6, 0.1], 370.5), ([2 / 3, 1 / 3, 0.1], 100)]
random.seed(18)
for _ in range(6):
    cases.append(([random.random() for _ in range(3)], random.choice([90, 150, 210, 30, -30, 270, 17.5])))
for a, t in cases:
    nearest = [hexfloat(float(v)) for v in turned(a, t, F)]
    decimals = [repr(three_decimals(v)) for v in turned(a, t, lambda x: F(repr(x)))]
    print("        {{%s, %s, %s}, %s, {%s, %s, %s}, {%s, %s, %s}}," %
          (*[repr(x) for x in a], repr(t), *nearest, *decimals))
