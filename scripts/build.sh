#!/usr/bin/env bash
# Configures and builds into ./build (or $TOLVANE_BUILD_DIR), warnings in our own code as errors.
# JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}
echo "Configuring the build in $build (cmake)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_WERROR=ON
cmake --build "$build" -j"${JOBS:-$(nproc)}"
