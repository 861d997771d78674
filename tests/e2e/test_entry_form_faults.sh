#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-form where a script trusting it used to go wrong, or a user was
# trapped, through the real program in a terminal.  Each case says what
# happened before (was:) and checks what happens now.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

cat >"$E2E_TMP/contact.toml" <<'EOF2'
[[field]]
name = "note"
width = 10
[[field]]
name = "email"
width = 20
validate = '[^@ ]+@[^@ ]+'
message = "An e-mail address has an @."
[[field]]
name = "code"
picture = "99"
EOF2

# pane_run SCRIPT ARG...: runs the bash SCRIPT in the pane ($0 is the
# program, the ARGs follow), its status to $FORM_OUT.status.
pane_run() {
  local script=$1
  shift
  form_end_session
  rm -f "$FORM_OUT" "$FORM_OUT.status"
  e2e_start env "FORM_OUT=$FORM_OUT" bash -c "( $script"$'\n'') ; echo $? >"$FORM_OUT.status"' "$FORM" "$@"
}

# Fault: a field the user never went to was not checked.  Was: --set
# email=nonsense, an edit elsewhere and F10 wrote email=nonsense.
form_start --set email=nonsense "$E2E_TMP/contact.toml"
e2e_keys -l hello
e2e_keys F10
e2e_wait_for "An e-mail address has an @." || fail "done did not check the unvisited field"
# The cursor goes to the e-mail field (row 4, 3 counted from 0).
for ((i = 0; i < 100; i++)); do [ "$(e2e_cursor | cut -d, -f2)" = 3 ] && break; sleep 0.05; done
[ "$(e2e_cursor | cut -d, -f2)" = 3 ] || fail "the cursor is not on the e-mail field: $(e2e_cursor)"
e2e_keys C-k
e2e_keys -l a@b.c
e2e_keys F10
form_wait_exit 0
expect_values < <(printf 'hello\na@b.c\n')
# And a --set value its picture cannot hold never reaches the screen.
status=0
"$FORM" --set code=4x "$E2E_TMP/contact.toml" </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
[ "$status" = 2 ] || fail "--set code=4x: status $status"
[ "$(cat "$E2E_TMP/err")" = "entry-form: --set code: position 2 of the picture 99 does not take 'x'" ] ||
  fail "--set code=4x: $(cat "$E2E_TMP/err")"

# Fault: --records trapped the user on a fresh record and Esc lost every
# record.  Was: PgDn after a record, then F10 refused (required field
# blank) and Esc ended with status 1, nothing written.
form_start --records -o csv "$FORMS/items.toml"
expect_row 25 "F8: delete"
e2e_keys -l ab1234
e2e_keys PageDown
e2e_wait_for "Record 2 of 2" || fail "PgDn did not open a second record"
e2e_keys Escape
e2e_wait_for "Discard 1 record? (y/n)" || fail "Esc did not ask before discarding"
expect_row 24 "Discard 1 record? (y/n)"
e2e_keys n
e2e_keys F10
form_wait_exit 0
expect_values < <(printf 'sku,name,count,price\r\nAB-1234,,,\r\n')
form_start --records -o csv "$FORMS/items.toml"
e2e_keys -l ab1234
e2e_keys PageDown
e2e_wait_for "Record 2 of 2" || fail "PgDn did not open a second record"
e2e_keys Escape
e2e_wait_for "Discard 1 record? (y/n)" || fail "Esc did not ask before discarding"
e2e_keys y
form_wait_exit 1
[ -s "$FORM_OUT" ] && fail "a discarded record was written: $(cat "$FORM_OUT")"

# Fault: a masked value was trimmed.  Was: "  pass word  " came out as
# "pass word".
cat >"$E2E_TMP/secret.toml" <<'EOF2'
[[field]]
name = "password"
width = 20
masked = true
EOF2
form_start "$E2E_TMP/secret.toml"
e2e_keys -l "  pass word  "
e2e_keys F10
form_wait_exit 0
expect_values <<<"  pass word"

# Fault: a field named like the shell's own variable clobbered it under
# -o shell.  Was: PATH='...' written, and the script's next command failed.
cat >"$E2E_TMP/path.toml" <<'EOF2'
[[field]]
name = "PATH"
width = 20
EOF2
status=0
"$FORM" -o shell "$E2E_TMP/path.toml" </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
[ "$status" = 2 ] || fail "a field called PATH under -o shell: status $status"
[ "$(wc -l <"$E2E_TMP/err")" = 1 ] && grep -q "^entry-form: field 'PATH'.*--prefix" "$E2E_TMP/err" ||
  fail "a field called PATH: $(cat "$E2E_TMP/err")"
