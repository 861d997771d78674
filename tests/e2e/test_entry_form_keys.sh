#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-form's two key tables through the real program: by default the
# editing keys of readline, dialog and gum (Ctrl-W, Alt-B, Ctrl-A, Ctrl-E,
# Ctrl-K, Ctrl-U; Enter on to the next field and, on the last, done); with
# keys = "wordstar" the engine's own (Enter stays on the last field, Ctrl-K
# D is done).  F1 lists the table in force over the form and gives the form
# back as it was.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

fields='[[field]]
name = "a"
prompt = "First"
width = 20
[[field]]
name = "b"
prompt = "Second"
width = 20
[[field]]
name = "c"
prompt = "Third"
width = 20'
printf '%s\n' "$fields" >"$E2E_TMP/readline.toml"
printf 'keys = "wordstar"\n%s\n' "$fields" >"$E2E_TMP/wordstar.toml"

form_start -o lines "$E2E_TMP/readline.toml"
e2e_keys -l "one two three"
e2e_keys C-w
e2e_wait_for "First   one two" || fail "Ctrl-W did not act"
e2e_keys M-b M-b
e2e_keys -l ">"
# End is just past the last character: a field keeps no trailing blank.
e2e_keys C-e
e2e_keys -l " end"
e2e_wait_for ">one two end" || fail "Ctrl-W, Alt-B or Ctrl-E did not act: $(screen_row 2)"
e2e_keys Enter
e2e_keys -l "abc def"
e2e_keys C-a C-k
e2e_keys -l "xyz"
e2e_wait_for "xyz" || fail "Ctrl-A Ctrl-K did not act"
e2e_keys F1
e2e_wait_for "any key goes back to the form" || fail "F1 shows no keys"
expect_row 25 "No help for this field."
e2e_screen | grep -q "Ctrl-W, Alt-Backspace *delete the word left of the cursor" ||
  fail "the key list lacks Ctrl-W"
e2e_screen | grep -q "Enter *next field; on the last, done" || fail "the key list lacks Enter"
e2e_keys Escape
e2e_wait_for "Second" || fail "the form did not come back after F1"
expect_row 3 ">one two end"
expect_row 4 "xyz"
e2e_keys Enter
e2e_keys -l "keep this"
e2e_keys C-u
e2e_keys -l "last"
e2e_keys Enter
form_wait_exit 0
expect_values <<'EOF2'
>one two end
xyz
last
EOF2

form_start -o lines "$E2E_TMP/wordstar.toml"
e2e_keys -l "abc"
e2e_keys Enter Enter Enter
e2e_keys F1
e2e_wait_for "any key goes back to the form" || fail "F1 shows no keys"
e2e_screen | grep -q "Ctrl-J, Ctrl-K D, Ctrl-K Q, F10 *done" || fail "the key list lacks Ctrl-K D"
e2e_keys Escape
e2e_wait_for "Third" || fail "the form did not come back after F1"
# Enter on the last field stayed there: the program still runs.
[ -s "$FORM_OUT.status" ] && fail "Enter on the last field ended the form"
e2e_keys -l "z"
e2e_keys C-k d
form_wait_exit 0
expect_values <<'EOF2'
abc

z
EOF2
echo "ok"
