#!/usr/bin/env bash
# Runs the real pigmavel-pictures: the size is read strictly, with a message that says what is
# wanted, and the wheel is drawn a row at a time, in about 4 bytes a pixel.
set -uo pipefail
program=${1:?usage: pictures-program-test.sh PATH-TO-pigmavel-pictures}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for size in 300abc 1e3 99999999999 '' 63 4097 ' 300' +300 -300 0x100; do
    "$program" "$work/wheel.png" "$work/gamut.png" "$size" >"$work/out" 2>"$work/err"
    status=$?
    [[ $status == 2 && ! -s $work/out &&
        $(cat "$work/err") == "pigmavel-pictures: the size must be a whole number of pixels from 64 to 4096, not '$size'" ]] ||
        fail "size [$size]: status $status, stderr [$(cat "$work/err")]"
    [[ -e $work/wheel.png ]] && fail "size [$size]: a picture was written"
done

"$program" "$work/wheel.png" "$work/gamut.png" 64 || fail "size 64: status $?"
[[ $(head -c 4 "$work/wheel.png" | od -An -c | tr -d ' ') == '211PNG' ]] || fail "size 64: no PNG"

# A 1024-pixel wheel within 40 MB of address space: the picture is 4 MiB; drawn with every
# pixel's amounts and colours held at once it took about 45 bytes a pixel. (Skipped where the
# program cannot start under the limit, as with AddressSanitizer.)
if { (ulimit -v 40000 && "$program" "$work/wheel.png" "$work/gamut.png" 64) >/dev/null 2>&1; } 2>/dev/null; then
    (ulimit -v 40000 && "$program" "$work/wheel.png" "$work/gamut.png" 1024) 2>"$work/err" ||
        fail "a 1024-pixel wheel does not fit in 40 MB: $(cat "$work/err")"
else
    echo "note: memory not checked (the program does not start under ulimit -v)"
fi

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "pigmavel-pictures: all checks passed"
