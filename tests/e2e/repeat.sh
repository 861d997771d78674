#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# repeat.sh [RUNS [AT_ONCE [CPUS]]]: runs the end-to-end suite (ctest -L e2e
# of BF_BUILD_DIR, default build/) RUNS times (default 50), AT_ONCE suites
# at a time (default 4), every process pinned to the cores CPUS (taskset
# list, default 0,1).  Several suites on few cores make every test wait on a
# machine far slower than it expects, which is where a test that waits for
# a time rather than for what it expects fails.  Each run's output is kept
# in OUT (default a new folder, named at the end) as run-N.log; ends with
# "repeats: R runs, F failed, in S s" and a line for each failed test.
# Not part of the test command: it takes the better part of an hour.
# BF_RANDOM_SECONDS (the random-input storm, default 60) passes through.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-50}
at_once=${2:-4}
cpus=${3:-0,1}
build=$(cd "${BF_BUILD_DIR:-build}" && pwd)
out=${OUT:-$(mktemp -d /tmp/bf-e2e-repeat.XXXXXX)}
mkdir -p "$out"
command -v taskset >/dev/null || { echo "repeat.sh: taskset is missing (util-linux)" >&2; exit 2; }

# run N: one whole suite; ctest's own output is the record.
run() {
  if taskset -c "$cpus" ctest --test-dir "$build" -L e2e --output-on-failure --timeout 300 \
      >"$out/run-$1.log" 2>&1; then
    echo "run $1: ok"
  else
    echo "run $1: FAILED ($(grep -cE '\*\*\*(Failed|Timeout)' "$out/run-$1.log") test(s))"
  fi
}

start=$SECONDS
pids=()
for ((n = 1; n <= runs; n++)); do
  if ((${#pids[@]} >= at_once)); then
    wait -n || true
    # Forget the ones that ended: keep only pids still running.
    alive=()
    for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive+=("$p"); done
    pids=("${alive[@]}")
  fi
  run "$n" &
  pids+=($!)
done
wait
failed=0
for ((n = 1; n <= runs; n++)); do
  grep -q '100% tests passed' "$out/run-$n.log" || failed=$((failed + 1))
done
echo "repeats: $runs runs, $failed failed, in $((SECONDS - start)) s ($at_once at a time on cores $cpus; logs in $out)"
grep -hE '\*\*\*(Failed|Timeout)' "$out"/run-*.log | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/  failed: \1/' \
  | sort | uniq -c || true
((failed == 0))
