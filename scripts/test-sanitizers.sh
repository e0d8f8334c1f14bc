#!/usr/bin/env bash
# Builds a copy of everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan (or $TOLVANE_ASAN_BUILD_DIR) and runs every test in it. A memory error, a leak
# of ours or undefined behaviour in any program a test starts fails that test. Arguments go
# to ctest (for example -R ahk). JOBS limits the parallel jobs, as for scripts/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_ASAN_BUILD_DIR:-$root/build-asan}
jobs=${JOBS:-$(nproc)}
bash "$root/scripts/install-deps.sh"
echo "Configuring the sanitizer build in $build (cmake)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_SANITIZE=ON \
  -DTOLVANE_WERROR=ON
cmake --build "$build" -j"$jobs"

# Leaks inside the libraries we use (Qt, Mesa, fontconfig, OpenAL) are theirs to mend; the
# suppressions name only those libraries, never our code.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
ctest --output-on-failure -j"$jobs" "$@"
