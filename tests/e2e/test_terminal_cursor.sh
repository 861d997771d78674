#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cursor shapes as the terminal receives them: insert mode thick, overtype
# an underline (Ins switches), the block while Ctrl-P waits for its key,
# hidden during the save question, and the terminal's own cursor back at
# the end (terminfo's Se where the entry has it: ESC [ 2 q for
# xterm-256color).  DECSCUSR where the terminal is xterm-like, the Linux console's
# own sequences under TERM=linux.  tmux does not report the shape, so the
# program's output is read instead.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
OUT="$E2E_TMP/out"

# The last cursor sequence the program has sent.
last_shape() {
  grep -aoE $'\e\\[[0-9] q|\e\\[\\?[0-9]+c|\e\\[\\?25[hl]' "$OUT" | tail -1 | sed 's/\x1b/\\e/'
}
step() {  # step WHAT WANT KEYS...
  local what=$1 want=$2
  shift 2
  [ $# = 0 ] || e2e_keys "$@"
  e2e_settle
  [ "$(last_shape)" = "$want" ] || fail "$term, $what: cursor '$(last_shape)', want '$want'"
}

for term in xterm-256color linux; do
  if [ $term = linux ]; then
    thick='\e[?4c' under='\e[?2c' block='\e[?6c' hidden='\e[?1c' normal='\e[?0c'
  else
    thick='\e[1 q' under='\e[3 q' block='\e[2 q' hidden='\e[?25l' normal='\e[2 q'
  fi
  # The output is caught from the start: the program waits until the pipe
  # is in place.
  E2E_TERM=$term e2e_start sh -c "sleep 0.5; $(printf '%q' "$BIN"); echo status=\$?; exec sleep 60"
  : >"$OUT"
  e2e_tmux pipe-pane -O -t "$E2E_PANE" "cat >>$(printf '%q' "$OUT")"
  e2e_wait_for "brackenfly artists application" || fail "$term: no form"
  step "insert mode" "$thick"
  step "overtype" "$under" IC
  step "Ctrl-P waiting" "$block" C-p
  step "after Ctrl-P's key" "$under" a
  step "insert again" "$thick" IC
  step "save question" "$hidden" Escape
  step "back in the form" "$thick" x
  e2e_keys Escape
  e2e_settle 0.2
  e2e_keys Escape
  e2e_wait_for "status=0" 10 || fail "$term: did not end"
  step "after the end" "$normal"
  e2e_stop
  E2E_TMP=$(mktemp -d)
  OUT="$E2E_TMP/out"
done
echo "ok"
