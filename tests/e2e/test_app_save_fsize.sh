#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A file-size limit (prlimit --fsize) too small for the file, in a real
# terminal: the save fails like a full disk, with "File too large", the
# program and its pages stay, the earlier file is untouched and no
# temporary is left; with the limit lifted, Esc Esc saves and keeps the
# earlier file as bf-appl.app~.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
BF_APPL="$(cd "$BUILD_DIR" && pwd)/bf-appl"

row() { e2e_screen | sed -n "${1}p" | sed 's/^ *//; s/ *$//'; }
# wait_field NAME TEXT: waits up to 10 s for field NAME to show TEXT.
field_is() { [ "$(field_text "$1")" = "$2" ]; }
wait_field() { e2e_until 10 field_is "$1" "$2" || fail "$1 shows '$(field_text "$1")', not '$2'"; }

dir="$E2E_TMP/work"
mkdir -p "$dir"
printf 'an earlier application\r' >"$dir/bf-appl.app"
cp "$dir/bf-appl.app" "$E2E_TMP/earlier"
# The file is 1290 bytes; the limit lets 1024 through (the soft limit only,
# so it can be lifted later).
e2e_start -d "$dir" prlimit --fsize=1024:unlimited "$BF_APPL"
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_keys o n e Tab O Tab
for _ in 1 2 3 4 5 6; do e2e_keys Tab; done
e2e_keys m e m b e r
wait_field JoinAs member
e2e_keys PageDown
wait_field JoinAs ""
# Page 2 opens at Join as.
e2e_keys s e c o n d C-PageUp
wait_field JoinAs second
e2e_keys t w o Tab T Tab
wait_field Abbreviation T

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_keys Escape
e2e_wait_for "Cannot save" || fail "no message for the failed save"
[ "$(row 24)" = "Cannot save bf-appl.app in $(cd "$dir" && pwd -P): File too large" ] \
  || fail "row 24: '$(row 24)'"
[ "$(row 25)" = "fix the cause and press Esc, Esc to save again" ] || fail "row 25: '$(row 25)'"
e2e_sync
e2e_dead && fail "the program ended: status $(e2e_status)"
cmp -s "$dir/bf-appl.app" "$E2E_TMP/earlier" || fail "the earlier file changed"
[ "$(ls -A "$dir")" = bf-appl.app ] || fail "files left: $(ls -A "$dir")"

# The pages are still there: back to page 1 and forward again.
e2e_keys PageUp
wait_field Alias one
wait_field JoinAs member
e2e_keys PageDown
wait_field Alias two
wait_field JoinAs second

pid=$(e2e_pid bf-appl) || fail "bf-appl not found"
prlimit --pid "$pid" --fsize=unlimited
e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question on retry"
e2e_keys Escape
form_wait_exit || fail "program did not end after the second Esc Esc"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=two Abbreviation=T JoinAs=second
cmp "$dir/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from page 2"
cmp "$dir/bf-appl.app~" "$E2E_TMP/earlier" || fail "the earlier file was not kept"
[ "$(ls -A "$dir" | tr '\n' ' ')" = "bf-appl.app bf-appl.app~ " ] || fail "files: $(ls -A "$dir")"
echo "ok"
