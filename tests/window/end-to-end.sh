#!/usr/bin/env bash
# The real program on a real X server (Xvfb): real key and mouse events, then a screenshot
# and the clipboard say what the user would see. Skips (exit 77) when Xvfb or a tool is missing.
#   end-to-end.sh PIGMAVEL XPROBE
set -euo pipefail

program=$1
xprobe=$2
for tool in Xvfb xdotool xclip xprop import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/packages-test.txt lists it)"
        exit 77
    fi
done

# shellcheck source=tests/window/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/shot.png ]] && cp "$work/shot.png" "${TMPDIR:-/tmp}/pigmavel-end-to-end.png" &&
        echo "screenshot kept at ${TMPDIR:-/tmp}/pigmavel-end-to-end.png" >&2
    exit 1
}

# -noreset, so that a tool leaving before the window connects does not reset the server under
# it.
start_xvfb -noreset || { echo "SKIP: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 77; }
export XDG_RUNTIME_DIR=$work

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pigmavel$' | head -n1) ||
    fail "no window named Pigmavel appeared"

# Without a window manager there is no frame, so the client area starts at the outer corner.
geometry=$(xdotool getwindowgeometry "$window")
grep -q 'Position: 192,114' <<<"$geometry" || fail "window not at 192,114: $geometry"
grep -q 'Geometry: 267x127' <<<"$geometry" || fail "client area not 267x127: $geometry"

# The hints a window manager reads: not resizable (minimum = maximum size), and of the Motif
# functions only move and close (resize is left to the size hints), no minimise or maximise.
hints=$(xprop -id "$window" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
grep -q 'minimum size: 267 by 127' <<<"$hints" || fail "no fixed minimum size: $hints"
grep -q 'maximum size: 267 by 127' <<<"$hints" || fail "no fixed maximum size: $hints"
functions=$(sed -n 's/^_MOTIF_WM_HINTS.* = \(0x[0-9a-f]*\), \(0x[0-9a-f]*\),.*/\2/p' <<<"$hints")
[[ -n $functions ]] || fail "no _MOTIF_WM_HINTS: $hints"
(( (functions & 0x24) == 0x24 && (functions & 0x19) == 0 )) ||
    fail "window functions $functions: want move and close, no minimise, maximise or all"

# The swatch at client (96, 8): wait until the window has painted its white inside.
sx=$((192 + 96))
sy=$((114 + 8))
"$xprobe" wait $((sx + 34)) $((sy + 34)) ffffff 10000 || fail "the empty swatch was never painted"

# The window takes the keyboard focus once it is up; then the focus is in Edit1.
for _ in $(seq 100); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]] && break
    sleep 0.05
done
[[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]] || fail "the window never took the keyboard focus"
xdotool type --delay 30 '0.5'
xdotool key Tab
xdotool type --delay 30 '0.5'
xdotool key Tab
xdotool type --delay 30 '0.5'
xdotool key Escape Return
# Neither Escape nor Enter in a field converts or closes anything.
sleep 0.3
[[ $("$xprobe" pixel $((sx + 34)) $((sy + 34))) == ffffff ]] || fail "Enter in Edit3 converted"
kill -0 "$app_pid" || fail "Escape ended the program"

# Press the button with the mouse at its centre (client 94 + 37, 88 + 12).
xdotool mousemove --sync $((192 + 94 + 37)) $((114 + 88 + 12)) click 1
"$xprobe" wait $((sx + 34)) $((sy + 34)) 9b7449 5000 || fail "the swatch did not turn RGB 155, 116, 73"

import -window root "$work/shot.png"
pixel() { convert "$work/shot.png" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)],%[fx:int(255*p{'"$1"','"$2"'}.g)],%[fx:int(255*p{'"$1"','"$2"'}.b)]' info:; }
expect_pixel() {
    local got
    got=$(pixel "$1" "$2")
    [[ $got == "$3" ]] || fail "pixel ($1, $2) of the screen is $got, expected $3 ($4)"
}
for at in 1 20 34 50 67; do
    expect_pixel $((sx + at)) $((sy + at)) 155,116,73 "swatch inside"
    expect_pixel $((sx + 1)) $((sy + at)) 155,116,73 "swatch inside, left column"
    expect_pixel $((sx + at)) $((sy + 67)) 155,116,73 "swatch inside, bottom row"
done
for at in 0 30 68; do
    expect_pixel $((sx + at)) "$sy" 0,0,0 "frame, top"
    expect_pixel "$sx" $((sy + at)) 0,0,0 "frame, left"
    expect_pixel $((sx + at)) $((sy + 68)) 0,0,0 "frame, bottom"
    expect_pixel $((sx + 68)) $((sy + at)) 0,0,0 "frame, right"
    expect_pixel $((sx + 69)) $((sy + at)) 255,255,255 "column 69"
    expect_pixel $((sx + at)) $((sy + 69)) 255,255,255 "row 69"
done

# The outputs, read the way a user copies them: Tab into each field selects all, Ctrl+C.
# The focus is on the button after the click.
for expected in 155 116 73; do
    xdotool key Tab ctrl+c
    sleep 0.2
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got == "$expected" ]] || fail "an output field reads '$got', expected $expected"
done

# A window manager's close (WM_DELETE_WINDOW) ends the program with exit code 0.
"$xprobe" close "$window"
status=0
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
done
wait "$app_pid" || status=$?
app_pid=
[[ $status -eq 0 ]] || fail "the program ended with exit code $status: $(cat "$work/app.log")"
# Once more on a 120 dpi screen (Qt reads the dpi from QT_FONT_DPI): the form scales itself by
# 16/13 (client 329 x 156, Image1 at 118, 10 and 86 x 86), the swatch stays 69 x 69 with white
# beyond it, and Tab three times and Enter converts.
QT_FONT_DPI=120 "$program" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pigmavel$' | head -n1) ||
    fail "no window at 120 dpi"
geometry=$(xdotool getwindowgeometry "$window")
grep -q 'Geometry: 329x156' <<<"$geometry" || fail "client area at 120 dpi not 329x156: $geometry"
sx=$((192 + 118))
sy=$((114 + 10))
"$xprobe" wait $((sx + 34)) $((sy + 34)) ffffff 10000 || fail "the empty swatch was never painted at 120 dpi"
for _ in $(seq 100); do
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]] && break
    sleep 0.05
done
xdotool type --delay 30 '1'
xdotool key Tab type --delay 30 '0.5'
xdotool key Tab type --delay 30 '0'
xdotool key Tab Return
"$xprobe" wait $((sx + 34)) $((sy + 34)) ff4000 5000 || fail "Tab, Tab, Tab, Enter did not paint RGB 255, 64, 0"
import -window root "$work/shot.png"
expect_pixel $((sx + 67)) $((sy + 67)) 255,64,0 "swatch inside at 120 dpi"
expect_pixel $((sx + 68)) $((sy + 68)) 0,0,0 "frame corner at 120 dpi"
for at in 69 77 85; do
    expect_pixel $((sx + at)) $((sy + 30)) 255,255,255 "white beyond the swatch at 120 dpi"
    expect_pixel $((sx + 30)) $((sy + at)) 255,255,255 "white below the swatch at 120 dpi"
done
"$xprobe" close "$window"
wait "$app_pid" || fail "the program at 120 dpi ended with exit code $?"
app_pid=

echo "PASS: typed 0.5 / 0.5 / 0.5, clicked To RGB: swatch and outputs 155, 116, 73; closed with 0;"\
    "at 120 dpi the window is 329 x 156 and the swatch 69 x 69 in white"
