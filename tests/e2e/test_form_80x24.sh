#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On an 80x24 terminal the form shows whole, one of its empty rows left out:
# no size notice, the fields where they are at 80x25, the save question on
# the last two rows; the whole form filled and saved there gives the same
# file as at 80x25.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
SAVE_QUESTION="Press Esc again to save the application"
row() { e2e_screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }

# fill SIZE: fills every field at that terminal size and saves; the file
# goes to $E2E_TMP/SIZE.app.
fill() {
  form_start -s "$1" -d "$E2E_TMP/$1"
  e2e_wait_for "brackenfly artists application" || fail "no form at $1"
  e2e_screen | grep -qF "make the window larger" && fail "size notice at $1"
  e2e_sync
  local value
  for value in Zorro ZG "John Smith" 7 Bavaria Munich "12 Elm Road" z@example.org painter \
      "The Flies" 3 5 Picasso cubism; do
    e2e_keys -l "$value"
    e2e_keys Tab
    e2e_sync
  done
  [ "$(e2e_cursor)" = "$(cursor_of Alias)" ] || fail "at $1 the cursor is at $(e2e_cursor)"
  e2e_keys Escape
  e2e_wait_for "$SAVE_QUESTION" || fail "no save question at $1"
  local rows=${1#*x}
  row "$rows" | grep -qF "$SAVE_QUESTION" || fail "at $1 the question is not on the last row"
  row $((rows - 1)) | grep -qF "send your 'bf-appl.app' file" || fail "at $1 no send-to message"
  e2e_screen | head -n 18 >"$E2E_TMP/$1.top"
  e2e_sync
  e2e_keys Escape
  form_wait_exit || fail "program did not end at $1"
  [ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS at $1"
  cp "$E2E_TMP/$1/bf-appl.app" "$E2E_TMP/$1.app"
}

fill 80x25
fill 80x24
cmp "$E2E_TMP/80x25.top" "$E2E_TMP/80x24.top" || fail "rows 1-18 differ at 80x24"
cmp "$E2E_TMP/80x25.app" "$E2E_TMP/80x24.app" || fail "the file saved at 80x24 differs"
echo "ok"
