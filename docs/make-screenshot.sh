#!/usr/bin/env bash
# Makes docs/screenshot.png: the window under Xvfb after typing 0.5, 0.5 and 0.5 and pressing
# To RGB, its client area cut out pixel for pixel (Xvfb runs no window manager, so there is no
# title bar to show).
#   docs/make-screenshot.sh [PIGMAVEL]     (default build/release/src/ui/pigmavel)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "${1:-$root/build/release/src/ui/pigmavel}")
[[ -x $program ]] || { echo "no program at $program (build the release preset first)" >&2; exit 1; }

# shellcheck source=tests/window/xvfb.sh
source "$root/tests/window/xvfb.sh"
start_xvfb || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export XDG_RUNTIME_DIR=$work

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
