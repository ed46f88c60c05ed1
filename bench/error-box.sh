#!/usr/bin/env bash
# Times the error box for a long paste in the real window under Xvfb: LENGTH characters
# ('1' repeated, then 'x') pasted into the red field, then the To RGB button clicked; the time
# runs from the click to the box's first pixels on the screen. The baseline is the same click
# with the one-character text "x" in the field, in the same run. Each figure is the median of
# RUNS clicks, long and short interleaved, and is reported as a ratio to the baseline.
#   bench/error-box.sh [PIGMAVEL [RUNS [LENGTH]]]   (default build/release/src/ui/pigmavel, 5,
#                                                    1000000)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "${1:-$root/build/release/src/ui/pigmavel}")
runs=${2:-5}
length=${3:-1000000}
[[ -x $program ]] || { echo "no program at $program (build the release preset first)" >&2; exit 1; }
for tool in Xvfb xdotool xclip g++; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
started=() # every program started, so that none outlives the script
cleanup() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

g++ -O2 -std=c++20 "$root/tests/window/xprobe.cpp" -o "$work/xprobe" -lX11
xprobe=$work/xprobe

# A white root window: the box, centred on the screen, is the first thing not white there.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -wr 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do [[ -s $work/display ]] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
export XDG_RUNTIME_DIR=$work QT_ENABLE_HIGHDPI_SCALING=0
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

face=efefef # the window face at client (5, 5)
fx=$((192 + 5)) fy=$((114 + 5))
centre_x=640 centre_y=400 # the screen's centre: the box's, clear of the main window
red_x=$((192 + 55)) red_y=$((114 + 18))
button_x=$((94 + 37)) button_y=$((88 + 12))

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Waits until the program has used no processor time for 0.3 s: a paste has been taken in, a
# box has been drawn or closed.
wait_idle() {
    local before after
    after=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    while :; do
        sleep 0.3
        before=$after
        after=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
        [[ $before == "$after" ]] && return
    done
}

"$program" &
app_pid=$!
started+=("$app_pid")
"$xprobe" wait "$fx" "$fy" "$face" 20000
window=$(xdotool search --sync --pid "$app_pid" --onlyvisible | head -n1)
xdotool key --window "$window" Tab type '0.5'
xdotool key --window "$window" Tab type '0.5'

{ head -c $((length - 1)) /dev/zero | tr '\0' '1'; printf 'x'; } >"$work/long"
printf 'x' >"$work/short"

# One click with FILE's text in the red field: prints the milliseconds to the box, then closes
# the box with Enter and waits for it to go.
box_once() {
    xclip -selection clipboard -i <"$1" 2>/dev/null
    # Tab after the paste: a focused field of a million characters keeps the processor busy
    # while its cursor blinks (Qt's line edit redraws its text), and the click should find the
    # program idle.
    xdotool mousemove "$red_x" "$red_y" click 1 key ctrl+a key ctrl+v key Tab
    wait_idle "$app_pid"
    local us
    us=$("$xprobe" click "$window" "$button_x" "$button_y" "$centre_x" "$centre_y" '!ffffff' 600000)
    [[ $us != timeout ]] || { echo "no box within 600 s" >&2; exit 1; }
    wait_idle "$app_pid"
    xdotool key Return
    "$xprobe" wait "$centre_x" "$centre_y" ffffff 60000
    wait_idle "$app_pid"
    awk -v us="$us" 'BEGIN { print us / 1000 }'
}

: >"$work/times-long"
: >"$work/times-short"
for _ in $(seq "$runs"); do
    box_once "$work/short" >>"$work/times-short"
    box_once "$work/long" >>"$work/times-long"
done
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

long=$(median <"$work/times-long")
short=$(median <"$work/times-short")
echo "processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "clicks, long: $(tr '\n' ' ' <"$work/times-long")ms"
echo "clicks, short: $(tr '\n' ' ' <"$work/times-short")ms"
awk -v n="$length" -v a="$long" -v b="$short" \
    'BEGIN { printf "click to error box, %d characters %9.1f ms   1 character %7.1f ms   ratio %.1f\n", n, a, b, a / b }'