form_start -o shell --prefix form_ "$E2E_TMP/path.toml"
e2e_keys -l /opt/bin
e2e_keys F10
form_wait_exit 0
expect_values <<<"form_PATH='/opt/bin'"

# Fault: filling a field moved on by itself, so a Tab after it skipped a
# field.  Was: "ab1234" then Tab landed on "In stock".
form_start -o json "$FORMS/items.toml"
e2e_keys -l ab1234
e2e_keys Tab
e2e_keys -l Pen
e2e_keys F10
form_wait_exit 0
expect_values <<<'{"sku":"AB-1234","name":"Pen","count":"","price":""}'

# Fault: a reader that had gone away ended the program with SIGPIPE
# (status 141) and no word.  Now status 1 and a message, on both ways out.
# The reader closes its end and only then says so, and F10 waits for that:
# a reader that merely exits soon (| true) may still be there when the
# values are written, and then the write succeeds.
for redirect in "" "--output-fd 3 3>&1"; do
  rm -f "$FORM_OUT.closed"
  pane_run '"$0" --set name=Pen --set sku=AB-1234 '"$redirect"' "$1" 2>"$FORM_OUT.err" |
    { exec 0<&-; : >"$FORM_OUT.closed"; }
    exit "${PIPESTATUS[0]}"' "$FORMS/items.toml"
  e2e_wait_for "F10: done" || fail "the form did not appear ($redirect)"
  for ((i = 0; i < 200; i++)); do [ -e "$FORM_OUT.closed" ] && break; sleep 0.05; done
  [ -e "$FORM_OUT.closed" ] || fail "the reader did not close its end ($redirect)"
  e2e_keys F10
  form_wait_exit 1
  grep -q "^entry-form: cannot write the values: Broken pipe$" "$FORM_OUT.err" ||
    fail "no message for the reader gone ($redirect): $(cat "$FORM_OUT.err")"
done

# Fault: the description could crash the program (a directory), grow
# without end (/dev/zero) or block for ever (a FIFO with no writer).  Now
# each is one line and status 3, at once.
mkfifo "$E2E_TMP/fifo"
head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' '#' >"$E2E_TMP/big.toml"
for file in "$E2E_TMP" /dev/zero "$E2E_TMP/fifo" "$E2E_TMP/big.toml" "$E2E_TMP/none.toml"; do
  status=0
  timeout 5 "$FORM" "$file" </dev/null >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  [ "$status" = 3 ] || fail "$file: status $status"
  [ "$(wc -l <"$E2E_TMP/err")" = 1 ] && grep -q "^entry-form: $file: " "$E2E_TMP/err" ||
    fail "$file: $(cat "$E2E_TMP/err")"
done

# Fault: every call left its 25-row screen on the normal screen, and in
# the scrollback.  Now the terminal shows what it showed before.
pane_run 'echo before; values=$("$0" --set name=Pen --set sku=AB-1234 "$1") || exit; echo after' \
  "$FORMS/items.toml"
e2e_wait_for "F10: done" || fail "the form did not appear"
e2e_keys F10
form_wait_exit 0
lines=$(e2e_history | grep . | tr '\n' '|')
[ "$lines" = "before|after|" ] || fail "the form left something behind: $lines"

# Values in without the command line: --values-from standard input, and
# the description from standard input, the screen staying on the terminal.
pane_run 'printf "name=Ink, blue\nsku=CD-5678\n" | "$0" -o csv --values-from - "$1" >"$FORM_OUT"' \
  "$FORMS/items.toml"
e2e_wait_for "Ink, blue" || fail "--values-from - gave no value"
e2e_keys F10
form_wait_exit 0
expect_values < <(printf 'sku,name,count,price\r\nCD-5678,"Ink, blue",,\r\n')
pane_run '"$0" - >"$FORM_OUT" <<"EOF"
title = "From a here-document"
[[field]]
name = "a"
width = 5
EOF'
e2e_wait_for "From a here-document" || fail "the description from standard input was not shown"
e2e_keys -l xy
e2e_keys F10
form_wait_exit 0
expect_values <<<"xy"

# -o nul: one name=value a NUL, so a value may hold a newline.
pane_run '"$0" -o nul --set sku=AB-1234 "$1" >"$FORM_OUT"' "$FORMS/items.toml"
e2e_wait_for "F10: done" || fail "the form did not appear"
e2e_keys F10
form_wait_exit 0
cmp -s "$FORM_OUT" <(printf 'sku=AB-1234\0name=\0count=\0price=\0') ||
  fail "-o nul: $(od -c "$FORM_OUT")"
echo PASS
