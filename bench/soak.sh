#!/usr/bin/env bash
# The full soak: 10,000 random clicks on the real main form (Qt's offscreen platform), random
# valid and invalid texts, every click checked against the core, memory before and after.
# Memory is taken after a 200-click warm-up and again at the end; the growth is reported in
# KiB and as the ratio end / after warm-up (1.00 = no growth). A short run of the same program
# (500 clicks) is part of ./scripts/test.
#   bench/soak.sh [CLICKS [SEED [--any-character]]]     (default 10000, 1)
# --any-character draws junk from the whole Basic Multilingual Plane: memory then grows with Qt's
# font and glyph caches for each new character (see tests/hardening/Soak.cpp).
# Builds window_soak without sanitizers (they hold freed memory back) in build/soak.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
clicks=${1:-10000}
seed=${2:-1}
build=$root/build/soak

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIGMAVEL_TESTS=ON \
    -DPIGMAVEL_WINDOW=ON -DPIGMAVEL_SANITIZE=OFF >/dev/null
cmake --build "$build" --target window_soak -j 2 >/dev/null

report=$(mktemp)
trap 'rm -f "$report"' EXIT
start=$(date +%s)
status=0
QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 \
    "$build/tests/hardening/window_soak" --clicks "$clicks" --seed "$seed" "${@:3}" \
    >"$report" 2> >(grep -v -e propagateSizeHints -e 'OpenType support missing' >&2) || status=$?
seconds=$(($(date +%s) - start))

cat "$report"
awk -v seconds="$seconds" '
    /^clicks:/ { clicks = $2 }
    /^resident KiB:/ { warm = $7; end = $9; sub(",", "", warm) }
    END {
        printf "resident ratio end / after warm-up: %.3f\n", end / warm
        printf "wall time: %d s (%.1f ms a click)\n", seconds, 1000 * seconds / clicks
    }' "$report"
exit "$status"
