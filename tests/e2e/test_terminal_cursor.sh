#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cursor shapes as the terminal receives them: insert mode thick, overtype
# an underline (Ins switches), the block while Ctrl-P waits for its key,
# hidden during the save question, and the terminal's own cursor back at
# the end (the style the terminal reported when asked: here a steady
# underline, ESC [ 4 q).  DECSCUSR where the terminal is xterm-like, the Linux console's
# own sequences under TERM=linux.  The program's output is read, from the
# first byte.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"

# The last cursor sequence the program has sent.
last_shape() {
  grep -aoE $'\e\\[[0-9] q|\e\\[\\?[0-9]+c|\e\\[\\?25[hl]' "$E2E_OUT" | tail -1 | sed 's/\x1b/\\e/'
}
step() {  # step WHAT WANT KEYS...
  local what=$1 want=$2
  shift 2
  [ $# = 0 ] || e2e_keys "$@"
  e2e_sync
  [ "$(last_shape)" = "$want" ] || fail "$term, $what: cursor '$(last_shape)', want '$want'"
}

for term in xterm-256color linux; do
  if [ $term = linux ]; then
    thick='\e[?4c' under='\e[?2c' block='\e[?6c' hidden='\e[?1c' normal='\e[?0c'
  else
    thick='\e[1 q' under='\e[3 q' block='\e[2 q' hidden='\e[?25l' normal='\e[4 q'
  fi
  E2E_TERM=$term e2e_start -c 4 "$BIN"
  e2e_wait_for "brackenfly artists application" || fail "$term: no form"
  step "insert mode" "$thick"
  step "overtype" "$under" IC
  step "Ctrl-P waiting" "$block" C-p
  step "after Ctrl-P's key" "$under" a
  step "insert again" "$thick" IC
  step "save question" "$hidden" Escape
  step "back in the form" "$thick" x
  e2e_keys Escape
  e2e_sync
  e2e_keys Escape
  e2e_wait_exit 10 || fail "$term: did not end"
  [ "$(e2e_status)" = 0 ] || fail "$term: exit status $(e2e_status)"
  step "after the end" "$normal"
  e2e_next
done
echo "ok"
