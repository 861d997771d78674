#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A storm of resizes (a window dragged through sizes, the size notice's and
# 24 rows' among them) ends with the form right at the final size: the
# title at the top left, the typed text, the cursor in its field; and the
# form goes on taking keys.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
TITLE="brackenfly artists application"
alias_text() { e2e_screen | sed -n 5p | cut -c 14-33 | sed 's/[[:space:]]*$//'; }
form_right() {
  [ "$(e2e_screen | sed -n 1p | cut -c 26-55)" = "$TITLE" ] && [ "$(alias_text)" = "$1" ] &&
    [ "$(e2e_cursor)" = "$2" ] && ! e2e_shows "make the window larger"
}

e2e_start "$BIN"
e2e_wait_for "$TITLE" || fail "no form"
e2e_keys a b c
e2e_until 10 form_right abc 16,4 || fail "typed text not shown"

# 300 resizes, one after the other as fast as they can be made.
for ((i = 0; i < 300; i++)); do
  e2e_resize $((70 + i * 7 % 51)) $((23 + i % 11))
done
e2e_resize 100 30
e2e_until 10 form_right abc 16,4 || fail "the form is not right after the storm"
[ -z "$(e2e_screen | sed -n '27,30p' | tr -d ' \n')" ] || fail "rows below the status line not blank"

e2e_keys d
e2e_until 10 form_right abcd 17,4 || fail "typing broken after the storm"
e2e_keys Tab Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
e2e_wait_exit 15 || fail "program did not end"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status)"
grep -q "abcd" "$E2E_DIR/bf-appl.app" || fail "typed value not saved"
echo "ok"
