# Sourced by the scripts that run the real program on an X server of their own. Sets `work` to
# a new directory and, on exit, ends the program in `app_pid` and the server and removes `work`.
work=$(mktemp -d)
xvfb_pid=
app_pid=
stop_xvfb() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap stop_xvfb EXIT

# start_xvfb [XVFB OPTIONS...]: a 640 x 400 screen on a display number Xvfb picks itself, so
# that parallel runs do not collide; exports DISPLAY and unsets what would send Qt elsewhere.
# Returns 1 when the server does not start, its output in $work/xvfb.log.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 640x400x24 -nolisten tcp "$@" 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 600); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    [[ -s $work/display ]] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}
