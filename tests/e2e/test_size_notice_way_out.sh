#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Below the size the form needs, the notice names that size (80x24 where a
# blank row can be left out) and the one key that leaves; every other key,
# the ones that end the form included, is dropped.  entry-form: Esc cancels
# (status 1, nothing written).  bf-appl: Ctrl-K D ends without saving, even
# with its required fields blank, and leaves its closing banner.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry_form_lib.sh"
resize() { e2e_resize "$1" "$2"; e2e_sync; }
notice() { e2e_screen | tr '\n' ' ' | tr -s ' '; }

# --- entry-form
form_start "$FORMS/new-user.toml"
e2e_keys -l bob
e2e_sync
resize 60 20
e2e_wait_for "make the window larger" || fail "no size notice at 60x20"
notice | grep -qF "at least 80x24 characters; this one is 60x20" ||
  fail "entry-form's notice names the wrong sizes: $(notice)"
notice | grep -qF "or press Esc to cancel." || fail "entry-form's notice names no way out: $(notice)"
# F10 (done), Ctrl-C and Ctrl-K D act on nothing while the form is hidden.
e2e_keys F10 C-c C-k d Enter
e2e_sync
e2e_dead && fail "a key other than Esc ended entry-form under the notice"
e2e_keys Escape
form_wait_exit 1
[ -s "$FORM_OUT" ] && fail "a cancel wrote values: $(cat "$FORM_OUT")"

# The keys dropped before the Esc never reached the form: back at full size
# the form is as it was, and F10 there finishes as usual.
form_end_session
form_start "$FORMS/new-user.toml"
e2e_keys -l bob
# Typed before the window shrinks: keys still unread when the resize comes
# are judged by the new size, under the notice, and dropped.
e2e_sync
resize 60 20
e2e_wait_for "make the window larger" || fail "no size notice at 60x20"
e2e_keys C-u Tab -l x
e2e_sync
resize 80 25
e2e_wait_for "F10: done" || fail "the form did not come back"
expect_row 3 "bob"
form_end_session

# --- bf-appl
rm -rf "$E2E_TMP/work"
mkdir -p "$E2E_TMP/work"
e2e_start "$(cd "$BUILD_DIR" && pwd)/bf-appl"
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_keys -l ab
resize 70 22
e2e_wait_for "make the window larger" || fail "no size notice at 70x22"
notice | grep -qF "at least 80x24 characters; this one is 70x22" ||
  fail "bf-appl's notice names the wrong sizes: $(notice)"
notice | grep -qF "or press Ctrl-K D to end without saving." ||
  fail "bf-appl's notice names no way out: $(notice)"
e2e_keys Escape
e2e_sync
e2e_keys Escape C-c C-k x
e2e_sync
e2e_dead && fail "a key other than Ctrl-K D ended bf-appl under the notice"
e2e_keys C-k D
e2e_wait_exit || fail "Ctrl-K D did not end bf-appl under the notice"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status), expected 0"
[ -e "$E2E_DIR/bf-appl.app" ] && fail "Ctrl-K D under the notice saved the form"
# The banner may have scrolled into the history of the smaller terminal.
e2e_history | grep -F "application ver 2.00" >/dev/null ||
  fail "no closing banner"
echo "ok"
