# SPDX-License-Identifier: MIT
# Helpers for the entry-showcase sessions; source after lib.sh.

SHOWCASE="$BUILD_DIR/entry-showcase"
SHOWCASE_PROMPTS='Price|Quantity|Amount|Fee|Code|Phone|Password|Member ID|Internal|Agree|Flag'
SHOWCASE_PROMPTS+='|Time|Notes|Even|Initials|Required'

# showcase_start [ARG...]: runs the program and waits for its last field.
# A shell around it prints its exit status when it ends: tmux may report the
# pane dead a long while before it has collected the status.
showcase_start() {
  [ -x "$SHOWCASE" ] || fail "$SHOWCASE is not built"
  e2e_start sh -c '"$0" "$@"; echo "status=$?"' "$SHOWCASE" "$@"
  e2e_wait_for "Required" || fail "the showcase screen did not appear"
  e2e_sync
}

# screen_row N: row N (1-based) of the pane as it is now.
screen_row() { e2e_screen | sed -n "${1}p"; }

# expect_row N TEXT: row N contains TEXT.
expect_row() {
  screen_row "$1" | grep -qF -- "$2" || fail "row $1 should contain '$2', is '$(screen_row "$1")'"
}

# expect_row_blank N: row N holds nothing but spaces.
expect_row_blank() {
  [ -z "$(screen_row "$1" | tr -d ' ')" ] || fail "row $1 should be blank, is '$(screen_row "$1")'"
}

# expect_cursor COL ROW: the cursor is there (1-based).
expect_cursor() {
  local want="$(($1 - 1)),$(($2 - 1))"
  [ "$(e2e_cursor)" = "$want" ] ||
    fail "cursor should be at column $1 row $2, is at $(e2e_cursor) (0-based)"
}

# showcase_wait_exit: the program has ended with status 0.
showcase_wait_exit() {
  e2e_wait_for "status=" || fail "the showcase did not end"
  local status
  status=$(e2e_screen | sed -n 's/^status=//p')
  [ "$status" = 0 ] || fail "exit status '$status'"
}

# showcase_output: the lines the program printed after giving the terminal
# back, wherever they landed in the pane or its history.
showcase_output() {
  e2e_history |
    grep -oE "($SHOWCASE_PROMPTS)=\[.*\]\$|exit=[0-9]+\$" || true
}

# expect_output: the printed lines equal standard input.
expect_output() {
  local want got
  want=$(cat)
  got=$(showcase_output)
  if [ "$got" != "$want" ]; then
    diff <(echo "$want") <(echo "$got") >&2 || true
    fail "printed values differ (- expected, + printed)"
  fi
}
