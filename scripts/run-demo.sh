#!/usr/bin/env bash
# Lays the demo key set out in ./run/demo with the program copied beside its key file, and
# starts it from that folder. Needs an X11 display; builds only what the demo uses: the
# program, the registry tool, the interpreter with its two modules, and the demo's media.
# JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: Tolvane needs an X11 session (DISPLAY is not set). To try it without one:" >&2
  echo "  Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 bash scripts/run-demo.sh" >&2
  exit 1
fi
bash "$root/scripts/install-deps.sh"
build=${TOLVANE_BUILD_DIR:-$root/build}
echo "Configuring the build in $build (cmake)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"${JOBS:-$(nproc)}" \
  --target tolvane tolvane-reg tolvane-ahk tolvane_ahk_gui tolvane_ahk_desktop demo_assets
demo=$root/run/demo
rm -rf "$demo"
mkdir -p "$demo"
cp -r "$root/examples/demo/." "$demo/"
cp -r "$build/examples/demo/." "$demo/"
cp "$build/src/tolvane" "$demo/Demo"
# The scripts' tools: the interpreter finds its two modules (message boxes and the clipboard;
# hotkeys, windows and keystrokes) beside itself.
for tool in tools/reg/tolvane-reg tools/ahk/tolvane-ahk tools/ahk/tolvane-ahk-gui.so tools/ahk/tolvane-ahk-desktop.so; do
  cp "$build/$tool" "$demo/"
done
cd "$demo"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
exec ./Demo
