#!/usr/bin/env bash
# Required fields in a real terminal: PgDn with Alias empty keeps the cursor
# on Alias and the page; PgDn with Join as empty puts the cursor on Join as;
# Ctrl-Enter ends without a file once all three are filled.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

form_start
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_settle

e2e_keys PageDown
e2e_settle
[ "$(e2e_cursor)" = "$(cursor_of Alias)" ] || fail "cursor left Alias: $(e2e_cursor)"
# Still page 1: what is typed now is there after the refused PgDn below.
e2e_keys x Tab y Tab
e2e_settle
[ "$(e2e_cursor)" = "$(cursor_of RealName)" ] || fail "cursor not on RealName"
e2e_keys PageDown
e2e_settle
[ "$(e2e_cursor)" = "$(cursor_of JoinAs)" ] || fail "cursor not moved to Join as: $(e2e_cursor)"
[ "$(field_text Alias)" = x ] || fail "page changed: Alias shows '$(field_text Alias)'"
[ "$(field_text Abbreviation)" = y ] || fail "page changed"

e2e_keys z C-j
form_wait_exit || fail "Ctrl-Enter did not end the program"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
[ -e "$E2E_DIR/bf-appl.app" ] && fail "Ctrl-Enter wrote a file"
echo "ok"
