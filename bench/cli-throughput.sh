#!/usr/bin/env bash
# Times pigmavel-convert on a large stdin and measures its peak memory, beside baselines run
# on the same input in the same run:
#   cat   reads and writes the same bytes (the cost of the pipe and the disk cache);
#   awk   parses three numbers per line and prints three integers (a scripting alternative);
#   echo  awk '{ print $1, $2, $3 }' (the system's awk) echoing the fields of N lines of three
#         3-decimal amounts, against pigmavel-convert converting the same lines.
# Each figure is the median of five runs, wall time and CPU time (user + system) apart, output
# to /dev/null; the output is checked in a run of its own. Peak memory for N/10 and N lines
# shows whether memory grows with the input.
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
awk -v n="$lines" 'BEGIN { srand(11); for (i = 1; i <= n; i++)
    printf "%.3f\t%.3f\t%.3f\n", rand(), rand(), rand() }' >"$work/in3"

calc() { awk "BEGIN { print $1 }"; }

# "WALL CPU": the median wall seconds and the median CPU seconds (user + system) of five runs
# of "$@" <input >/dev/null.
median_of_five() {
    local input=$1 walls=() cpus=() report
    shift
    for _ in 1 2 3 4 5; do
        report=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" <"$input" >/dev/null; } 2>&1 | tail -n 1)
        read -r wall user system <<<"$report"
        walls+=("$wall")
        cpus+=("$(calc "$user + $system")")
    done
    printf '%s %s' "$(printf '%s\n' "${walls[@]}" | sort -g | sed -n 3p)" \
        "$(printf '%s\n' "${cpus[@]}" | sort -g | sed -n 3p)"
}

peak_kib() {  # peak resident set of "$@" <input, in KiB
    local input=$1
    shift
    /usr/bin/time -f '%M' "$@" <"$input" 2>&1 >/dev/null | tail -n 1
}

"$program" <"$work/in" >"$work/out"
"$program" <"$work/in3" >"$work/out3"
read -r w_convert c_convert <<<"$(median_of_five "$work/in" "$program")"
read -r w_cat c_cat <<<"$(median_of_five "$work/in" cat)"
read -r w_awk c_awk <<<"$(median_of_five "$work/in" awk -F'\t' \
    '{ printf "%d %d %d\n", $1 * 255, $2 * 255, $3 * 255 }')"
read -r w_convert3 c_convert3 <<<"$(median_of_five "$work/in3" "$program")"
read -r w_echo c_echo <<<"$(median_of_five "$work/in3" awk '{ print $1, $2, $3 }')"

# The output: one line per input line, each "R G B #rrggbb", the planted colour right.
[[ $(wc -l <"$work/out") == "$lines" && $(wc -l <"$work/out3") == "$lines" ]] ||
    { echo "FAIL: output line count" >&2; exit 1; }
bad=$(cat "$work/out" "$work/out3" |
    grep -cvE '^[0-9]{1,3} [0-9]{1,3} [0-9]{1,3} #[0-9a-f]{6}$' || true)
[[ $bad == 0 ]] || { echo "FAIL: $bad output lines are not colours" >&2; exit 1; }
planted=$(awk 'NR % 1000 == 0 && $0 != "155 116 73 #9b7449"' "$work/out" | wc -l)
[[ $planted == 0 ]] || { echo "FAIL: $planted planted lines are wrong" >&2; exit 1; }

ratio() { printf '%.2f' "$(calc "$1 / $2")"; }
echo "pigmavel-convert on $lines lines ($(stat -c %s "$work/in") bytes), median of 5, wall / CPU:"
echo "  pigmavel-convert  ${w_convert} s / ${c_convert} s  ($(printf '%.0f' "$(calc "$lines / $w_convert")") lines/s)"
echo "  cat               ${w_cat} s / ${c_cat} s  -> pigmavel-convert / cat = $(ratio "$w_convert" "$w_cat") / $(ratio "$c_convert" "$c_cat")"
echo "  awk               ${w_awk} s / ${c_awk} s  -> pigmavel-convert / awk = $(ratio "$w_convert" "$w_awk") / $(ratio "$c_convert" "$c_awk")"
echo "three 3-decimal amounts a line, $lines lines ($(stat -c %s "$work/in3") bytes):"
echo "  pigmavel-convert  ${w_convert3} s / ${c_convert3} s"
echo "  awk '{ print \$1, \$2, \$3 }'  ${w_echo} s / ${c_echo} s  -> pigmavel-convert / awk echo = $(ratio "$w_convert3" "$w_echo") / $(ratio "$c_convert3" "$c_echo")"
# Round amounts land on halfway points of the model's rounding and take its exact slow path.
awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) print (i % 2) ? "0.5\t0.5\t0.5" : "1\t0\t0" }' \
    >"$work/in-round"
read -r w_round c_round <<<"$(median_of_five "$work/in-round" "$program")"
read -r w_round_echo c_round_echo <<<"$(median_of_five "$work/in-round" awk '{ print $1, $2, $3 }')"
echo "round amounts (0.5 0.5 0.5 and 1 0 0 alternating), $lines lines:"
echo "  pigmavel-convert  ${w_round} s / ${c_round} s"
echo "  awk '{ print \$1, \$2, \$3 }'  ${w_round_echo} s / ${c_round_echo} s  -> pigmavel-convert / awk echo = $(ratio "$w_round" "$w_round_echo") / $(ratio "$c_round" "$c_round_echo")"
if [[ -x /usr/bin/time ]]; then
    small=$(peak_kib "$work/in-small" "$program")
    large=$(peak_kib "$work/in" "$program")
    cat_large=$(peak_kib "$work/in" cat)
    echo "  peak memory: $small KiB for $((lines / 10)) lines, $large KiB for $lines lines" \
        "(ratio $(printf '%.2f' "$(calc "$large / $small")")); cat: $cat_large KiB"
else
    echo "  peak memory: not measured (Debian package time)"
fi
