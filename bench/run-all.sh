#!/usr/bin/env bash
# Runs every benchmark and prints one table: figure, goal, measured (median, min, max over the
# runs) and the peer where there is one (the on-screen keyboard `onboard`, started the same
# way under the same X server, at the same time as our program's idle runs). Ratios come from
# one run on the same machine; absolute times say little on a loaded one. The peer is
# measured where the Debian package onboard is installed (`apt-get install onboard`; the
# tests do not need it, so scripts/install-deps.sh leaves it out) and skipped with a note
# otherwise.
#
#   bench/run-all.sh [BUILD_DIR]        (default: build; built targets: see `targets` below)
#
# RUNS (default 3) runs per figure; IDLE_WARMUP / IDLE_SECONDS (default 15 / 60) the idle
# stretch; SKIP_BUILD=1 uses the build as it is.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || {
  echo "run-all: no build folder ${1:-$root/build}" >&2
  exit 1
}
runs=${RUNS:-3}
warmup=${IDLE_WARMUP:-15}
seconds=${IDLE_SECONDS:-60}
targets=(tolvane tolvane-reg tolvane-ahk bench_ahk bench_program_idle bench_startup bench_floor
  bench_registry bench_mix bench_channels bench_scene bench_command_latency bench_pointer_latency)
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  cmake --build "$build" -j3 --target "${targets[@]}" >/dev/null || {
    echo "run-all: the build failed" >&2
    exit 1
  }
fi
# The fixtures write this path into key files used from another folder: it must be absolute.
export TOLVANE_BUILD_DIR=$build TOLVANE_SOURCE_DIR=$root ALSOFT_DRIVERS=null
xvfb=("$root/tests/with-xvfb.sh" --wm)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

rows=()
notes=()
# starting WHAT: one line as each benchmark starts, so a long run shows where it is.
starting() { echo "run-all: $(date -u +%H:%M:%S) $*" >&2; }
# row FIGURE GOAL MEASURED PEER
row() { rows+=("$1|$2|$3|$4"); }
# stats FILE: "median X (min Y, max Z)" of the numbers in FILE, one per line, or "-".
stats() {
  sort -g "$1" | awk -v unit="$2" '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    printf "%s%s (min %s, max %s, %d runs)", v[int((NR + 1) / 2)], unit, v[1], v[NR], NR }'
}

