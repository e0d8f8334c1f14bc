#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Needs no display: tests that need
# one start their own Xvfb. JOBS limits the parallel jobs of the builds and of ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${TOLVANE_BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
# The program and its tools as a packager builds them (Release, -O3), warnings as errors: the
# optimiser warns about lines that the build above passes. The tests are left out (their
# build above is the one they run from), so this costs one build of src and tools.
release=$build-release
echo "Configuring the Release build of the program and its tools in $release (cmake)"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_WERROR=ON \
  -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF
cmake --build "$release" -j"$jobs"
cd "$build"
# No test is run again: one that waits for the program waits for its condition with a deadline,
# so a failure is a fault to find, not load to ride out.
ctest --output-on-failure -j"$jobs" "$@"
