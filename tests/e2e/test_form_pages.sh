#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two pages in a real terminal: each keeps its values across PgDn and PgUp,
# a new page starts empty, and Esc Esc saves the page on screen.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

expect_page() {  # ALIAS ABBREVIATION JOINAS
  [ "$(field_text Alias)" = "$1" ] || fail "Alias shows '$(field_text Alias)', not '$1'"
  [ "$(field_text Abbreviation)" = "$2" ] || fail "Abbreviation shows '$(field_text Abbreviation)'"
  [ "$(field_text JoinAs)" = "$3" ] || fail "Join as shows '$(field_text JoinAs)'"
}

form_start
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync

# Page 1: the three required fields; Join as is eight fields on.
e2e_keys o n e Tab O Tab
for _ in 1 2 3 4 5 6; do e2e_keys Tab; done
e2e_keys m e m b e r
e2e_sync
expect_page one O member
e2e_keys PageDown
e2e_sync
expect_page "" "" ""
[ "$(e2e_cursor)" = "$(cursor_of JoinAs)" ] || fail "page 2 not at Join as"

# Page 2, then back to page 1 and forward again.
# Ctrl-PgUp: straight to Alias (Up would stop at the blank Abbreviation).
e2e_keys t w o C-PageUp
e2e_sync
e2e_keys T W O Tab T Tab
e2e_sync
e2e_keys PageUp
e2e_sync
expect_page one O member
e2e_keys PageDown
e2e_sync
expect_page TWO T two

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
form_wait_exit || fail "program did not end after Esc Esc"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=TWO Abbreviation=T JoinAs=two
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from page 2"
echo "ok"
