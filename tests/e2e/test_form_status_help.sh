#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The status line and F1 in a real terminal of 80x30: row 26 shows the page
# and Insert or Overtype (following PgDn and Ins), a refused PgDn's reason
# until the next key, and F1's key table goes away at a key leaving the
# whole pane, colours and cursor included, as it was.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

form_start -s 80x30

row() { e2e_screen | sed -n "${1}p" | sed 's/ *$//'; }
keys="Esc Esc save · Ctrl-K D quit unsaved · F1 keys"
# expect_status TEXT: row 26 shows TEXT (the form's rows stay 1 to 25).
row_is() { [ "$(row "$1")" = "$2" ]; }
expect_status() { e2e_until 10 row_is 26 "$1" || fail "status line: '$(row 26)', not '$1'"; }

e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync
expect_status "Application 1 of 20 · Insert · $keys"
[ "$(row 1 | sed 's/^ *//')" = "brackenfly artists application" ] || fail "row 1: '$(row 1)'"

e2e_keys PageDown
expect_status "Fill in Alias, Abbreviation and Join as before leaving this application"
e2e_bell || fail "no bell for the refused PgDn"
e2e_keys o
expect_status "Application 1 of 20 · Insert · $keys"

e2e_keys Tab O
for _ in 1 2 3 4 5 6 7; do e2e_keys Down; done
e2e_keys m PageDown
expect_status "Application 2 of 20 · Insert · $keys"
e2e_keys IC
expect_status "Application 2 of 20 · Overtype · $keys"
e2e_keys IC
expect_status "Application 2 of 20 · Insert · $keys"
# Page 2 opens at Join as; its required fields filled, PgUp may leave it.
e2e_keys s C-PageUp t w o Tab T PageUp
expect_status "Application 1 of 20 · Insert · $keys"
e2e_sync
[ "$(field_text Alias)" = o ] || fail "page 1 Alias shows '$(field_text Alias)'"

# F1 over the form, then a key that would otherwise type into the field.
e2e_keys Right
e2e_sync
e2e_cells >"$E2E_TMP/before.cells"
cursor=$(e2e_cursor)
e2e_keys F1
e2e_wait_for "any key goes back to the form" || fail "F1 showed no key table"
e2e_screen | grep -q "Ctrl-K D, Ctrl-K Q, Ctrl-J" || fail "the key table lacks Ctrl-K D"
e2e_screen | grep -q "Alias" && fail "the form shows through the key table"
expect_status "Keys · any key goes back to the form"
e2e_keys z
e2e_wait_for "Abbreviation" || fail "the form did not come back"
e2e_sync
e2e_cells >"$E2E_TMP/after.cells"
diff "$E2E_TMP/before.cells" "$E2E_TMP/after.cells" >&2 ||
  fail "the screen looks different after F1 and a key"
[ "$(e2e_cursor)" = "$cursor" ] || fail "cursor at $(e2e_cursor), not $cursor"
[ "$(field_text Alias)" = o ] || fail "the closing key reached the field: '$(field_text Alias)'"

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
form_wait_exit || fail "the form did not end"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
# A number field passed through empty holds 0.
expected_file "$E2E_TMP/expected" Alias=o Abbreviation=O Age=0 JoinAs=m
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from page 1"
echo "ok"
