#!/usr/bin/env bash
# Makes docs/screenshot.png: the window under Xvfb after typing 0.5, 0.5 and 0.5 and pressing
# To RGB, its client area cut out pixel for pixel (Xvfb runs no window manager, so there is no
# title bar to show).
#   docs/make-screenshot.sh [PIGMAVEL]     (default build/release/src/ui/pigmavel)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "${1:-$root/build/release/src/ui/pigmavel}")
[[ -x $program ]] || { echo "no program at $program (build the release preset first)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x400x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

"$program" &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pigmavel$' | head -n1)
sleep 0.5
xdotool type --delay 30 '0.5'
xdotool key Tab type --delay 30 '0.5'
xdotool key Tab type --delay 30 '0.5'
xdotool mousemove --sync $((192 + 94 + 37)) $((114 + 88 + 12)) click 1
# Park the pointer off the window so no hover highlight shows.
xdotool mousemove --sync 600 380
sleep 0.5
import -window "$window" "$work/window.png"
convert "$work/window.png" -strip "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png ($(identify -format '%wx%h' "$root/docs/screenshot.png"))"
