#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bytes of one key that the terminal sent while the program was busy
# (here ringing the bell for a PgDn refused for the empty Abbreviation) are
# still one key: a Right arrow split after "ESC [" or after the ESC moves
# the cursor; it types no "C" and does not ask to save.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

# first part (hex bytes sent right after PgDn) | the rest, sent once the
# terminal has received the bell, while it still sounds (100 ms)
cases=(
  "1b 5b|43"
  "1b|5b 43"
)
for c in "${cases[@]}"; do
  first=${c%|*} rest=${c#*|}
  form_start
  e2e_wait_for "brackenfly artists application" || fail "no form"
  e2e_sync
  e2e_keys a b Home
  e2e_sync
  [ "$(e2e_cursor)" = "$(cursor_of Alias)" ] || fail "[$c] cursor not at the start of Alias"
  # PgDn (ESC [ 6 ~) and the first part in one write.
  # shellcheck disable=SC2086
  e2e_bell || true
  e2e_keys -H 1b 5b 36 7e $first
  e2e_until 10 e2e_bell || fail "[$c] no bell for the refused PgDn"
  # shellcheck disable=SC2086
  e2e_keys -H $rest
  e2e_sync
  e2e_dead && fail "[$c] the form ended"
  [ "$(field_text Alias)" = ab ] || fail "[$c] Alias shows '$(field_text Alias)'"
  [ -z "$(field_text Abbreviation)" ] || fail "[$c] Abbreviation shows '$(field_text Abbreviation)'"
  e2e_screen | grep -q "Press Esc again" && fail "[$c] a split key asked to save"
  # The refusal put the cursor on the empty required Abbreviation; the
  # Right arrow moved it one on.
  IFS=, read -r x y <<<"$(cursor_of Abbreviation)"
  [ "$(e2e_cursor)" = "$((x + 1)),$y" ] \
    || fail "[$c] the Right arrow did not move the cursor: $(e2e_cursor)"
  e2e_next
done
echo "ok"
