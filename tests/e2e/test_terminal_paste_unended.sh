#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bracketed paste whose end mark never comes is cut after 2 s of silence.
# From then on a person's typing (one key, then a pause) acts as keys at
# once, Esc Esc included, and the application saves exactly; only what
# comes at paste speed is taken for the paste's rest, dropped with one bell.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

raw_paste() {
  printf '%b' "$1" >"$E2E_TMP/buffer"
  e2e_send "$E2E_TMP/buffer"
}
field_is() { [ "$(field_text "$1")" = "$2" ]; }
wait_field() { e2e_until 10 field_is "$1" "$2" || fail "$1 shows '$(field_text "$1")', not '$2'"; }
# cursor_in FIELD [N]: the cursor N cells into FIELD.
cursor_in() { [ "$(e2e_cursor)" = "$(cursor_of "$1" | awk -F, -v n="${2:-0}" '{print $1 + n "," $2}')" ]; }
# As a person types: each key, then its effect waited for (which the
# program shows only once as long a silence has followed the key).
type_then() {  # type_then KEY CMD...
  local key=$1
  shift
  e2e_keys "$key"
  e2e_until 10 "$@" || fail "after $key: never $*"
}

form_start
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_sync
raw_paste '\e[200~hello'
wait_field Alias hello
# The paste is cut after 2 s of silence; typing within the 2 s after the
# cut is the case here.  Nothing is written after "hello" is shown.
e2e_wait_quiet 2.5 || fail "output after the paste was shown"
e2e_bell || true
type_then Tab cursor_in Abbreviation
type_then Z field_is Abbreviation Z
type_then Y field_is Abbreviation ZY
e2e_bell && fail "typed keys rang the bell"

# The paste's rest, at paste speed: dropped, one bell.
raw_paste 'more text\r\t'
e2e_until 10 e2e_bell || fail "the dropped rest did not ring the bell"
e2e_wait_read || fail "the rest was not read"
[ "$(field_text Abbreviation)" = ZY ] || fail "the rest reached Abbreviation: '$(field_text Abbreviation)'"
cursor_in Abbreviation 2 || fail "the rest moved the cursor: $(e2e_cursor)"
# A person's next key comes after a pause: the rest's burst is over once
# 30 ms pass without a byte, and the bell was its last output.
e2e_wait_quiet 0.2 || fail "output after the bell"

# Seven fields on is JoinAs, the last required one (Age, a number field
# passed through, is stored as 0); then Esc Esc saves.
# (A number field's cursor sits at its right end: each Tab is seen as the
# cursor moving.)
cursor_not() { [ "$(e2e_cursor)" != "$1" ]; }
for _ in 1 2 3 4 5 6 7; do type_then Tab cursor_not "$(e2e_cursor)"; done
cursor_in JoinAs || fail "seven Tabs on, the cursor is at $(e2e_cursor), not in JoinAs"
typed=
for k in p a i n t e r; do
  typed+=$k
  type_then $k field_is JoinAs "$typed"
done
type_then Tab cursor_in PreviousGroups
e2e_keys Escape
e2e_wait_for "Press Esc again" || fail "Esc did not ask to save"
e2e_keys Escape
form_wait_exit || fail "Esc Esc did not end the form"
[ "$FORM_STATUS" = 0 ] || fail "status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=hello Abbreviation=ZY Age=0 JoinAs=painter
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || { diff <(cat -A "$E2E_DIR/bf-appl.app") <(cat -A "$E2E_TMP/expected"); fail "the saved file differs"; }
echo "ok"
