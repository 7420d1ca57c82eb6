#!/usr/bin/env bash
# Runs the fuzz targets with libFuzzer: builds them with clang in build/fuzz
# (build/fuzz-ci for --ci) with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each over its seeds
# (fuzz/corpus/<target>), its kept findings (fuzz/findings/<target>) and
# the inputs earlier runs found, which stay in build/fuzz/runs/<target>/corpus.
# An input that fails is written to build/fuzz/runs/<target>/ as crash-*,
# timeout-*, oom-* or slow-unit-*; once its cause is fixed, copy it to
# fuzz/findings/<target>/, where every test run replays it.
#
#   fuzz/run.sh [-t SECONDS] [-n EXECUTIONS] [-j PROCESSES] [-p] [TARGET...]
#       long runs by hand: each target (default: table memo sql path) for
#       SECONDS (default 3600), or until it has run EXECUTIONS inputs if
#       that comes first, in PROCESSES forked processes (default 2), one
#       target after another unless -p runs them side by side.
#   fuzz/run.sh --ci
#       the short bounded run of the test script: every target for 15
#       seconds in one process, new inputs in a temporary folder; fails at
#       the first finding.
#
# An input fails when it crashes, trips a sanitizer or a fuzz check, leaks,
# runs over 2 seconds, or asks for over 64 MiB at once (no input here is
# larger than 4 KiB, so such a request can only come from a length or count
# read from the input).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=3600
executions=0
processes=2
parallel=0
ci=0
targets=()
while (($#)); do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    -j) processes="$2"; shift 2 ;;
    -p) parallel=1; shift ;;
    --ci) ci=1; shift ;;
    -n) executions="$2"; shift 2 ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=(table memo sql path)

# The bounded run builds apart, so that it never replaces the programs of a
# long run going on beside it.
build=build/fuzz
((ci)) && build=build/fuzz-ci
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAS_BUILD_FUZZ=ON -DTRAS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzzer}"

# Largest inputs the mutations make: the seeds fit with room to grow.
max_len() {
  case "$1" in
    table|memo) echo 4096 ;;
    sql) echo 1024 ;;
    path) echo 256 ;;
  esac
}

# A small quarantine and short allocation stacks keep the runs fast; a
# report found with them is replayed in full by <target>_replay.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32:malloc_context_size=8}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The saved inputs a run starts from: the seeds, and the findings if any.
saved_inputs() {
  local t="$1"
  echo "fuzz/corpus/$t"
  [[ -d "fuzz/findings/$t" ]] && echo "fuzz/findings/$t"
  return 0
}

common_flags() {
  local t="$1"
  echo "-dict=fuzz/dict/$t.dict -max_len=$(max_len "$t") -timeout=2 -malloc_limit_mb=64 -rss_limit_mb=2048 -print_final_stats=1"
}

if ((ci)); then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  for t in "${targets[@]}"; do
    echo "== fuzz $t (15 s)"
    mkdir -p "$work/$t"
    # shellcheck disable=SC2046
    if ! "$build/fuzz/${t}_fuzzer" $(common_flags "$t") -max_total_time=15 \
         -artifact_prefix="$work/$t/" "$work/$t" $(saved_inputs "$t") \
         >"$work/$t.log" 2>&1; then
      tail -n 60 "$work/$t.log"
      for f in "$work/$t"/crash-* "$work/$t"/timeout-* "$work/$t"/oom-* "$work/$t"/leak-*; do
        [[ -e "$f" ]] && { echo "failing input (base64):"; base64 "$f"; }
      done
      echo "fuzz target $t found a failing input" >&2
      exit 1
    fi
    grep -E "^stat::number_of_executed_units" "$work/$t.log" || true
  done
  exit 0
fi

run_one() {
  local t="$1"
  local dir="$build/runs/$t"
  mkdir -p "$dir/corpus"
  local program="$build/fuzz/${t}_fuzzer"
  echo "== fuzz $t: $seconds s in $processes processes; log $dir/fuzz.log"
  # shellcheck disable=SC2046
  "$program" $(common_flags "$t") -max_total_time="$seconds" -fork="$processes" \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$dir/" \
    "$dir/corpus" $(saved_inputs "$t") >"$dir/fuzz.log" 2>&1 &
  local pid=$!
  # libFuzzer's fork mode has no count of its own: its "#N:" lines, the
  # inputs run by all processes so far, are watched, and once N reaches the
  # count the run is stopped, its forked processes with it.
  while ((executions > 0)) && kill -0 "$pid" 2>/dev/null; do
    sleep 10
    local done_so_far
    done_so_far=$(grep -E "^#[0-9]+: " "$dir/fuzz.log" | tail -n 1 | sed -E 's/^#([0-9]+):.*/\1/')
    if [[ -n "$done_so_far" ]] && ((done_so_far >= executions)); then
      pkill -KILL -f "^$program " || true
      echo "$t: stopped after $done_so_far executions"
      break
    fi
  done
  wait "$pid" 2>/dev/null || true
  grep -E "^#[0-9]+: " "$dir/fuzz.log" | tail -n 1
  ls "$dir" | grep -E "^(crash|timeout|oom|leak|slow-unit)-" || echo "$t: no failing input"
}

if ((parallel)); then
  for t in "${targets[@]}"; do run_one "$t" & done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi
