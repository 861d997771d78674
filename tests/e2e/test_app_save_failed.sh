#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save that cannot be written, in a real terminal: the directory and the
# reason are shown on rows 24 and 25, the program goes on with every page as
# it was, and Esc Esc saves once the cause is gone.  Two causes: a directory standing where the
# file should go, and (when the test can run the form as an unprivileged
# user) a directory without write permission.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

BF_APPL="$(cd "$BUILD_DIR" && pwd)/bf-appl"

row() { e2e_screen | sed -n "${1}p" | sed 's/^ *//; s/ *$//'; }

# save_refused DIRECTORY REASON: Esc Esc names DIRECTORY and REASON and
# leaves the program running.
save_refused() {
  e2e_keys Escape
  e2e_wait_for "Press Esc again to save the application" || fail "no save question"
  e2e_sync
  e2e_keys Escape
  e2e_wait_for "Cannot save" || fail "no message for the failed save"
  [ "$(row 24)" = "Cannot save bf-appl.app in $1: $2" ] || fail "row 24: '$(row 24)'"
  [ "$(row 25)" = "fix the cause and press Esc, Esc to save again" ] || fail "row 25: '$(row 25)'"
  e2e_sync
  e2e_dead && fail "the program ended after a failed save"
  return 0
}

# fill_two_pages: page 1 "one"/"O"/"member", page 2 "two"/"T"/"second",
# ending on page 2 at Join as.
fill_two_pages() {
  e2e_wait_for "brackenfly artists application" || fail "no title"
  e2e_sync
  e2e_keys o n e Tab O Tab
  for _ in 1 2 3 4 5 6; do e2e_keys Tab; done
  e2e_keys m e m b e r PageDown
  e2e_sync
  e2e_keys s e c o n d C-PageUp
  e2e_sync
  e2e_keys t w o Tab T Tab
  e2e_sync
  e2e_keys C-PageDown
  e2e_sync
}

expect_page() {  # ALIAS ABBREVIATION JOINAS
  [ "$(field_text Alias)" = "$1" ] || fail "Alias shows '$(field_text Alias)', not '$1'"
  [ "$(field_text Abbreviation)" = "$2" ] || fail "Abbreviation shows '$(field_text Abbreviation)'"
  [ "$(field_text JoinAs)" = "$3" ] || fail "Join as shows '$(field_text JoinAs)'"
}

# A directory named bf-appl.app.
form_start
mkdir "$E2E_DIR/bf-appl.app"
fill_two_pages
save_refused "$(cd "$E2E_DIR" && pwd -P)" "Is a directory"
[ -z "$(ls -A "$E2E_DIR/bf-appl.app")" ] || fail "something was written into the directory"
[ "$(ls -A "$E2E_DIR")" = bf-appl.app ] || fail "a temporary file was left: $(ls -A "$E2E_DIR")"
# Both pages are intact; the form still takes keys.
expect_page two T second
e2e_keys PageUp
e2e_sync
expect_page one O member
e2e_keys PageDown
e2e_sync
expect_page two T second
rmdir "$E2E_DIR/bf-appl.app"
e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question on retry"
e2e_sync
e2e_keys Escape
form_wait_exit || fail "program did not end after the second Esc Esc"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=two Abbreviation=T JoinAs=second
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from page 2"

# A directory the user may not write to.  As root every directory is
# writable, so the form then runs as "nobody" where that is possible.
e2e_next
chmod 755 "$E2E_TMP"
mkdir -m 555 "$E2E_TMP/ro"
runner=()
if [ "$(id -u)" = 0 ]; then
  if ! su nobody -s /bin/sh -c "test -x '$BF_APPL' && cd '$E2E_TMP/ro'" 2>/dev/null; then
    echo "ok (read-only directory case skipped: the form cannot run as nobody here)"
    exit 0
  fi
  runner=(su nobody -s /bin/sh -c 'exec "$0"')
fi
e2e_start -d "$E2E_TMP/ro" "${runner[@]}" "$BF_APPL"
fill_two_pages
save_refused "$(cd "$E2E_TMP/ro" && pwd -P)" "Permission denied"
[ -z "$(ls -A "$E2E_TMP/ro")" ] || fail "files appeared in the read-only directory"
expect_page two T second
e2e_keys PageUp
e2e_sync
expect_page one O member
e2e_keys C-j
form_wait_exit || fail "Ctrl-Enter did not end the program"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
echo "ok"
