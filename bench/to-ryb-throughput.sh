#!/usr/bin/env bash
# Times pigmavel-convert --to-ryb on random RGB colours, a fresh process each run, so the
# nearest search's index is built inside the time, and measures its peak memory for a tenth
# of the colours and for all of them (flat once the index is built). Beside it, in the same
# run, the forward conversion of as many lines, as the baseline.
#   bench/to-ryb-throughput.sh PATH-TO-pigmavel-convert [COLOURS]   (default 2000)
# Checks every answer line's form and count, and two known answers planted every 100 lines.
set -euo pipefail
program=${1:?usage: to-ryb-throughput.sh PATH-TO-pigmavel-convert [COLOURS]}
colours=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random colours (seeded); every 100th line is the cube's centre, every 100th after 50 cyan.
make_input() {
    awk -v n="$1" 'BEGIN { srand(11); for (i = 1; i <= n; i++) {
        if (i % 100 == 0) print "155 116 73";
        else if (i % 100 == 50) print "0 255 255";
        else printf "%d %d %d\n", int(rand() * 256), int(rand() * 256), int(rand() * 256) } }'
}
make_input "$colours" >"$work/in"
make_input $((colours / 10)) >"$work/in-small"
awk -v n="$colours" 'BEGIN { srand(7); for (i = 1; i <= n; i++)
    printf "%.4f\t%.4f\t%.4f\n", rand(), rand(), rand() }' >"$work/amounts"

calc() { awk "BEGIN { print $1 }"; }

# Wall seconds of each of three runs of "$@" <input >output, the median printed.
median_of_three() {
    local input=$1 output=$2 start end
    shift 2
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" <"$input" >"$output"
        end=$(date +%s.%N)
        calc "$end - $start"
    done | sort -g | sed -n 2p
}

peak_kib() { # peak resident set of "$@" <input, in KiB
    local input=$1
    shift
    /usr/bin/time -f '%M' "$@" <"$input" 2>&1 >/dev/null | tail -n 1
}

cpu_seconds() { # processor time (user and system) of "$@" <input
    local input=$1
    shift
    /usr/bin/time -f '%U %S' "$@" <"$input" 2>&1 >/dev/null | tail -n 1 | awk '{ print $1 + $2 }'
}

t_inverse=$(median_of_three "$work/in" "$work/out" "$program" --to-ryb)
t_forward=$(median_of_three "$work/amounts" /dev/null "$program")

[[ $(wc -l <"$work/out") == "$colours" ]] || { echo "FAIL: output line count" >&2; exit 1; }
form='^[01](\.[0-9]{1,3})? [01](\.[0-9]{1,3})? [01](\.[0-9]{1,3})? (exact|nearest [0-9]{1,3} [0-9]{1,3} [0-9]{1,3} dE=[0-9]+\.[0-9]{2})$'
bad=$(grep -cvE "$form" "$work/out" || true)
[[ $bad == 0 ]] || { echo "FAIL: $bad output lines are not answers" >&2; exit 1; }
planted=$(awk 'NR % 100 == 0 && $0 != "0.5 0.5 0.5 exact" ||
               NR % 100 == 50 && $0 != "0 0.217 0.424 nearest 170 197 192 dE=19.88"' \
    "$work/out" | wc -l)
[[ $planted == 0 ]] || { echo "FAIL: $planted planted lines are wrong" >&2; exit 1; }

nearest=$(grep -c nearest "$work/out" || true)
echo "pigmavel-convert --to-ryb on $colours colours ($nearest nearest answers), median of 3 runs:"
echo "  --to-ryb   ${t_inverse} s, index included"
echo "  forward    ${t_forward} s for $colours lines of amounts" \
    "-> --to-ryb / forward = $(printf '%.1f' "$(calc "$t_inverse / $t_forward")")"
if [[ -x /usr/bin/time ]]; then
    echo "  --to-ryb   $(cpu_seconds "$work/in" "$program" --to-ryb) s of processor time" \
        "(forward: $(cpu_seconds "$work/amounts" "$program") s)"
    small=$(peak_kib "$work/in-small" "$program" --to-ryb)
    large=$(peak_kib "$work/in" "$program" --to-ryb)
    echo "  peak memory: $small KiB for $((colours / 10)) colours, $large KiB for $colours" \
        "(ratio $(printf '%.2f' "$(calc "$large / $small")"))"
else
    echo "  peak memory: not measured (Debian package time)"
fi
