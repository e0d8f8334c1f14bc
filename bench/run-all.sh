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
# RUNS (default 3) runs per figure; IDLE_WARMUP / IDLE_SECONDS (default 15 / 50) the idle
# stretch; SKIP_BUILD=1 uses the build as it is.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || {
  echo "run-all: no build folder ${1:-$root/build}" >&2
  exit 1
}
runs=${RUNS:-3}
warmup=${IDLE_WARMUP:-15}
seconds=${IDLE_SECONDS:-50}
targets=(tolvane tolvane-reg tolvane-ahk bench_ahk bench_program_idle bench_startup bench_registry
  bench_mix bench_channels bench_scene)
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
# row FIGURE GOAL MEASURED PEER
row() { rows+=("$1|$2|$3|$4"); }
# stats FILE: "median X (min Y, max Z)" of the numbers in FILE, one per line, or "-".
stats() {
  sort -g "$1" | awk -v unit="$2" '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    printf "%s%s (min %s, max %s, %d runs)", v[int((NR + 1) / 2)], unit, v[1], v[NR], NR }'
}

# Idle CPU and resident memory of the real program with all its pollers, and of the peer.
peer_idle() { # prints "CPU% RSS_MB" of onboard over the same stretch, or nothing
  command -v onboard >/dev/null || return
  # It needs a session bus (without one it ends at start): a private one for each run.
  "${xvfb[@]}" bash -c '
    dbus-run-session -- onboard >/dev/null 2>&1 & session=$!
    sleep "$1"
    pid=$(pgrep -P $session -x onboard)
    [ -n "$pid" ] || { kill $session; exit 0; }
    t0=$(awk "{print \$14 + \$15}" /proc/$pid/stat)
    sleep "$2"
    t1=$(awk "{print \$14 + \$15}" /proc/$pid/stat 2>/dev/null)
    rss=$(awk "/VmRSS/ {print int(\$2 / 1024)}" /proc/$pid/status 2>/dev/null)
    kill $pid $session 2>/dev/null
    [ -n "$t1" ] || exit 0
    awk -v a="$t0" -v b="$t1" -v s="$2" -v hz="$(getconf CLK_TCK)" -v r="$rss" \
      "BEGIN { printf \"%.3f %d\n\", (b - a) / hz / s * 100, r }"' _ "$warmup" "$seconds"
}
for set in demo 2000; do
  args=()
  # 1999 keys and the end record: the key file's 2000 records.
  [ "$set" = 2000 ] && args=(--keys 1999)
  : >"$out/cpu.$set"
  : >"$out/rss.$set"
  : >"$out/wake.$set"
  : >"$out/peer-cpu"
  : >"$out/peer-rss"
  for _ in $(seq "$runs"); do
    [ "$set" = demo ] && peer_idle >"$out/peer" &
    line=$("${xvfb[@]}" "$build/bench/program_idle/bench_program_idle" "${args[@]}" \
      --warmup "$warmup" --seconds "$seconds" 2>"$out/err")
    [ -n "$line" ] || notes+=("idle, $set: no result: $(tail -n 3 "$out/err" | tr '\n' ' ')")
    wait
    echo "$line" | sed -n 's/.*: \([0-9.]*\) % of a core.*/\1/p' >>"$out/cpu.$set"
    echo "$line" | sed -n 's/.*resident \([0-9-]*\) MB.*/\1/p' >>"$out/rss.$set"
    echo "$line" | sed -n 's/.* \([0-9.]*\) wake-ups\/s.*/\1/p' >>"$out/wake.$set"
    if [ "$set" = demo ] && [ ! -s "$out/peer" ] && command -v onboard >/dev/null; then
      notes+=("onboard ended before its idle stretch was measured")
    elif [ "$set" = demo ]; then
      awk '{print $1 >> "'"$out/peer-cpu"'"; print $2 >> "'"$out/peer-rss"'"}' "$out/peer"
    fi
  done
  peer="-"
  peermem="-"
  if [ "$set" = demo ]; then
    if command -v onboard >/dev/null; then
      peer="onboard $(stats "$out/peer-cpu" " %")"
      peermem="onboard $(stats "$out/peer-rss" " MB")"
    else
      peer="skipped: onboard not installed"
      peermem=$peer
    fi
  fi
  row "idle CPU, $set, ${warmup}->$((warmup + seconds)) s" "<= 0.2 % of a core" \
    "$(stats "$out/cpu.$set" " %")" "$peer"
  row "idle wake-ups a second (every thread), $set" "-" "$(stats "$out/wake.$set" "/s")" "-"
  goal="<= 120 MB"
  [ "$set" = 2000 ] && goal="<= 160 MB"
  row "resident memory at $((warmup + seconds)) s, $set" "$goal" "$(stats "$out/rss.$set" " MB")" \
    "$peermem"
