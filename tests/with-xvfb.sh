#!/usr/bin/env bash
# Runs a command inside a private Xvfb server (and openbox with --wm), so tests never need
# the caller's display. Usage: with-xvfb.sh [--wm] [--size WxH] command args...
set -u
wm=0
size=1920x1080
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1; shift ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
tmp=$(mktemp -d)
exec 5>"$tmp/displayfd"
Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset +extension GLX +extension RANDR \
  >"$tmp/xvfb.log" 2>&1 &
xpid=$!
# The deadlines are long: on a machine busy with other tests and builds, a server or window
# manager can take many seconds to come up, and waiting costs nothing once it is there.
for _ in $(seq 1 600); do
  [ -s "$tmp/displayfd" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.05
done
num=$(head -n1 "$tmp/displayfd" 2>/dev/null)
if [ -z "$num" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$tmp/xvfb.log" >&2
  kill "$xpid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$num"
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
wmpid=
if [ "$wm" = 1 ]; then
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  wmpid=$!
  for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
"$@"
rc=$?
[ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
kill "$xpid" 2>/dev/null
wait 2>/dev/null
rm -rf "$tmp"
exit $rc
