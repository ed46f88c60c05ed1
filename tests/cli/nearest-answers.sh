#!/usr/bin/env bash
# The nearest answers of --to-ryb, the same on another machine: draws COUNT seeded colours the
# cube cannot make (those the native pigmavel-convert answers "nearest" for), asks a cross-built
# pigmavel-convert through its emulator, and fails on the first line that differs.
# Usage: nearest-answers.sh COUNT NATIVE CROSS [EMULATOR [ARGS...]]
set -euo pipefail
count=$1
native=$2
cross=$3
shift 3
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One linear congruential generator modulo 2^31, each byte from its top eight bits (the low bits
# of such a generator repeat after a short period). About two colours in three are unreachable,
# so three times the count is drawn and the first COUNT unreachable ones are kept.
awk -v n=$((count * 3)) 'BEGIN {
    s = 20261216
    for (i = 0; i < n; i++) {
        s = (s * 1103515245 + 12345) % 2147483648; r = int(s / 8388608)
        s = (s * 1103515245 + 12345) % 2147483648; g = int(s / 8388608)
        s = (s * 1103515245 + 12345) % 2147483648; b = int(s / 8388608)
        print r, g, b
    }
}' >"$work/drawn"
"$native" --to-ryb <"$work/drawn" >"$work/answers"
paste -d ' ' "$work/drawn" "$work/answers" | awk -v n="$count" '$7 == "nearest" && kept < n {
    print $1, $2, $3; kept++
}' >"$work/colours"
kept=$(wc -l <"$work/colours")
if ((kept < count)); then
    echo "only $kept unreachable colours among those drawn" >&2
    exit 1
fi
"$native" --to-ryb <"$work/colours" >"$work/expected"
"${emulator[@]}" "$cross" --to-ryb <"$work/colours" | tr -d '\r' >"$work/actual"
if ! cmp -s "$work/expected" "$work/actual"; then
    echo "FAIL: nearest answers differ; first differences (native < > here):"
    diff "$work/expected" "$work/actual" | head -10
    exit 1
fi
echo "ok: $count unreachable colours, the same nearest answers"
