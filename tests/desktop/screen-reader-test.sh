#!/usr/bin/env bash
# Runs the Pigmavel window under Xvfb with a private session bus and the accessibility bus,
# then drives it with screen-reader-client.py through AT-SPI. Exits 77 (skipped) when a tool
# it needs is missing.
set -uo pipefail
program=${1:?usage: screen-reader-test.sh PATH-TO-pigmavel}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (Debian package dbus)"
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x $candidate ]] && launcher=$candidate && break
done
[[ -n $launcher ]] || skip "at-spi-bus-launcher is not installed (Debian package at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    skip "pyatspi is not importable by /usr/bin/python3 (Debian package python3-pyatspi)"

if [[ ${PIGMAVEL_IN_SESSION:-} != 1 ]]; then
    export PIGMAVEL_IN_SESSION=1
    exec timeout 120 dbus-run-session -- bash "${BASH_SOURCE[0]}" "$program"
fi

# Inside the private session bus from here on.
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb names its display once it listens. -noreset: the accessibility bus launcher connects and
# leaves, and a server that resets when its last client leaves refuses the window that connects
# in that moment.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

# Qt's bridge switches itself on when the bus says a screen reader runs; make it certain.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
unset QT_ACCESSIBILITY_DISABLE 2>/dev/null
"$program" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")

/usr/bin/python3 "$here/screen-reader-client.py" "$app"
status=$?
if ((status != 0)); then
    echo "--- window output:"; cat "$work/app.log"
    echo "--- Xvfb output:"; cat "$work/xvfb.log"
    echo "--- accessibility bus output:"; cat "$work/atspi.log"
fi
exit "$status"
