#!/usr/bin/env bash
# Without a session bus, and with nothing to start one with, the program comes up without libdbus
# trying to run dbus-launch; with a dbus-launch on PATH, libdbus still runs it. The real program
# on a real X server (Xvfb). Skips (exit 77) when a tool is missing or dbus-launch is installed.
#   session-bus.sh PIGMAVEL XPROBE
set -euo pipefail

program=$1
xprobe=$2
for tool in Xvfb strace; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/packages-test.txt lists it)"
        exit 77
    fi
done
if [[ -e /usr/bin/dbus-launch ]]; then
    echo "SKIP: /usr/bin/dbus-launch is installed, so a session bus can always be started"
    exit 77
fi

# shellcheck source=tests/window/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A black root window, so that only the program can paint the swatch's white.
start_xvfb -noreset -br || { echo "SKIP: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 77; }
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$work/run" "$work/bin"
export XDG_RUNTIME_DIR=$work/run
export PATH="$work/bin:/usr/bin:/bin"
swatch_x=$((192 + 96 + 34))
swatch_y=$((114 + 8 + 34))

# Starts the program (under the given command), waits for its first frame, and ends it.
run_until_painted() {
    "$@" "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    "$xprobe" wait "$swatch_x" "$swatch_y" ffffff 30000 ||
        fail "the window was never painted: $(cat "$work/app.log")"
    # The program itself, which is strace's child when it runs under strace.
    kill "$(pgrep -P "$app_pid" || echo "$app_pid")"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    "$xprobe" wait "$swatch_x" "$swatch_y" 000000 10000 || fail "the window did not go away"
}

# No bus and no launcher: nothing is run at all.
run_until_painted strace -f -qq -e trace=execve -o "$work/trace"
if grep -q 'dbus-launch' "$work/trace"; then
    fail "libdbus still tried to run dbus-launch: $(grep 'dbus-launch' "$work/trace" | head -n3)"
fi
grep -q "execve(\"$program\"" "$work/trace" || fail "strace saw no start: $(head -n3 "$work/trace")"
echo "PASS: no bus and no launcher, and nothing was run"

# A launcher on PATH (one that starts no bus): libdbus asks it, as it would a real one.
cat >"$work/bin/dbus-launch" <<SCRIPT
#!/bin/sh
echo "\$@" >"$work/launched"
exit 1
SCRIPT
chmod +x "$work/bin/dbus-launch"
run_until_painted env
[[ -s $work/launched ]] || fail "with dbus-launch on PATH, libdbus never ran it"
grep -q -- '--autolaunch' "$work/launched" || fail "dbus-launch was run as: $(cat "$work/launched")"
echo "PASS: with a launcher on PATH, libdbus ran it: dbus-launch $(cat "$work/launched")"
