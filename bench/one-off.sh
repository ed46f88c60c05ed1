#!/usr/bin/env bash
# Times one-off runs of the real program, `pigmavel-convert 0 0 0`, against the smallest awk
# program, `awk 'BEGIN { print }'`, interleaved in one run: the cost of starting a process that
# converts one colour (loading, relocating, initialising) beside one that does nothing.
# Prints each median wall time (bash's EPOCHREALTIME, in microseconds) and their ratio.
#   bench/one-off.sh PATH-TO-pigmavel-convert [RUNS]   (default 21)
set -euo pipefail
program=${1:?usage: one-off.sh PATH-TO-pigmavel-convert [RUNS]}
runs=${2:-21}
[[ $("$program" 0 0 0) == "255 255 255 #ffffff" ]] || { echo "one-off.sh: unexpected output" >&2; exit 1; }

microseconds() { # the wall time of "$@", output to /dev/null
    local start=$EPOCHREALTIME end
    "$@" >/dev/null
    end=$EPOCHREALTIME
    echo $(((${end/./} - ${start/./})))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ours=() awks=()
for ((i = 0; i < runs; i++)); do
    ours+=("$(microseconds "$program" 0 0 0)")
    awks+=("$(microseconds awk 'BEGIN { print }')")
done
a=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${awks[@]}" | median)
awk -v a="$a" -v b="$b" -v n="$runs" 'BEGIN {
    printf "pigmavel-convert 0 0 0: %d us; awk BEGIN { print }: %d us (medians of %d); ratio %.2f\n", a, b, n, a / b }'
