#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the plain build, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, and beside
# them bounded fuzzing.  Ends with one line "tests: N passed, M failed, K
# skipped" over both suites.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
logs=$(mktemp -d)
root=$(pwd)

# stray DIR...: names and kills every program of the builds in DIR... still
# running; fails (returns 1) when there was one.  Run after each suite, whose
# tests must each end what they start, on its own build only: the fuzzing
# may still run beside it.
stray() {
  local p exe dir found=0
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    for dir in "$@"; do
      case "$exe" in "$root/$dir"/*) ;; *) continue ;; esac
      echo "FAIL: still running after the tests: ${exe#"$root"/} (pid ${p#/proc/})" >&2
      kill -KILL "${p#/proc/}" 2>/dev/null || true
      found=1
    done
  done
  return $found
}
fuzz_pid=
trap '[ -z "$fuzz_pid" ] || kill "$fuzz_pid" 2>/dev/null || true
      stray build build-asan build-fuzz-ci >/dev/null 2>&1 || true; rm -rf "$logs"' EXIT
status=0

# BF_TESTS and BF_BENCH explicitly: scripts/start.sh configures build/ without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_TESTS=ON -DBF_BENCH=ON
cmake --build build -j"$jobs"
# The fuzzing needs neither suite's build and keeps a few cores busy for a
# minute, which the suites, mostly waiting on programs in ptys, leave idle:
# it runs beside them, its report shown once they are done.
if [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh >"$logs/fuzz" 2>&1 &
  fuzz_pid=$!
fi
ctest --test-dir build --output-on-failure -j"$jobs" | tee "$logs/plain" || status=1
stray build || status=1

cmake -S . -B build-asan -DBF_SANITIZE=ON -DBF_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs" \
  | tee "$logs/asan" || status=1
stray build-asan || status=1

if [ -n "$fuzz_pid" ]; then
  wait "$fuzz_pid" || status=1
  fuzz_pid=
  cat "$logs/fuzz"
  stray build-fuzz-ci || status=1
fi

# ctest's summary: "100% tests passed, 0 tests failed out of 200".
passed=0 failed=0 skipped=0
for f in "$logs"/plain "$logs"/asan; do
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$f" | tail -1 || true)
  if [ -z "$line" ]; then status=1; continue; fi
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  skip=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$f" || true)
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
done
((failed == 0)) || status=1
echo "tests: $passed passed, $failed failed, $skipped skipped"
exit $status
