#!/usr/bin/env bash
# Times pigmavel-convert on a large stdin and measures its peak memory, beside baselines run
# on the same input in the same run:
#   cat   reads and writes the same bytes (the cost of the pipe and the disk cache);
#   awk   parses three numbers per line and prints three integers (a scripting alternative).
# Peak memory for N/10 and N lines shows whether memory grows with the input.
#   bench/cli-throughput.sh PATH-TO-pigmavel-convert [LINES]   (default 1000000)
# Checks every output line's form and the count, and a known colour planted every 1000 lines.
set -euo pipefail
program=${1:?usage: cli-throughput.sh PATH-TO-pigmavel-convert [LINES]}
lines=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random amounts in 0..1 with four decimals; every 1000th line is 0.5, 0.5, 0.5.
make_input() {
    awk -v n="$1" 'BEGIN { srand(7); for (i = 1; i <= n; i++) {
        if (i % 1000 == 0) print "0.5\t0.5\t0.5";
        else printf "%.4f\t%.4f\t%.4f\n", rand(), rand(), rand() } }'
}
make_input "$lines" >"$work/in"
make_input $((lines / 10)) >"$work/in-small"

calc() { awk "BEGIN { print $1 }"; }

# Wall seconds of the best of three runs of "$@" <input >output.
best_of_three() {
    local input=$1 output=$2 best= start end t
    shift 2
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" <"$input" >"$output"
        end=$(date +%s.%N)
        t=$(calc "$end - $start")
        if [[ -z $best ]] || (($(calc "$t < $best"))); then best=$t; fi
    done
    printf '%.3f' "$best"
}

peak_kib() {  # peak resident set of "$@" <input, in KiB
    local input=$1
    shift
    /usr/bin/time -f '%M' "$@" <"$input" 2>&1 >/dev/null | tail -n 1
}

t_convert=$(best_of_three "$work/in" "$work/out" "$program")
t_cat=$(best_of_three "$work/in" /dev/null cat)
t_awk=$(best_of_three "$work/in" /dev/null awk -F'\t' \
    '{ printf "%d %d %d\n", $1 * 255, $2 * 255, $3 * 255 }')

# The output: one line per input line, each "R G B #rrggbb", the planted colour right.
[[ $(wc -l <"$work/out") == "$lines" ]] || { echo "FAIL: output line count" >&2; exit 1; }
bad=$(grep -cvE '^[0-9]{1,3} [0-9]{1,3} [0-9]{1,3} #[0-9a-f]{6}$' "$work/out" || true)
[[ $bad == 0 ]] || { echo "FAIL: $bad output lines are not colours" >&2; exit 1; }
planted=$(awk 'NR % 1000 == 0 && $0 != "155 116 73 #9b7449"' "$work/out" | wc -l)
[[ $planted == 0 ]] || { echo "FAIL: $planted planted lines are wrong" >&2; exit 1; }

ratio() { printf '%.1f' "$(calc "$1 / $2")"; }
echo "pigmavel-convert on $lines lines ($(stat -c %s "$work/in") bytes), best of 3:"
echo "  pigmavel-convert  ${t_convert} s  ($(printf '%.0f' "$(calc "$lines / $t_convert")") lines/s)"
echo "  cat               ${t_cat} s  -> pigmavel-convert / cat = $(ratio "$t_convert" "$t_cat")"
echo "  awk               ${t_awk} s  -> pigmavel-convert / awk = $(ratio "$t_convert" "$t_awk")"
if [[ -x /usr/bin/time ]]; then
    small=$(peak_kib "$work/in-small" "$program")
    large=$(peak_kib "$work/in" "$program")
    cat_large=$(peak_kib "$work/in" cat)
    echo "  peak memory: $small KiB for $((lines / 10)) lines, $large KiB for $lines lines" \
        "(ratio $(printf '%.2f' "$(calc "$large / $small")")); cat: $cat_large KiB"
else
    echo "  peak memory: not measured (Debian package time)"
fi
