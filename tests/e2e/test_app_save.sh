#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The form in a real terminal: start-up screen, Esc and another key back to
# the form, Esc Esc writes "bf-appl.app", the program ends with code 0 and
# its banner stays readable in the terminal.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
BLANK="$SOURCE_DIR/tests/app/fixtures/blank-page.expected"

# Screen rows 3 to 18 as the template shows them with blank fields: lines 3
# to 18 of the blank application file, code page 437 shown as Unicode.
expected_row() {
  python3 - "$BLANK" "$1" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')
print(lines[int(sys.argv[2]) - 1].decode('cp437').rstrip())
PY
}
row() { e2e_screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }

e2e_start "$(cd "$BUILD_DIR" && pwd)/bf-appl"
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync
[ "$(row 1)" = "$(printf '%25s' '')brackenfly artists application" ] || fail "title row: '$(row 1)'"
for r in $(seq 3 18); do
  [ "$(row "$r")" = "$(expected_row "$r")" ] || fail "row $r: '$(row "$r")'"
done
# The title is in dark grey (bright black, as an aixterm or a 256-colour code).
[ "$(e2e_look 1 27 | cut -d' ' -f1)" = 8 ] || fail "title not in dark grey: $(e2e_look 1 27)"

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_screen | grep -qF "send your 'bf-appl.app' file to apply@bfly.example or 9:999/999" \
  || fail "no send-to message"
e2e_keys x
e2e_sync
e2e_dead && fail "program ended after Esc and another key"
[ -e "$E2E_DIR/bf-appl.app" ] && fail "file written without a second Esc"
e2e_screen | grep -qF "Press Esc again to save the application" || fail "messages cleared"

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
e2e_wait_exit || fail "program did not end after Esc Esc"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status)"
cmp "$E2E_DIR/bf-appl.app" "$BLANK" || fail "file differs from the blank page"

# The last screen stays in the terminal after the program has ended.
last_screen=$(e2e_history)
grep -qxF "brackenfly artists application ver 2.00" <<<"$last_screen" || fail "banner gone"
grep -qF "send your 'bf-appl.app' file to apply@bfly.example or 9:999/999" <<<"$last_screen" \
  || fail "send-to message gone"
echo "ok"