# Idle CPU and memory of the real program with all its pollers, and of the peer. Memory is
# Rss (every page mapped, shared libraries counted in full), Pss (shared pages divided among the
# processes that map them), Private (pages no other process maps) and Private dirty (of those,
# the written ones), from smaps_rollup. Private's clean part is library code no other running
# program happens to map; it turns shared when one does, so only the dirty part does not depend
# on what else runs.
# CPU is the run time of every thread as the scheduler counts it (/proc/<pid>/task/*/schedstat,
# in nanoseconds), not 10 ms clock ticks, which a program waking for microseconds now and then
# mostly escapes; wake-ups are every thread's voluntary context switches. (Both over the threads
# alive at the stretch's ends: the peers' threads live as long as they do.)
# The functions the measuring shells below share, as text for `bash -c`.
measure='
runns() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk "{n += \$1} END {printf \"%.0f\", n}"; }
switches() { cat /proc/$1/task/*/status 2>/dev/null |
  awk "/^voluntary_ctxt_switches:/ {n += \$2} END {print n + 0}"; }
# cpu_wake T0 T1 V0 V1 SECONDS: "CPU% WAKEUPS/s"
cpu_wake() { awk -v a="$1" -v b="$2" -v v0="$3" -v v1="$4" -v s="$5" \
  "BEGIN { printf \"%.4f %.2f\", (b - a) / 1e9 / s * 100, (v1 - v0) / s }"; }
'
# peer_idle prints "CPU% WAKEUPS/s RSS_MB PSS_MB PRIVATE_MB DIRTY_MB" of onboard over the same
# stretch, or nothing.
peer_idle() {
  command -v onboard >/dev/null || return
  # It needs a session bus (without one it ends at start): a private one for each run.
  "${xvfb[@]}" bash -c "$measure"'
    dbus-run-session -- onboard >/dev/null 2>&1 & session=$!
    sleep "$1"
    pid=$(pgrep -P $session -x onboard)
    [ -n "$pid" ] || { kill $session; exit 0; }
    t0=$(runns $pid); v0=$(switches $pid)
    sleep "$2"
    t1=$(runns $pid); v1=$(switches $pid)
    mem=$(awk "/^Rss:/ {r = \$2} /^Pss:/ {p = \$2} /^Private_/ {v += \$2} /^Private_Dirty:/ {d = \$2}
      END {printf \"%d %d %d %d\", r / 1024, p / 1024, v / 1024, d / 1024}" \
      /proc/$pid/smaps_rollup 2>/dev/null)
    alive=$(kill -0 $pid 2>/dev/null && echo 1)
    kill $pid $session 2>/dev/null
    [ -n "$alive" ] || exit 0
    echo "$(cpu_wake "$t0" "$t1" "$v0" "$v1" "$2") $mem"' _ "$warmup" "$seconds"
}
# The yardstick for a still program's wake-ups: the floor program with a timer that does
# nothing once a second. Prints "CPU% WAKEUPS/s" over the same stretch.
floor_idle() {
  "${xvfb[@]}" bash -c "$measure"'
    "$1" --wake-ms 1000 >/dev/null 2>&1 & pid=$!
    sleep "$2"
    t0=$(runns $pid); v0=$(switches $pid)
    sleep "$3"
    t1=$(runns $pid); v1=$(switches $pid)
    alive=$(kill -0 $pid 2>/dev/null && echo 1)
    kill $pid 2>/dev/null
    [ -n "$alive" ] || exit 0
    cpu_wake "$t0" "$t1" "$v0" "$v1" "$3"; echo' \
    _ "$build/bench/floor/bench_floor" "$warmup" "$seconds"
}
for set in demo 2000; do
  args=()
  # 1999 keys and the end record: the key file's 2000 records.
  [ "$set" = 2000 ] && args=(--keys 1999)
  for f in cpu rss pss private dirty wake; do : >"$out/$f.$set"; done
  for f in cpu wake rss pss private dirty; do : >"$out/peer-$f"; done
  for f in cpu wake; do : >"$out/floor-$f"; done
  for run in $(seq "$runs"); do
    starting "idle, $set key set, run $run of $runs ($((warmup + seconds)) s$([ "$set" = demo ] &&
      command -v onboard >/dev/null && echo ", onboard beside it"))"
    [ "$set" = demo ] && peer_idle >"$out/peer" &
    [ "$set" = demo ] && floor_idle >"$out/floor" &
    line=$("${xvfb[@]}" "$build/bench/program_idle/bench_program_idle" "${args[@]}" \
      --warmup "$warmup" --seconds "$seconds" 2>"$out/err")
    [ -n "$line" ] || notes+=("idle, $set: no result: $(tail -n 3 "$out/err" | tr '\n' ' ')")
    wait
    echo "$line" | sed -n 's/.*: \([0-9.]*\) % of a core.*/\1/p' >>"$out/cpu.$set"
    echo "$line" | sed -n 's/.*resident \([0-9-]*\) MB.*/\1/p' >>"$out/rss.$set"
    echo "$line" | sed -n 's/.*(Pss \([0-9-]*\) MB.*/\1/p' >>"$out/pss.$set"
    echo "$line" | sed -n 's/.*, Private \([0-9-]*\) MB,.*/\1/p' >>"$out/private.$set"
    echo "$line" | sed -n 's/.*, Private dirty \([0-9-]*\) MB).*/\1/p' >>"$out/dirty.$set"
    echo "$line" | sed -n 's/.* \([0-9.]*\) wake-ups\/s.*/\1/p' >>"$out/wake.$set"
    if [ "$set" = demo ]; then
      awk '{print $1 >> "'"$out/floor-cpu"'"; print $2 >> "'"$out/floor-wake"'"}' "$out/floor"
    fi
    if [ "$set" = demo ] && [ ! -s "$out/peer" ] && command -v onboard >/dev/null; then
      notes+=("onboard ended before its idle stretch was measured")
    elif [ "$set" = demo ]; then
      awk '{print $1 >> "'"$out/peer-cpu"'"; print $2 >> "'"$out/peer-wake"'"
        print $3 >> "'"$out/peer-rss"'"; print $4 >> "'"$out/peer-pss"'"
        print $5 >> "'"$out/peer-private"'"; print $6 >> "'"$out/peer-dirty"'"}' "$out/peer"
    fi
  done
  peer="-"
  peerwake="-"
  peerrss="-"
  peerpss="-"
  peerprivate="-"
  peerdirty="-"
  if [ "$set" = demo ]; then
    if command -v onboard >/dev/null; then
      peer="onboard $(stats "$out/peer-cpu" " %")"
      peerwake="onboard $(stats "$out/peer-wake" "/s")"
      peerrss="onboard $(stats "$out/peer-rss" " MB")"
      peerpss="onboard $(stats "$out/peer-pss" " MB")"
      peerprivate="onboard $(stats "$out/peer-private" " MB")"
      peerdirty="onboard $(stats "$out/peer-dirty" " MB")"
    else
      peer="skipped: onboard not installed"
      peerwake=$peer
      peerrss=$peer
      peerpss=$peer
      peerprivate=$peer
      peerdirty=$peer
    fi
  fi
  row "idle CPU (scheduler run time), $set, ${warmup}->$((warmup + seconds)) s" \
    "<= onboard's + 0.01 % of a core" "$(stats "$out/cpu.$set" " %")" "$peer"
  row "idle wake-ups a second (every thread), $set" "<= 0.1/s" "$(stats "$out/wake.$set" "/s")" \
    "$peerwake"
  if [ "$set" = demo ]; then
    row "idle CPU, the floor program waking once a second, same stretch" "-" \
      "$(stats "$out/floor-cpu" " %")" "-"
    row "idle wake-ups a second, the floor program waking once a second" "-" \
      "$(stats "$out/floor-wake" "/s")" "-"
  fi
  at="at $((warmup + seconds)) s, $set"
  goal="-"
  [ "$set" = demo ] && goal="<= onboard's"
  row "memory $at: Private" "$goal" "$(stats "$out/private.$set" " MB")" "$peerprivate"
  row "memory $at: Private dirty (written pages)" "-" "$(stats "$out/dirty.$set" " MB")" \
    "$peerdirty"
  row "memory $at: Pss" "-" "$(stats "$out/pss.$set" " MB")" "$peerpss"
  row "memory $at: Rss (shared libraries in full)" "-" "$(stats "$out/rss.$set" " MB")" "$peerrss"
