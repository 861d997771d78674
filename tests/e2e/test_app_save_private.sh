#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save over a file made private keeps it private (0600), and a
# terminating signal in the middle of a save leaves no temporary file
# behind and the earlier file as it was.  The slow saves come from a build
# of the form whose file writes each wait first.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
SLOW="$(cd "$BUILD_DIR" && pwd)/tests/bf-slow-save"
earlier="an earlier application"

save() {
  e2e_keys Escape
  e2e_wait_for "Press Esc again to save the application" || fail "no save question"
  e2e_sync
  e2e_keys Escape
}

dir="$E2E_TMP/private"
mkdir -p "$dir"
printf '%s\r' "$earlier" >"$dir/bf-appl.app"
chmod 600 "$dir/bf-appl.app"
e2e_start -d "$dir" "$BIN"
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_sync
save
e2e_wait_exit 10 || fail "the form did not end after the save"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status)"
cmp -s "$dir/bf-appl.app" "$BLANK_PAGE" || fail "the saved file is not the blank page"
[ "$(stat -c %a "$dir/bf-appl.app")" = 600 ] || fail "mode after the save: $(stat -c %a "$dir/bf-appl.app")"
e2e_next

for sig in TERM HUP; do
  dir="$E2E_TMP/slow"
  mkdir -p "$dir"
  printf '%s\r' "$earlier" >"$dir/bf-appl.app"
  e2e_start -d "$dir" env BF_SAVE_DELAY_MS=20000 "$SLOW"
  e2e_wait_for "brackenfly artists application" || fail "$sig: no form"
  e2e_sync
  save
  e2e_until 10 compgen -G "$dir/bf-appl.app.tmp.*" >/dev/null || fail "$sig: no temporary file during the save"
  kill "-$sig" "$(e2e_pid bf-slow-save)" || fail "$sig: program not found"
  e2e_wait_exit 10 || fail "$sig: the program did not end"
  left=$(cd "$dir" && echo bf-appl.app.tmp.*)
  [ "$left" = "bf-appl.app.tmp.*" ] || fail "$sig: left behind: $left"
  [ "$(cat "$dir/bf-appl.app")" = "$earlier"$'\r' ] || fail "$sig: the earlier file changed"
  e2e_next
done
echo "ok"
