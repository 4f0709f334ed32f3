#!/usr/bin/env bash
# Runs a program on the X display it is given (xvfb-run's) the way a desktop runs the client:
# under a window manager, which frames, places and sizes windows in its own time, when one is
# installed (openbox); on the bare display otherwise.
#   on_desktop.sh PROGRAM [ARGS...]
set -u
wm=""
if command -v openbox >/dev/null && command -v xprop >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # Managing once it names itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
fi
"$@"
rc=$?
if [ -n "$wm" ]; then
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
fi
exit "$rc"
