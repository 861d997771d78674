#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# After the form ends its last screen stays readable: the banner on row 1
# and the send-to message on row 10, with the shell going on below them —
# with an alternate screen (reprinted on the normal one) and without (the
# Linux console, where the screen simply stays).
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"

for term in xterm-256color linux; do
  E2E_TERM=$term e2e_start sh -c "$(printf '%q' "$BIN"); echo AFTER"
  e2e_wait_for "brackenfly artists application" || fail "$term: no form"
  e2e_keys Escape
  e2e_wait_for "Press Esc again" || fail "$term: no save question"
  e2e_keys Escape
  e2e_wait_for AFTER || fail "$term: program did not end"
  screen=$(e2e_screen)
  sed -n 1p <<<"$screen" | grep -q "^brackenfly artists application ver 2.00" \
    || fail "$term: banner not on row 1"
  sed -n 10p <<<"$screen" | grep -q "send your 'bf-appl.app' file to" || fail "$term: no send-to message on row 10"
  row=$(grep -n '^AFTER' <<<"$screen" | cut -d: -f1)
  [ "$row" -ge 11 ] && [ "$row" -le 12 ] || fail "$term: the shell went on at row $row"
  e2e_next
done
echo ok
