#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a while, several at once, and prints one
# result line per target. A finding in one target never stops the others.
#
#   scripts/fuzz.sh BUILD_DIR [TARGET...]
#
# BUILD_DIR holds the targets in BUILD_DIR/fuzz/fuzz_<name> (a clang build with RR_FUZZ).
# Without target names every target runs. Settings from the environment:
#   FUZZ_SECONDS    time per target (60)
#   FUZZ_SECONDS_<name>  time for that one target instead (FUZZ_SECONDS_zti=300)
#   FUZZ_JOBS       targets run at once (the number of cores)
#   FUZZ_TIMEOUT    seconds one input may take before it counts as a hang (25)
#   FUZZ_KEEP_GOING 1: a target goes on after a crash, to find more in the same run
#
# Per target, under BUILD_DIR:
#   corpus/<name>/   inputs found interesting, kept from run to run (the seeds of
#                    fuzz/corpus/<name>/ are read too, never written)
#   crashes/<name>/  the inputs that crashed, hung or ran out of memory
#   logs/<name>.log  the fuzzer's output
# and results.txt, the result lines of the last run.
# fuzz/dict/<name>.dict, when present, is the target's dictionary. The exit status is
# non-zero when any target found something or could not run.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
timeout=${FUZZ_TIMEOUT:-25}
keep_going=${FUZZ_KEEP_GOING:-0}
bin="$build/fuzz"
out="$build"
# Leaks inside the libraries the targets call are not ours to find (fuzz/lsan.supp).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$source_dir/fuzz/lsan.supp"

# One target: fuzz, then print its result line.
run_one() {
  local name=$1
  local program="$bin/fuzz_$name"
  local corpus="$out/corpus/$name" crashes="$out/crashes/$name" log="$out/logs/$name.log"
  mkdir -p "$corpus" "$crashes" "$out/logs"
  local before
  before=$(ls -A "$crashes")
  local own="FUZZ_SECONDS_$name"
  local seconds=${!own:-$seconds}
  local args=(-max_total_time="$seconds" -timeout="$timeout" -artifact_prefix="$crashes/" -print_final_stats=1)
  [ -f "$source_dir/fuzz/dict/$name.dict" ] && args+=(-dict="$source_dir/fuzz/dict/$name.dict")
  [ "$keep_going" = 1 ] && args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  local seeds=()
  [ -d "$source_dir/fuzz/corpus/$name" ] && seeds+=("$source_dir/fuzz/corpus/$name")
  # Each target runs in a folder of its own: the stand-in's default folders are relative.
  mkdir -p "$out/run/$name"
  (cd "$out/run/$name" && exec "$program" "${args[@]}" "$corpus" "${seeds[@]}") >"$log" 2>&1
  local status=$?
  local found
  found=$(comm -13 <(echo "$before" | sort) <(ls -A "$crashes" | sort) | sed "s|^|$crashes/|")
  local runs
  # The final statistics, or (fork mode) the last progress line.
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9][0-9]*' "$log" | tail -1 | tr -d '#')
  local coverage
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  if [ -n "$found" ]; then
    echo "$found" | while read -r f; do printf 'FOUND  %-16s %s\n' "$name" "$f"; done
    echo "       see $log"
  elif [ "$status" -ne 0 ]; then
    printf 'ERROR  %-16s exit %s, see %s\n' "$name" "$status" "$log"
  else
    printf 'ok     %-16s %s runs, coverage %s, %ss\n' "$name" "${runs:-?}" "${coverage:-?}" "$seconds"
  fi
}
export -f run_one
export bin out source_dir seconds timeout keep_going

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in "$bin"/fuzz_*; do
    [ -x "$f" ] && targets+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $bin" >&2
  exit 2
fi
for t in "${targets[@]}"; do
  if [ ! -x "$bin/fuzz_$t" ]; then
    echo "no fuzz target $t in $bin" >&2
    exit 2
  fi
done

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
# This run's lines go to a file of its own first: another run over the same build may
# be writing results.txt at the same time.
results=$(mktemp "$out/results.XXXXXX")
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} | tee "$results"
found=0
grep -q '^\(FOUND\|ERROR\)' "$results" && found=1
mv -f "$results" "$out/results.txt"
if [ "$found" = 1 ]; then
  echo "fuzzing found faults or could not run (see above)"
  exit 1
fi
echo "fuzzing found nothing"
