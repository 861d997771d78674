#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A typed character that code page 437 lacks is refused with the bell and
# changes nothing: "Łódź" leaves "ód" in the field, the cursor after it.
E2E_LEGACY_TMUX=1  # moves onto the pty terminal next
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

form_start
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_settle
bell_rang || true
e2e_keys -l "ó"
e2e_settle
bell_rang && fail "the bell rang for a character the form can store"
e2e_keys -l "Ł"
e2e_settle
bell_rang || fail "no bell for Ł"
e2e_keys -l "dź€"
e2e_settle
[ "$(field_text Alias)" = "ód" ] || fail "Alias shows '$(field_text Alias)'"
[ "$(e2e_cursor)" = "15,4" ] || fail "cursor at $(e2e_cursor)"
echo "ok"
