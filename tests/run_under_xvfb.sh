#!/bin/sh
# Runs a command on a fresh X server of its own (Xvfb, 1280x720 as a small
# laptop's screen); with --wm first, under openbox, whose process the command
# finds in QOR_WINDOW_MANAGER_PID (to hold it still, as a slow one). The server picks a free
# display itself and says which (-displayfd), so runs side by side never
# meet a server of another run; it stays up between the test's windows
# (-noreset) though the last client has gone.
set -u
wm=0
if [ "${1:-}" = "--wm" ]; then
    wm=1
    shift
fi
dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
until [ -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null; then
        echo "run_under_xvfb.sh: Xvfb did not start: $(cat "$dir/log")" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
if [ "$wm" = 1 ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    QOR_WINDOW_MANAGER_PID=$manager
    export QOR_WINDOW_MANAGER_PID
    # A window made before the window manager took over would go unmanaged.
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        if ! kill -0 "$manager" 2>/dev/null; then
            echo "run_under_xvfb.sh: openbox did not start" >&2
            exit 1
        fi
        sleep 0.05
    done
fi
"$@"
rc=$?
[ "$wm" = 1 ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
exit "$rc"
