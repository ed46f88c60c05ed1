#!/usr/bin/env bash
# Makes the README's pictures and example palettes from the built programs:
#   docs/wheel.png   the painter's wheel, 300 pixels across
#   docs/gamut.png   the screen colours the cube reaches, as slices of the RGB cube
#   docs/wheel.gpl   the wheel's twelve colours as a GIMP palette
#   docs/wheel.css   the same as CSS custom properties
#   docs/make-pictures.sh PIGMAVEL-PICTURES PIGMAVEL-CONVERT
# (cmake --build <dir> --target pictures runs it with the programs of that build.)
set -euo pipefail

docs=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pictures=${1:?usage: make-pictures.sh PIGMAVEL-PICTURES PIGMAVEL-CONVERT}
convert=${2:?usage: make-pictures.sh PIGMAVEL-PICTURES PIGMAVEL-CONVERT}

"$pictures" "$docs/wheel.png" "$docs/gamut.png" 300
# Primaries, secondaries and tertiaries, 30 degrees apart from red.
wheel=$'1\t0\t0\n1\t0.5\t0\n1\t1\t0\n0.5\t1\t0\n0\t1\t0\n0\t1\t0.5\n0\t1\t1\n0\t0.5\t1\n0\t0\t1\n0.5\t0\t1\n1\t0\t1\n1\t0\t0.5\n'
printf '%s' "$wheel" | "$convert" --gpl="Pigmavel painter's wheel" >"$docs/wheel.gpl"
printf '%s' "$wheel" | "$convert" --css="Pigmavel painter's wheel" >"$docs/wheel.css"