done

# Start-up of a 2000-key set: each run starts the program with an empty shader cache of its
# own (cold), then again with the cache that start filled (warm). The program reports its own
# timing lines (wall time and CPU time to the first frame); the window's mapping is seen from
# outside.
"${xvfb[@]}" "$build/bench/startup/bench_startup" --runs "$runs" >"$out/startup" 2>/dev/null
for cache in cold warm; do
  for what in "startup-done" "first-frame" "first-frame cpu" "window mapped" "peak"; do
    sed -n "s/^run [0-9]*, cache $cache: .*$what \([0-9.]*\) [mM][sB].*/\1/p" "$out/startup" >"$out/s"
    unit=" ms"
    [ "$what" = peak ] && unit=" MB"
    case $what in
    "first-frame cpu") goal="-"; [ $cache = warm ] && goal="<= 600 ms" ;;
    first-frame) goal="first frame (wall time) < 500 ms" ;;
    peak) goal="< 300 MB" ;;
    *) goal="-" ;;
    esac
    row "start-up, 2000 keys, $cache shader cache: $what" "$goal" "$(stats "$out/s" "$unit")" "-"
  done
done
grep -q "left 0 files in its shader cache" "$out/startup" &&
  notes+=("start-up: Mesa kept no shader cache, so cold and warm starts are alike")

# Start to window mapped, demo key set, warm shader cache, against onboard started the same way
# after each of our starts (turn about, so both meet the same load).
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
: >"$out/ahk"
: >"$out/ahk-ratio"
for _ in $(seq "$runs"); do
  "$build/bench/ahk/bench_ahk" "$build/tools/ahk/tolvane-ahk" 50 >"$out/a" 2>/dev/null
  sed -n 's/.*process start included: median \([0-9.]*\) ms.*/\1/p' "$out/a" >>"$out/ahk"
  sed -n 's/^ratio to \/bin\/true: median \([0-9.]*\).*/\1/p' "$out/a" >>"$out/ahk-ratio"
done
row "tolvane-ahk, five RegWrites, vs /bin/true" "<= 1.3 x" "$(stats "$out/ahk-ratio" " x")" "-"
row "tolvane-ahk, five RegWrites (median of 50)" "< 20 ms" "$(stats "$out/ahk" " ms")" "-"

# Pieces measured in-process (one run each: they report their own repetitions).
single() { row "$1" "$2" "$3" "-"; }
reg=$("$build/bench/registry/bench_registry" 2>/dev/null | sed -n 's/.*writer every 1 ms: *\([0-9]*\) reads.*/\1/p')
single "registry reads/s with a writer every 1 ms" ">= 100000" "${reg:--}"
mix=$("$build/bench/mix/bench_mix" 2>/dev/null)
single "mix poller idle tick" "-" "$(echo "$mix" | sed -n 's/^mix poller idle tick: \([0-9.]* us\).*/\1/p')"
single "window timer idle tick" "-" "$(echo "$mix" | sed -n 's/^window command idle tick: \([0-9.]* us\).*/\1/p')"
ch=$("$build/bench/channels/bench_channels" 2>/dev/null)
single "ten key/picture channels, idle tick" "-" "$(echo "$ch" | sed -n 's/^idle: \([0-9.]* us\).*/\1/p')"
single "a command on 1999 keys" "-" "$(echo "$ch" | sed -n 's/^a command on 1999 keys: \(.*\)/\1/p')"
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
