#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# While the size notice hides the form no key acts on it: Esc, Esc there
# writes nothing and an earlier bf-appl.app stays byte for byte; characters
# typed meanwhile ring the bell and are absent once the form is back, which
# returns as it was.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
resize() { e2e_resize "$1" "$2"; e2e_sync; }

mkdir -p "$E2E_TMP/work"
printf 'an earlier application\r\n\x1a' >"$E2E_TMP/work/bf-appl.app"
cp "$E2E_TMP/work/bf-appl.app" "$E2E_TMP/earlier"

form_start
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_keys -l ab
e2e_sync
before=$(e2e_screen)
cursor_before=$(e2e_cursor)
e2e_bell || true

resize 60 20
e2e_wait_for "Please make the window larger" || fail "no size notice at 60x20"
e2e_keys Escape
e2e_sync
e2e_keys Escape
e2e_sync
e2e_dead && fail "the program ended on Esc, Esc under the notice"
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/earlier" || fail "the earlier file changed"
e2e_keys -l xy
e2e_sync
e2e_bell || fail "no bell for keys dropped under the notice"

resize 80 25
e2e_wait_for "brackenfly artists application" || fail "form not back at 80x25"
e2e_sync
[ "$(e2e_screen)" = "$before" ] || fail "the form came back changed"
[ "$(e2e_cursor)" = "$cursor_before" ] || fail "cursor at $(e2e_cursor), was $cursor_before"
[ "$(field_text Alias)" = ab ] || fail "Alias shows '$(field_text Alias)'"
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/earlier" || fail "the earlier file changed"
echo "ok"
