# SPDX-License-Identifier: MIT
# Helpers for the entry-form sessions; source after lib.sh.

FORM="$BUILD_DIR/entry-form"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
FORMS="$SOURCE_DIR/examples/forms"
FORM_OUT="$E2E_TMP/values"

# form_start ARG...: runs entry-form the way a script does, its standard
# output captured by $(...) while the screen is on the terminal; the
# captured text goes to $FORM_OUT and the pane shows status=N at the end.
# Waits for the status row.
form_start() {
  [ -x "$FORM" ] || fail "$FORM is not built"
  rm -f "$FORM_OUT"
  form_end_session
  rm -f "$FORM_OUT.status"
  e2e_start env "FORM_OUT=$FORM_OUT" sh -c \
    'values=$("$0" "$@"); status=$?; printf "%s" "$values" >"$FORM_OUT"; echo "status=$status";
     echo "$status" >"$FORM_OUT.status"' \
    "$FORM" "$@"
  e2e_wait_for "F10: done" || fail "the entry screen did not appear"
}

# form_end_session: the session before goes, so a test can start another.
form_end_session() { e2e_end; }

# form_wait_exit STATUS: the program has ended with STATUS.
# The status comes from a file: where the shell's "status=N" line lands on
# the screen depends on where the terminal put the cursor back.
form_wait_exit() {
  local i status=
  for ((i = 0; i < 100; i++)); do
    [ -s "$FORM_OUT.status" ] && break
    sleep 0.05
  done
  [ -s "$FORM_OUT.status" ] || fail "entry-form did not end"
  status=$(cat "$FORM_OUT.status")
  [ "$status" = "$1" ] || fail "exit status '$status', expected $1"
}

# expect_values: what $(...) captured equals standard input (whose last
# newline $(...) drops, as it drops the program's).
expect_values() {
  local want got
  want=$(cat)
  got=$(cat "$FORM_OUT")
  if [ "$got" != "$want" ]; then
    diff <(printf '%s\n' "$want" | cat -A) <(printf '%s\n' "$got" | cat -A) >&2 || true
    fail "captured values differ (- expected, + captured)"
  fi
}

screen_row() { e2e_screen | sed -n "${1}p"; }
expect_row() {
  screen_row "$1" | grep -qF -- "$2" || fail "row $1 should contain '$2', is '$(screen_row "$1")'"
}
