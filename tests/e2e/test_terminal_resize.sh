#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Resizing while typing: below 80x24 the terminal shows only a notice of the
# size needed and the size it has; keys typed meanwhile never reach the
# form; once large enough the form is redrawn whole, cursor included, at
# the top left of a larger terminal.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
TITLE="brackenfly artists application"
alias_text() { e2e_screen | sed -n 5p | cut -c 14-33 | sed 's/[[:space:]]*$//'; }
resize() { e2e_resize "$1" "$2"; e2e_sync; }

e2e_start "$BIN"
e2e_wait_for "$TITLE" || fail "no form"
e2e_keys a b c
e2e_sync
[ "$(alias_text)" = abc ] || fail "typed text not shown: '$(alias_text)'"
[ "$(e2e_cursor)" = "16,4" ] || fail "cursor at $(e2e_cursor)"

resize 1 1
e2e_keys d e f
resize 40 10
e2e_screen | tr '\n' ' ' | grep -q "80x24.*40x10" || fail "no notice of the sizes at 40x10"
e2e_screen | grep -qF "$TITLE" && fail "form shown in a 40x10 terminal"
e2e_keys g h
e2e_sync

resize 80 25
e2e_wait_for "$TITLE" || fail "form not redrawn at 80x25"
[ "$(alias_text)" = abc ] || fail "keys typed while small reached the form: '$(alias_text)'"
[ "$(e2e_cursor)" = "16,4" ] || fail "cursor at $(e2e_cursor) after the redraw"
e2e_screen | grep -q "Abbreviation" || fail "labels not redrawn"

resize 120 40
[ "$(alias_text)" = abc ] || fail "form moved at 120x40"
[ "$(e2e_screen | sed -n 1p | cut -c 26-55)" = "$TITLE" ] || fail "title not at the top left"
[ "$(e2e_cursor)" = "16,4" ] || fail "cursor at $(e2e_cursor) at 120x40"
[ -z "$(e2e_screen | sed -n '27,40p' | tr -d ' \n')" ] || fail "rows below the form and its status line not blank"

e2e_keys i
e2e_sync
[ "$(alias_text)" = abci ] || fail "typing broken after the resizes"
# Tab stores the field (Esc alone discards the edit of the current field).
e2e_keys Tab Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
e2e_wait_exit 15 || fail "program did not end"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status)"
grep -q "abci" "$E2E_DIR/bf-appl.app" || fail "typed value not saved"
echo "ok"
