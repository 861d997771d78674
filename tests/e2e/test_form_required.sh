#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Required fields in a real terminal, each refusal with the bell: PgDn with Alias empty keeps the cursor
# on Alias and the page; PgUp with Abbreviation and Join as empty puts the
# cursor on Abbreviation, PgDn with Join as empty on Join as; Ctrl-Enter on
# the empty Join as stays there, and ends without a file once all three are
# filled.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

# A bell asked for within 100 ms of the one before is the same tone: each
# refusal below comes after the terminal was quiet for longer than that.
bell_apart() { e2e_wait_quiet 0.2 || fail "output while waiting for quiet"; }

form_start
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync
e2e_bell && fail "bell at start-up"

e2e_keys PageDown
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of Alias)" ] || fail "cursor left Alias: $(e2e_cursor)"
e2e_bell || fail "no bell for the empty Alias"
# Still page 1: what is typed now is there after the refused PgDn below.
# Shift-Tab wraps round to the last field, past the two empty ones.
e2e_keys x BTab
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of Style)" ] || fail "Shift-Tab did not wrap: $(e2e_cursor)"
e2e_bell && fail "bell on leaving a filled Alias"
bell_apart
e2e_keys PageUp
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of Abbreviation)" ] || fail "cursor not moved to Abbreviation"
e2e_bell || fail "no bell for PgUp"
e2e_keys y Tab
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of RealName)" ] || fail "cursor not on RealName"
bell_apart
e2e_keys PageDown
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of JoinAs)" ] || fail "cursor not moved to Join as: $(e2e_cursor)"
e2e_bell || fail "no bell for PgDn"
[ "$(field_text Alias)" = x ] || fail "page changed: Alias shows '$(field_text Alias)'"
[ "$(field_text Abbreviation)" = y ] || fail "page changed"

bell_apart
e2e_keys C-j
e2e_sync
[ "$(e2e_cursor)" = "$(cursor_of JoinAs)" ] || fail "Ctrl-Enter left the empty Join as"
e2e_bell || fail "no bell for Ctrl-Enter"
e2e_dead && fail "Ctrl-Enter ended with Join as empty"
e2e_keys z C-j
form_wait_exit || fail "Ctrl-Enter did not end the program"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
[ -e "$E2E_DIR/bf-appl.app" ] && fail "Ctrl-Enter wrote a file"
echo "ok"
