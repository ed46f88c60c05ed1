#!/usr/bin/env bash
# One table of answers, the same on every machine: runs the native pigmavel-convert and a
# cross-built one (through its emulator) on the same seeded inputs (--to-ryb, every harmony,
# --turn, --mix, --gpl, --css) and fails on the first answer that differs.
# Usage: answer-table.sh NATIVE CROSS [EMULATOR [ARGS...]]
set -euo pipefail
native=$1
cross=$2
shift 2
emulator=("$@")
if [[ ! -x $native ]]; then
    echo "no native pigmavel-convert at $native: build the dev preset first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seeded inputs from one linear congruential generator, so every run asks the same.
awk -v out="$work" 'BEGIN {
    s = 18
    for (i = 0; i < 600; i++) {
        s = (s * 1103515245 + 12345) % 2147483648; a = int(s / 65536) % 1001
        s = (s * 1103515245 + 12345) % 2147483648; b = int(s / 65536) % 1001
        s = (s * 1103515245 + 12345) % 2147483648; c = int(s / 65536) % 1001
        printf "%g\t%g\t%g\n", a / 1000, b / 1000, c / 1000 > (out "/amounts")
        s = (s * 1103515245 + 12345) % 2147483648; w = int(s / 65536) % 40 / 10 + 0.1
        printf "%g x %g %g %g + %g %g %g\n", w, a / 1000, b / 1000, c / 1000, c / 1000, a / 1000,
            b / 1000 > (out "/mixes")
        if (i < 200) {
            printf "%d %d %d\n", (a * 7) % 256, (b * 11) % 256, (c * 13) % 256 > (out "/colours")
        }
    }
    # Full doubles, tiny amounts and the corners.
    print "0.12345678901234567\t0.7654321\t0.3333333333333333" > (out "/amounts")
    print "1e-05\t3e-06\t7e-06" > (out "/amounts")
    print "1e-30\t4e-31\t0" > (out "/amounts")
    print "1\t0\t0" > (out "/amounts")
    print "0\t1\t1" > (out "/amounts")
    print "#ffd000" > (out "/amounts")
    print "#0000ff" > (out "/colours")
    print "0 255 250" > (out "/colours")
}'

table=(
    "--to-ryb:colours"
    "--complement:amounts"
    "--split-complement:amounts"
    "--triad:amounts"
    "--square:amounts"
    "--analogous:amounts"
    "--turn 33.3:amounts"
    "--mix:mixes"
    "--gpl --square:amounts"
    "--css --mix:mixes"
)
failed=0
for row in "${table[@]}"; do
    read -r -a arguments <<<"${row%%:*}"
    input=$work/${row##*:}
    status=0
    "$native" "${arguments[@]}" <"$input" >"$work/expected" 2>&1 || status=$?
    crossStatus=0
    # Windows writes CR LF line ends; the answers are what is compared.
    "${emulator[@]}" "$cross" "${arguments[@]}" <"$input" 2>&1 | tr -d '\r' >"$work/actual" ||
        crossStatus=$?
    lines=$(wc -l <"$work/expected")
    if [[ $status -ne $crossStatus ]] || ! cmp -s "$work/expected" "$work/actual"; then
        echo "FAIL ${arguments[*]}: exit $status native, $crossStatus here; first differences:"
        diff "$work/expected" "$work/actual" | head -10
        failed=1
    else
        echo "ok   ${arguments[*]}: $lines lines the same"
    fi
done
exit $failed
