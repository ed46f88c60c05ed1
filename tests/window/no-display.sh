#!/usr/bin/env bash
# Started with no display at all, the program says so in one line and fails.
#   no-display.sh PIGMAVEL
set -uo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 >/dev/null)
status=$?
lines=$(printf '%s\n' "$out" | wc -l)
if [[ $status -eq 0 || $lines -ne 1 || $out != *"no display"* ]]; then
    echo "FAIL: exit $status, $lines line(s): $out"
    exit 1
fi
echo "PASS: $out (exit $status)"
