#!/usr/bin/env bash
# Installs what is missing, builds, lays the demo key set out in ./run/demo with the program
# copied beside its key file, and starts it from that folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${TOLVANE_BUILD_DIR:-$root/build}
demo=$root/run/demo
rm -rf "$demo"
mkdir -p "$demo"
if [ -d "$root/examples/demo" ]; then
  cp -r "$root/examples/demo/." "$demo/"
fi
if [ -d "$build/examples/demo" ]; then
  cp -r "$build/examples/demo/." "$demo/"
fi
cp "$build/src/tolvane" "$demo/Demo"
for tool in tools/reg/tolvane-reg tools/ahk/tolvane-ahk; do
  [ -x "$build/$tool" ] && cp "$build/$tool" "$demo/"
done
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: Tolvane needs an X11 session. To try it without one:" >&2
  echo "  Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 bash scripts/run-demo.sh" >&2
  exit 1
fi
cd "$demo"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
exec ./Demo
