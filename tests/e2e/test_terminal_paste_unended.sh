#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bracketed paste whose end mark never comes is cut after 2 s of silence.
# From then on a person's typing (one key, then a pause) acts as keys at
# once, Esc Esc included, and the application saves exactly; only what
# comes at paste speed is taken for the paste's rest, dropped with one bell.
E2E_LEGACY_TMUX=1  # moves onto the pty terminal next
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

raw_paste() {
  printf '%b' "$1" >"$E2E_TMP/buffer"
  e2e_tmux load-buffer -b raw "$E2E_TMP/buffer"
  e2e_tmux paste-buffer -r -d -b raw -t "$E2E_PANE"
}
# One key at a time, as a person types: 150 ms apart.
type_slowly() {
  local k
  for k in "$@"; do
    e2e_keys "$k"
    sleep 0.15
  done
}
wait_field() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(field_text "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1 shows '$(field_text "$1")', not '$2'"
}

form_start
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_settle
raw_paste '\e[200~hello'
wait_field Alias hello
sleep 2.5  # the paste is cut
bell_rang || true
type_slowly Tab Z Y
wait_field Abbreviation ZY
bell_rang && fail "typed keys rang the bell"

# The paste's rest, at paste speed: dropped, one bell.
raw_paste 'more text\r\t'
e2e_settle 0.5
bell_rang || fail "the dropped rest did not ring the bell"
[ "$(field_text Abbreviation)" = ZY ] || fail "the rest reached Abbreviation: '$(field_text Abbreviation)'"
[ "$(e2e_cursor)" = "$(cursor_of Abbreviation | awk -F, '{print $1 + 2 "," $2}')" ] \
  || fail "the rest moved the cursor: $(e2e_cursor)"

# Seven fields on is JoinAs, the last required one (Age, a number field
# passed through, is stored as 0); then Esc Esc saves.
type_slowly Tab Tab Tab Tab Tab Tab Tab p a i n t e r Tab
wait_field JoinAs painter  # stored as the cursor leaves it
type_slowly Escape
e2e_wait_for "Press Esc again" || fail "Esc did not ask to save"
type_slowly Escape
form_wait_exit || fail "Esc Esc did not end the form"
[ "$FORM_STATUS" = 0 ] || fail "status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=hello Abbreviation=ZY Age=0 JoinAs=painter
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || { diff <(cat -A "$E2E_DIR/bf-appl.app") <(cat -A "$E2E_TMP/expected"); fail "the saved file differs"; }
echo "ok"
