#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bracketed paste of text with newlines, tabs and an Esc lands in the
# current field as characters only: it moves to no other field, does not
# ask to save and does not end the form.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
alias_text() { e2e_screen | sed -n 5p | cut -c 14-33 | sed 's/[[:space:]]*$//'; }
abbrev_text() { e2e_screen | sed -n 6p | cut -c 14-17 | sed 's/[[:space:]]*$//'; }

e2e_start "$BIN"
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_sync
e2e_paste $'one\ntwo\tthree\r\x1bx\n'
e2e_sync
e2e_dead && fail "the paste ended the program"
[ "$(alias_text)" = onetwothreex ] || fail "Alias shows '$(alias_text)'"
[ -z "$(abbrev_text)" ] || fail "paste reached Abbreviation: '$(abbrev_text)'"
e2e_screen | grep -q "Press Esc again" && fail "the paste asked to save"
[ "$(e2e_cursor)" = "25,4" ] || fail "cursor left the field: $(e2e_cursor)"

# Typed keys act as keys again after the paste.
e2e_keys Tab Z
e2e_sync
[ "$(abbrev_text)" = Z ] || fail "typing after the paste: '$(abbrev_text)'"

# A paste longer than its field fills the field and stops there, even in
# fields that move on by themselves when typed full.
e2e_paste 'WXYZ-more'
e2e_sync
[ "$(abbrev_text)" = ZWXY ] || fail "Abbreviation shows '$(abbrev_text)'"
[ "$(e2e_cursor)" = "16,5" ] || fail "the long paste left the field: $(e2e_cursor)"
e2e_keys Tab Tab
e2e_sync
e2e_paste '4321'
e2e_sync
[ "$(e2e_screen | sed -n 8p | cut -c 14-15)" = 43 ] || fail "Age shows '$(e2e_screen | sed -n 8p | cut -c 14-15)'"
[ "$(e2e_screen | sed -n 9p | cut -c 14-23 | tr -d ' ')" = "" ] || fail "the paste reached State"
[ "$(e2e_cursor)" = "14,7" ] || fail "the paste left Age: $(e2e_cursor)"
echo "ok"
