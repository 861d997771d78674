#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A typed character that code page 437 lacks is refused with the bell and
# changes nothing: "Łódź" leaves "ód" in the field, the cursor after it.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

form_start
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_sync
e2e_bell || true
e2e_keys -l "ó"
e2e_sync
e2e_bell && fail "the bell rang for a character the form can store"
e2e_keys -l "Ł"
e2e_sync
e2e_bell || fail "no bell for Ł"
e2e_keys -l "dź€"
e2e_sync
[ "$(field_text Alias)" = "ód" ] || fail "Alias shows '$(field_text Alias)'"
[ "$(e2e_cursor)" = "15,4" ] || fail "cursor at $(e2e_cursor)"
echo "ok"
