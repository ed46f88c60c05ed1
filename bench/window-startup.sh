#!/usr/bin/env bash
# Times the real window under Xvfb against a minimal Qt window built here with the same Qt:
#  - start-up: from fork to the first painted frame on the X server (a pixel of the window's
#    face appearing at the window's place);
#  - peak memory: the process's peak resident set over its whole run (start, first frame,
#    closing);
#  - click-to-repaint: from the button press and release sent to the window to the swatch's
#    new colour on the screen.
# Each figure is the median of RUNS runs, program and baseline interleaved in the same run,
# and is reported as a ratio to the baseline. Both run without a session bus, as under a bare X
# server, unless --session-bus gives them one of their own, as a desktop session would.
#   bench/window-startup.sh [--session-bus] [PIGMAVEL [RUNS]]
#                                                 (default build/release/src/ui/pigmavel, 15)
set -euo pipefail

session_bus=false
if [[ ${1:-} == --session-bus ]]; then
    session_bus=true
    shift
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "${1:-$root/build/release/src/ui/pigmavel}")
runs=${2:-15}
[[ -x $program ]] || { echo "no program at $program (build the release preset first)" >&2; exit 1; }
for tool in Xvfb xdotool g++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
bus_pid=
started=()   # every program started, so that none outlives the script
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The baseline: a bare window of the same size at the same place, a button where ours is, and
# a square that changes colour on a click - Qt's own cost of the same work.
cat >"$work/baseline.cpp" <<'CPP'
#include <QApplication>
#include <QPushButton>
#include <QWidget>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.setFixedSize(267, 127);
    window.move(192, 114);
    QWidget square(&window);
    square.setGeometry(96, 8, 70, 70);
    square.setAutoFillBackground(true);
    QPushButton button(QStringLiteral("To RGB"), &window);
    button.setGeometry(94, 88, 75, 25);
    bool dark = false;
    QObject::connect(&button, &QPushButton::clicked, &square, [&] {
        dark = !dark;
        QPalette palette = square.palette();
        palette.setColor(QPalette::Window, dark ? QColor(155, 116, 73) : QColor(255, 255, 255));
        square.setPalette(palette);
    });
    QPalette palette = square.palette();
    palette.setColor(QPalette::Window, Qt::white);
    square.setPalette(palette);
    window.show();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -std=c++20 -fPIC "$work/baseline.cpp" -o "$work/baseline" $(pkg-config --cflags --libs Qt6Widgets)
g++ -O2 -std=c++20 "$root/tests/window/xprobe.cpp" -o "$work/xprobe" -lX11
xprobe=$work/xprobe

