#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Needs no display: tests that need
# one start their own Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${TOLVANE_BUILD_DIR:-$root/build}
cd "$build"
# A test that fails is run again (up to three times in all) before it counts as failed: the
# window-manager tests share one loaded machine with everything else ctest runs at once.
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3 "$@"
