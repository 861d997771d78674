#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The keystroke walk-through in a real terminal: Z in Alias, Tab, Esc, Esc
# gives the blank application with "Z" and 19 spaces in the Alias slot.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

form_start
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of Alias)" ] || fail "cursor not on Alias: $(e2e_cursor)"

e2e_keys Z Tab
e2e_sync
[ "$(field_text Alias)" = "Z" ] || fail "Alias shows '$(field_text Alias)'"
[ "$(e2e_cursor)" = "$(cursor_of Abbreviation)" ] || fail "cursor not on Abbreviation"

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
form_wait_exit || fail "program did not end after Esc Esc"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=Z
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || fail "file differs"
echo "ok"