done

# Start-up of a 2000-key set: each run starts the program with an empty shader cache of its
# own (cold), then again with the cache that start filled (warm), then the floor program (a Qt
# window with one QOpenGLWidget that draws one frame) with that cache too. The programs report
# their own timing lines (wall time and CPU time to the first frame); the window's mapping is
# seen from outside.
starting "start-up, 2000 keys, cold and warm shader cache, with the floor program, $runs runs"
"${xvfb[@]}" "$build/bench/startup/bench_startup" --runs "$runs" \
  --floor "$build/bench/floor/bench_floor" >"$out/startup" 2>/dev/null
for cache in cold warm; do
  for what in "keys-read" "startup-done" "first-frame" "first-frame cpu" "window mapped" "peak"; do
    sed -n "s/^run [0-9]*, cache $cache: .*$what \([0-9.]*\) [mM][sB].*/\1/p" "$out/startup" >"$out/s"
    unit=" ms"
    [ "$what" = peak ] && unit=" MB"
    case $what in
    "first-frame cpu") goal="-"; [ $cache = warm ] && goal="<= 600 ms" ;;
    first-frame) goal="-" ;;
    peak) goal="< 300 MB" ;;
    *) goal="-" ;;
    esac
    row "start-up, 2000 keys, $cache shader cache: $what" "$goal" "$(stats "$out/s" "$unit")" "-"
  done
