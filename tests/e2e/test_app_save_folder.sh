#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The form's folder, in a real terminal:
#  - at start, temporaries an earlier run left (killed during a save) are
#    removed; a younger one, another name and another user's file stay;
#  - with the folder removed, Esc Esc says so and names it; made again
#    under the same path, the next Esc Esc saves there;
#  - a save keeps the file it replaces as bf-appl.app~, byte for byte.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
BF_APPL="$(cd "$BUILD_DIR" && pwd)/bf-appl"

row() { e2e_screen | sed -n "${1}p" | sed 's/^ *//; s/ *$//'; }
# wait_until WHAT CMD...: waits up to 10 s for CMD to succeed.
wait_until() {
  local what=$1
  shift
  e2e_until 10 "$@" || fail "$what"
}
field_is() { [ "$(field_text "$1")" = "$2" ]; }
gone() { [ ! -e "$1" ]; }

dir="$E2E_TMP/work"
mkdir -p "$dir"
stale="$dir/bf-appl.app.tmp.Ab3dEf6hIj9Z"
for f in "$stale" "$dir/bf-appl.app.tmp.short" "$dir/notes"; do
  printf 'left over\r' >"$f"
  touch -d '1 hour ago' "$f"
done
others=""
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  others="$dir/bf-appl.app.tmp.NOBODYSFILE0"
  printf 'not ours\r' >"$others"
  touch -d '1 hour ago' "$others"
  chown nobody "$others"
fi

e2e_start -d "$dir" "$BF_APPL"
e2e_wait_for "brackenfly artists application" || fail "no form"
wait_until "the stale temporary was not removed at start" gone "$stale"
[ -e "$dir/bf-appl.app.tmp.short" ] && [ -e "$dir/notes" ] || fail "another file was removed"
[ -z "$others" ] || [ -e "$others" ] || fail "another user's file was removed"
# Made after the start: a save in flight, of another run, say.
young="$dir/bf-appl.app.tmp.YoungerThan1"
printf 'in flight\r' >"$young"

e2e_keys o n e Tab O Tab
for _ in 1 2 3 4 5 6; do e2e_keys Tab; done
# Tab stores the value: Esc keeps the field being edited as it was.
e2e_keys m e m b e r Tab
cursor_is() { [ "$(e2e_cursor)" = "$(cursor_of "$1")" ]; }
wait_until "the cursor did not reach Previouse Groups" cursor_is PreviousGroups

# The folder goes, with the younger temporary.
rm -rf "$dir"
e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_keys Escape
e2e_wait_for "Cannot save" || fail "no message for the failed save"
[ "$(row 24)" = "Cannot save bf-appl.app in $dir: the folder is gone" ] || fail "row 24: '$(row 24)'"
e2e_sync
e2e_dead && fail "the program ended after a failed save"

# Made again, with an earlier application in it and a temporary younger
# than the program.
mkdir "$dir"
printf 'an earlier application\r' >"$dir/bf-appl.app"
cp "$dir/bf-appl.app" "$E2E_TMP/earlier"
printf 'in flight\r' >"$young"
e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question on retry"
e2e_keys Escape
form_wait_exit || fail "program did not end after the second Esc Esc"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
# Age, a number field the Tabs passed, holds 0.
expected_file "$E2E_TMP/expected" Alias=one Abbreviation=O Age=0 JoinAs=member
cmp "$dir/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from the page"
cmp "$dir/bf-appl.app~" "$E2E_TMP/earlier" || fail "the replaced file was not kept"
[ -e "$young" ] || fail "a temporary younger than the program was removed"
[ "$(ls -A "$dir" | tr '\n' ' ')" = "bf-appl.app bf-appl.app.tmp.YoungerThan1 bf-appl.app~ " ] \
  || fail "files: $(ls -A "$dir")"
echo "ok"
