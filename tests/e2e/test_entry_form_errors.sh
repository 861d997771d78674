#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-form's ways out other than "done": Esc (status 1, nothing written),
# a value the description's pattern refuses (its message on row 24), --set,
# a signal (128+N), a bad description (status 3, one line naming the place,
# the terminal left untouched), a bad command line (2) and no terminal at
# all (4).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

# Esc: status 1 and nothing on standard output.
form_start "$FORMS/invoice-line.toml"
e2e_keys -l something
e2e_keys Escape
form_wait_exit 1
[ -s "$FORM_OUT" ] && fail "a cancelled form wrote: $(cat "$FORM_OUT")"

# A signal: status 128+N, nothing written, the terminal given back.
form_start -o csv "$FORMS/items.toml"
e2e_keys -l ab1234
pid=$(e2e_pid entry-form) || fail "no entry-form process"
kill -TERM "$pid"
form_wait_exit 143
[ -s "$FORM_OUT" ] && fail "a killed form wrote: $(cat "$FORM_OUT")"
e2e_modes | grep -q "alt=0" || fail "alternate screen left on: $(e2e_modes)"

# The pattern refuses a value: its message on row 24, the cursor kept in
# the field until the value is put right; the help on row 25 after F1.
form_start -o lines "$FORMS/items.toml"
e2e_keys -l a1
e2e_keys Enter
e2e_wait_for "An article number is two letters and four digits: AB-1234." ||
  fail "the refusal is not shown"
expect_row 24 "An article number is two letters and four digits: AB-1234."
[ "$(e2e_cursor | cut -d, -f2)" = 2 ] || fail "the cursor left the refused field: $(e2e_cursor)"
e2e_keys C-a C-k
e2e_keys -l xy0042
e2e_keys Enter
e2e_wait_for "XY-0042" || fail "the value put right is not shown"
e2e_sync
[ -z "$(screen_row 24 | tr -d ' ')" ] || fail "row 24 still shows '$(screen_row 24)'"
e2e_keys F1
e2e_wait_for "No help for this field." || fail "F1 shows nothing on row 25"
expect_row 25 "No help for this field."
# Over the form, the keys; the key that closes them is dropped.
e2e_wait_for "any key goes back to the form" || fail "F1 shows no keys"
e2e_keys Escape
e2e_wait_for "Article number" || fail "the form did not come back after F1"
expect_row 25 "No help for this field."
e2e_keys F10
form_wait_exit 0
# One value a line; $(...) drops the empty ones at the end with the newlines.
expect_values <<'EOF2'
XY-0042
EOF2

# --set gives initial values: the required item is filled by it, so F10
# ends the form at once.
form_start -o json --set "item=Set by a script" --set currency=GBP --set quantity=3 \
  "$FORMS/invoice-line.toml"
expect_row 3 "Set by a script"
e2e_keys F10
form_wait_exit 0
expect_values <<'EOF2'
{"item":"Set by a script","quantity":"3","unit_price":"","currency":"GBP","vat":"20.0"}
EOF2

# A bad description: status 3, one line FILE:LINE:COL on stderr, and the
# terminal exactly as it was: nothing drawn, no mode changed.
cat >"$E2E_TMP/bad.toml" <<'EOF2'
title = "Bad"
[[field]]
name = "a"
promt = "A"
width = 3
EOF2
form_end_session
e2e_start sh -c 'before=$(stty -g); echo "text before"; "$0" "$1" 2>"$1.err"; status=$?;
  [ "$(stty -g)" = "$before" ] && echo "modes kept"; echo "status=$status"' "$FORM" "$E2E_TMP/bad.toml"
e2e_wait_for "status=" || fail "entry-form did not end on a bad description"
# The whole terminal, its history included.
lines=$(e2e_history | grep . | tr '\n' '|')
[ "$lines" = "text before|modes kept|status=3|" ] ||
  fail "the bad description drew on the terminal or changed its modes: $lines"
e2e_modes | grep -q "alt=0" || fail "alternate screen left on: $(e2e_modes)"
want="entry-form: $E2E_TMP/bad.toml:4:1: unknown key 'promt' (the nearest known key is 'prompt')"
[ "$(cat "$E2E_TMP/bad.toml.err")" = "$want" ] || fail "message: $(cat "$E2E_TMP/bad.toml.err")"

# A bad command line: status 2, one line; no controlling terminal: status 4,
# one line.  Neither needs the pane.
status=0
"$FORM" --output yaml "$FORMS/items.toml" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
[ "$status" = 2 ] || fail "bad --output: status $status"
[ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "bad --output: $(cat "$E2E_TMP/err")"
status=0
"$FORM" --set nosuch=1 "$FORMS/items.toml" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
[ "$status" = 2 ] || fail "--set of an unknown field: status $status"
status=0
setsid -w "$FORM" "$FORMS/items.toml" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
[ "$status" = 4 ] || fail "no terminal: status $status"
[ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "no terminal: $(cat "$E2E_TMP/err")"
[ -s "$E2E_TMP/out" ] && fail "no terminal: wrote to stdout"
echo PASS