done
sed -n 's/^run [0-9]*, floor: first-frame \([0-9.]*\) ms.*/\1/p' "$out/startup" >"$out/s"
row "start-up, floor program, warm shader cache: first-frame" "-" "$(stats "$out/s" " ms")" "-"
sed -n 's/^run [0-9]*, floor: .*ours (warm) \/ floor \([0-9.]*\) x.*/\1/p' "$out/startup" >"$out/s"
row "start-up, first frame: 2000 keys warm / the floor (paired)" "<= 2.5 x" "$(stats "$out/s" " x")" "-"
# The same key set with every key its own sound file: reading 2000 files is the part of the
# records' reading that a thread of its own takes off the main thread.
starting "start-up, 2000 keys each with its own sound, $runs runs"
"${xvfb[@]}" "$build/bench/startup/bench_startup" --runs "$runs" --sounds 1999 >"$out/sounds" \
  2>/dev/null
sed -n "s/^run [0-9]*, cache warm: .*keys-read \([0-9.]*\) ms.*/\1/p" "$out/sounds" >"$out/s"
row "start-up, 2000 keys each its own sound, warm: keys-read" "-" "$(stats "$out/s" " ms")" "-"
grep -q "left 0 files in its shader cache" "$out/startup" &&
  notes+=("start-up: Mesa kept no shader cache, so cold and warm starts are alike")

# Start to window mapped, demo key set, warm shader cache, against onboard started the same way
# after each of our starts (turn about, so both meet the same load).
starting "start -> window mapped, demo key set$(command -v onboard >/dev/null &&
  echo ", turn about with onboard"), $runs runs"
"${xvfb[@]}" "$build/bench/startup/bench_startup" --demo --peer --runs "$runs" >"$out/demo" 2>/dev/null
sed -n 's/^run [0-9]*, cache warm: .*window mapped \([0-9.]*\) ms.*/\1/p' "$out/demo" >"$out/s"
sed -n 's/^run [0-9]*, peer onboard: .*\/ onboard \([0-9.]*\) x.*/\1/p' "$out/demo" >"$out/r"
sed -n 's/^run [0-9]*, peer onboard: window mapped \([0-9.]*\) ms.*/\1/p' "$out/demo" >"$out/p"
if command -v onboard >/dev/null; then
  peer="onboard $(stats "$out/p" " ms")"
  ratio="$(stats "$out/r" " x")"
else
  peer="skipped: onboard not installed"
  ratio="-"
fi
row "start -> window mapped, demo, warm shader cache" "-" "$(stats "$out/s" " ms")" "$peer"
row "start -> window mapped, demo: ours / the peer (paired)" "<= 1.0 x" "$ratio" "-"

# The interpreter against a bare process start.
starting "tolvane-ahk, five RegWrites, $runs runs of 50"
: >"$out/ahk"
: >"$out/ahk-ratio"
for _ in $(seq "$runs"); do
  "$build/bench/ahk/bench_ahk" "$build/tools/ahk/tolvane-ahk" 50 >"$out/a" 2>/dev/null
  sed -n 's/.*process start included: median \([0-9.]*\) ms.*/\1/p' "$out/a" >>"$out/ahk"
  sed -n 's/^ratio to \/bin\/true: median \([0-9.]*\).*/\1/p' "$out/a" >>"$out/ahk-ratio"
done
row "tolvane-ahk, five RegWrites, vs /bin/true" "<= 1.3 x" "$(stats "$out/ahk-ratio" " x")" "-"
row "tolvane-ahk, five RegWrites (median of 50)" "< 20 ms" "$(stats "$out/ahk" " ms")" "-"

