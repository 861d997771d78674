#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bytes of one key that the terminal sent while the program was busy
# (here stopped, after it rang the bell for a PgDn refused for the empty
# Abbreviation, for longer than it waits for the rest of a key) are still
# one key: a Right arrow split after "ESC [" or after the ESC moves
# the cursor; it types no "C" and does not ask to save.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

# The program, stopped while it times the unfinished key, is busy for as
# long as the test likes: the rest goes into the pty meanwhile, and the
# program is continued only once its Esc wait (ESCDELAY, in ms) is over by
# the clock.  Long enough to catch the program in it on a busy machine.
ESC_MS=1000

# stop_in_key_wait PID: stops PID while it waits, timer running, for the
# rest of a key, and succeeds; fails (PID running) when it is past that
# wait, having judged the key without its rest: the test then starts again.
stop_in_key_wait() {
  local pid=$1 deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if "$PTYTERM" timed "$pid"; then
      kill -STOP "$pid"
      e2e_until 10 stopped "$pid" || fail "the program did not stop"
      # Stopped within the wait, or just after it ended.
      "$PTYTERM" timed "$pid" && return 0
      kill -CONT "$pid"
      return 1
    fi
    "$PTYTERM" waiting "$pid" 2>/dev/null && return 1
    sleep 0.005  # polls only
  done
  fail "the program neither timed the key nor went back to waiting"
}
stopped() { local s; s=$(cat "/proc/$1/stat") && s=${s##*) } && [ "${s%% *}" = T ]; }
# esc_wait_over: more than ESC_MS have passed since the stop.
esc_wait_over() { (($(date +%s%N) - stopped_at > ESC_MS * 1000000)); }

# first part (hex bytes sent right after PgDn) | the rest, sent while the
# program times the first part
cases=(
  "1b 5b|43"
  "1b|5b 43"
)
for c in "${cases[@]}"; do
  first=${c%|*} rest=${c#*|}
  for attempt in 1 2 3 4 5; do
    form_start -e "ESCDELAY=$ESC_MS"
    e2e_wait_for "brackenfly artists application" || fail "no form"
    e2e_sync
    e2e_keys a b Home
    e2e_sync
    [ "$(e2e_cursor)" = "$(cursor_of Alias)" ] || fail "[$c] cursor not at the start of Alias"
    # PgDn (ESC [ 6 ~) and the first part in one write.
    e2e_bell || true
    # shellcheck disable=SC2086
    e2e_keys -H 1b 5b 36 7e $first
    e2e_until 10 e2e_bell || fail "[$c] no bell for the refused PgDn"
    pid=$(e2e_pid bf-appl) || fail "[$c] no bf-appl in the terminal"
    stop_in_key_wait "$pid" && break
    echo "[$c] attempt $attempt: the program judged the key before it was stopped; again"
    e2e_next
    ((attempt < 5)) || fail "[$c] never caught the program timing the key"
  done
  stopped_at=$(date +%s%N)
  # shellcheck disable=SC2086
  e2e_keys -H $rest
  e2e_wait_written || fail "[$c] the rest of the key not written"
  e2e_until 10 esc_wait_over || fail "[$c] the clock stood still"
  kill -CONT "$pid"
  e2e_sync
  e2e_dead && fail "[$c] the form ended"
  [ "$(field_text Alias)" = ab ] || fail "[$c] Alias shows '$(field_text Alias)'"
  [ -z "$(field_text Abbreviation)" ] || fail "[$c] Abbreviation shows '$(field_text Abbreviation)'"
  e2e_screen | grep -q "Press Esc again" && fail "[$c] a split key asked to save"
  # The refusal put the cursor on the empty required Abbreviation; the
  # Right arrow moved it one on.
  IFS=, read -r x y <<<"$(cursor_of Abbreviation)"
  [ "$(e2e_cursor)" = "$((x + 1)),$y" ] \
    || fail "[$c] the Right arrow did not move the cursor: $(e2e_cursor)"
  e2e_next
done
echo "ok"
