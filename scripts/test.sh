#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Needs no display: tests that need
# one start their own Xvfb. JOBS limits the parallel jobs of the build and of ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${TOLVANE_BUILD_DIR:-$root/build}
cd "$build"
# No test is run again: one that waits for the program waits for its condition with a deadline,
# so a failure is a fault to find, not load to ride out.
ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
