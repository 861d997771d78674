#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in build-fuzz-ci, replays every saved crash input in
# fuzz/regressions/<target>/, then fuzzes each target for a bounded time over
# its seed corpus.  Exits non-zero when any input crashes or breaks a check;
# the input is then left in build-fuzz-ci/artifacts/ (move it into
# fuzz/regressions/<target>/ once the cause is fixed).
#
# FUZZ_SECONDS sets the time per target (default 60).  The targets run side by
# side, as many at once as there are cores (each libFuzzer process is one
# thread), so every target gets its full time on a core of its own and the
# whole takes FUZZ_SECONDS per round rather than per target.  FUZZ_JOBS sets
# how many run at once (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz-ci"
seconds=${FUZZ_SECONDS:-60}
targets=(form_fuzz key_decoder_fuzz cell_encoder_fuzz description_fuzz terminal_input_fuzz)
declare -A dicts=([form_fuzz]=keys.dict [key_decoder_fuzz]=key_decoder.dict [cell_encoder_fuzz]=
                  [description_fuzz]=description.dict [terminal_input_fuzz]=key_decoder.dict)
# Input caps: 4 KB, and 64 KB for descriptions, where keys and nesting only
# go wrong past hundreds of parts; libFuzzer grows its inputs towards the cap
# as coverage asks, so the larger cap costs nothing measurable (23,700 runs/s
# beside 23,900 at 4 KB over 30 s).
declare -A max_lens=([description_fuzz]=65536)
# Seeds kept elsewhere in the tree, read beside fuzz/corpus/<target>.
declare -A more_seeds=([description_fuzz]="$root/examples/forms")

CC=clang CXX=clang++ cmake -S . -B "$build" -DBF_FUZZ=ON -DBF_TESTS=OFF -DBF_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

mkdir -p "$build/artifacts"

# fuzz_target T: replays T's regression inputs, then fuzzes it; prints what
# it found to its own report file, read once every target has ended, so
# reports of targets running at once do not interleave.  Fails on a crash.
fuzz_target() {
  local t=$1 bin="$build/fuzz/$1" report="$build/artifacts/$1.report"
  local regressions=("$root/fuzz/regressions/$t"/*)
  : >"$report"
  if [ -e "${regressions[0]}" ]; then
    echo "== $t: replaying ${#regressions[@]} regression input(s)" >>"$report"
    if ! "$bin" -runs=1 "${regressions[@]}" >"$build/artifacts/$t.replay.log" 2>&1; then
      grep -E 'broken|ERROR|Running:' "$build/artifacts/$t.replay.log" >>"$report" || true
      echo "FAIL: $t crashed on a regression input" >>"$report"
      return 1
    fi
  fi
  # New inputs found go to a scratch corpus, never into the source tree.
  local work="$build/corpus/$t"
  mkdir -p "$work"
  echo "== $t: fuzzing for ${seconds}s" >>"$report"
  if ! "$bin" "$work" "$root/fuzz/corpus/$t" ${more_seeds[$t]:-} \
      ${dicts[$t]:+-dict="$root/fuzz/${dicts[$t]}"} -max_total_time="$seconds" -timeout=10 \
      -max_len="${max_lens[$t]:-4096}" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" >"$build/artifacts/$t.log" 2>&1; then
    { grep -E 'broken|ERROR' "$build/artifacts/$t.log" || true
      tail -n 5 "$build/artifacts/$t.log"
      echo "FAIL: $t found a crashing input: $(ls "$build/artifacts/$t-"* 2>/dev/null | head -n 1)"
    } >>"$report"
    return 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$build/artifacts/$t.log" \
    >>"$report" || true
}

status=0
at_once=${FUZZ_JOBS:-$(nproc)}
pids=()
for t in "${targets[@]}"; do
  # A round is full: wait for its oldest target before starting the next.
  if ((${#pids[@]} >= at_once)); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
  fuzz_target "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
for t in "${targets[@]}"; do
  if grep -q '^FAIL' "$build/artifacts/$t.report"; then cat "$build/artifacts/$t.report" >&2
  else cat "$build/artifacts/$t.report"; fi
done
exit $status