Xvfb -displayfd 3 -screen 0 640x400x24 -nolisten tcp -br 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR=$work QT_ENABLE_HIGHDPI_SCALING=0
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
if $session_bus; then
    command -v dbus-daemon >/dev/null || { echo "dbus-daemon is missing" >&2; exit 1; }
    { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork \
        --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS
    echo "== with a session bus at $DBUS_SESSION_BUS_ADDRESS"
else
    echo "== without a session bus"
fi

face=efefef          # the window face (Fusion's button face) at client (5, 5)
fx=$((192 + 5)) fy=$((114 + 5))
swatch_x=$((192 + 96 + 34)) swatch_y=$((114 + 8 + 34))

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start: prints "microseconds-to-first-frame peak-kB" after closing the window the way a
# window manager does and waiting for the program to end.
start_once() {
    local out pid us window line3
    out=$(mktemp -p "$work")
    "$xprobe" launch "$fx" "$fy" "$face" 20000 "$@" >"$out" &
    local probe=$!
    while [[ $(wc -l <"$out") -lt 2 ]]; do
        kill -0 "$probe" 2>/dev/null || { echo "xprobe failed starting $1" >&2; exit 1; }
        sleep 0.01
    done
    us=$(sed -n 1p "$out")
    pid=$(sed -n 2p "$out")
    [[ $us != timeout ]] || { echo "no first frame from $1" >&2; exit 1; }
    started+=("$pid")
    sleep 0.3
    window=$(xdotool search --pid "$pid" --onlyvisible | head -n1)
    "$xprobe" close "$window"
    wait "$probe"
    line3=$(sed -n 3p "$out")
    [[ ${line3%% *} == 0 ]] || { echo "$1 ended with status ${line3%% *}" >&2; exit 1; }
    "$xprobe" wait "$fx" "$fy" 000000 5000
    echo "$us ${line3##* }"
}

# Clicks, alternating the colour, timing each press to the new colour on screen. Prints one
# time per line. $1: how to set the next colour up (a function), $2, $3: the two colours.
click_times() {
    local pid=$1 set_up=$2 colour_a=$3 colour_b=$4 window i colour
    window=$(xdotool search --sync --pid "$pid" --onlyvisible | head -n1)
    for i in $(seq "$runs"); do
        if ((i % 2)); then colour=$colour_a; else colour=$colour_b; fi
        "$set_up" "$i"
        "$xprobe" click "$window" $((94 + 37)) $((88 + 12)) "$swatch_x" "$swatch_y" "$colour" 5000
    done
}

# Our program alternates Edit1 between 0.5 (155, 116, 73) and 0 (0.5 yellow and blue alone).
pigmavel_set_up() {
    local value=0
    (($1 % 2)) && value=0.5
    xdotool mousemove $((192 + 55)) $((114 + 18)) click 1 key ctrl+a type "$value"
}
baseline_set_up() { :; }

echo "== start-up and peak memory, $runs runs each, interleaved"
: >"$work/start-pigmavel" >"$work/start-baseline"
for _ in $(seq "$runs"); do
    start_once "$work/baseline" >>"$work/start-baseline"
    start_once "$program" >>"$work/start-pigmavel"
done

echo "== click to repaint, $runs clicks each"
"$work/baseline" & base_pid=$!
started+=("$base_pid")
"$xprobe" wait "$fx" "$fy" "$face" 20000
click_times "$base_pid" baseline_set_up 9b7449 ffffff >"$work/click-baseline"
kill "$base_pid"; wait "$base_pid" 2>/dev/null || true

"$program" & app_pid=$!
started+=("$app_pid")
"$xprobe" wait "$fx" "$fy" "$face" 20000
xdotool mousemove $((192 + 55)) $((114 + 18)) click 1 type '0.5'
xdotool key Tab type '0.5'
xdotool key Tab type '0.5'
# The second colour, (0, 0.5, 0.5), as the program paints it.
xdotool mousemove $((192 + 55)) $((114 + 18)) click 1 key ctrl+a type '0'
xdotool mousemove $((192 + 94 + 37)) $((114 + 88 + 12)) click 1
sleep 0.3
other=$("$xprobe" pixel "$swatch_x" "$swatch_y")
click_times "$app_pid" pigmavel_set_up 9b7449 "$other" >"$work/click-pigmavel"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

report() {
    local what=$1 unit=$2 ours theirs
    ours=$3 theirs=$4
    awk -v w="$what" -v u="$unit" -v a="$ours" -v b="$theirs" \
        'BEGIN { printf "%-26s pigmavel %9.1f %s   baseline %9.1f %s   ratio %.2f\n", w, a, u, b, u, a / b }'
}
report "start-up to first frame" ms \
    "$(awk '{ print $1 / 1000 }' "$work/start-pigmavel" | median)" \
    "$(awk '{ print $1 / 1000 }' "$work/start-baseline" | median)"
report "peak resident memory" MiB \
    "$(awk '{ print $2 / 1024 }' "$work/start-pigmavel" | median)" \
    "$(awk '{ print $2 / 1024 }' "$work/start-baseline" | median)"
report "click to repaint" ms \
    "$(awk '{ print $1 / 1000 }' "$work/click-pigmavel" | median)" \
    "$(awk '{ print $1 / 1000 }' "$work/click-baseline" | median)"