# A command to a still program: the pollers sleep, and the hive watch must wake them so that
# the command acts soon after its commit, however the script commits it: through our store,
# as SQLite does by default (a sync before the commit shows), and so on a disk whose sync takes
# 200 ms (20 commands 1.5 s apart, one run each).
for writer in store full slow-sync; do
  starting "a command to a still program, $writer writer, 20 commands"
  lat=$("${xvfb[@]}" "$build/bench/command_latency/bench_command_latency" --writer "$writer" \
    2>"$out/err")
  [ -n "$lat" ] || notes+=("command latency, $writer: no result: $(tail -n 3 "$out/err" | tr '\n' ' ')")
  row "a command to a still program, $writer writer: commit -> acted" \
    "median <= 15 ms, p90 <= 30 ms, max <= 50 ms" \
    "$(echo "$lat" | sed -n 's/.*: \(median .* ms\) (goal.*/\1/p')" "-"
done
# A pointer warped by another program, which no input event reports, reaching the scripts.
starting "a warped pointer to a still program, 20 warps"
warp=$("${xvfb[@]}" "$build/bench/pointer_latency/bench_pointer_latency" 2>"$out/err")
[ -n "$warp" ] || notes+=("pointer latency: no result: $(tail -n 3 "$out/err" | tr '\n' ' ')")
row "a warped pointer to a still program: warp -> Cursor" "median <= 100 ms, p90 <= 150 ms" \
  "$(echo "$warp" | sed -n 's/.*: \(median .* ms\) (goal.*/\1/p')" "-"

# Pieces measured in-process (one run each: they report their own repetitions).
single() { row "$1" "$2" "$3" "-"; }
starting "registry reads with a writer"
reg=$("$build/bench/registry/bench_registry" 2>/dev/null | sed -n 's/.*writer every 1 ms: *\([0-9]*\) reads.*/\1/p')
single "registry reads/s with a writer every 1 ms" ">= 100000" "${reg:--}"
starting "mix poller and window timer ticks"
mix=$("$build/bench/mix/bench_mix" 2>/dev/null)
single "mix poller idle tick" "-" "$(echo "$mix" | sed -n 's/^mix poller idle tick: \([0-9.]* us\).*/\1/p')"
single "window timer idle tick" "-" "$(echo "$mix" | sed -n 's/^window command idle tick: \([0-9.]* us\).*/\1/p')"
starting "key and picture channels"
ch=$("$build/bench/channels/bench_channels" 2>/dev/null)
single "ten key/picture channels, idle tick" "-" "$(echo "$ch" | sed -n 's/^idle: \([0-9.]* us\).*/\1/p')"
single "a command on 1999 keys" "-" "$(echo "$ch" | sed -n 's/^a command on 1999 keys: \(.*\)/\1/p')"
starting "scene of 2000 keys"
sc=$("${xvfb[@]}" "$build/bench/scene/bench_scene" 2>/dev/null)
single "scene, 2000 keys: build time" "< 300 ms" "$(echo "$sc" | sed -n 's/^build time: *\([0-9.]* ms\).*/\1/p')"
single "scene, 2000 keys: frame time" "< 16 ms" "$(echo "$sc" | sed -n 's/^median frame time: *\([0-9.]* ms\).*(.*; \(.*\))/median \1 (\2)/p')"

printf '| figure | goal | measured | peer |\n|---|---|---|---|\n'
for r in "${rows[@]}"; do
  IFS='|' read -r a b c d <<<"$r"
  printf '| %s | %s | %s | %s |\n' "$a" "$b" "${c:--}" "$d"
done
echo
for n in "${notes[@]}"; do echo "note: $n"; done
echo "(load average: $(cut -d' ' -f1-3 /proc/loadavg); start-up: shader cache cold = an empty MESA_SHADER_CACHE_DIR, warm = the one the cold start filled)"
