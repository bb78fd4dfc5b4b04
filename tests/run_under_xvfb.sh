#!/bin/sh
# Runs a command on a fresh X server (Xvfb, 1280x720 as a small laptop's
# screen); with --wm first, under openbox.
set -u
if [ "${1:-}" = "--wm" ]; then
    shift
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --in-wm "$@"
fi
if [ "${1:-}" != "--in-wm" ]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
shift
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# A window made before the window manager took over would go unmanaged.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if ! kill -0 "$wm" 2>/dev/null; then
        echo "run_under_xvfb.sh: openbox did not start" >&2
        exit 1
    fi
    sleep 0.05
done
"$@"
rc=$?
kill "$wm"
wait "$wm" 2>/dev/null
exit "$rc"
