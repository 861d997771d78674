#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A date field: a value that is no real day, typed and left, shows itself
# and the layout on row 24 and the cursor stays in the field; put right,
# done writes the date as the field shows it.  A start value that is no
# date, or outside the bounds, is status 2 with one line naming the field.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

cat >"$E2E_TMP/dates.toml" <<'EOF2'
title = "Dates"
[[field]]
name = "born"
prompt = "Born"
date = "DD/MM/YYYY"
min = "01/01/1900"
[[field]]
name = "due"
prompt = "Due"
date = "YYYY-MM-DD"
EOF2

# The field starts at column 8 of row 3 (0-based: 7,2).
form_start -o json "$E2E_TMP/dates.toml"
e2e_keys -l 31131999
e2e_wait_for "31/13/1999" || fail "the picture's slashes did not come in"
e2e_keys Enter
e2e_wait_row 24 "31/13/1999 is not a date (DD/MM/YYYY)" || fail "no refusal on row 24"
e2e_sync
case $(e2e_cursor) in *,2) ;; *) fail "the cursor left the date's row for $(e2e_cursor)" ;; esac
# A bound: named in the field's own layout.
e2e_keys -l 31121899
e2e_keys Enter
e2e_wait_row 24 "31/12/1899 is before 01/01/1900, the earliest date allowed" ||
  fail "no refusal for a date before the bound"
# The leap day of a year divisible by 400 is a date; on to the next field,
# the message gone.
e2e_keys -l 29022000
e2e_keys Enter
e2e_wait_gone "is before" || fail "the refusal stayed"
e2e_wait_cursor 7,3 || fail "a real date did not move the cursor on"
e2e_keys -l 19000229
e2e_keys F10
e2e_wait_row 24 "1900-02-29 is not a date (YYYY-MM-DD)" || fail "done took 29 February 1900"
e2e_keys -l 20240229
e2e_keys F10
form_wait_exit 0
expect_values <<'EOF2'
{"born":"29/02/2000","due":"2024-02-29"}
EOF2

# Start values are checked before the screen is touched.
for set in "born=31/13/1999" "born=31/12/1899" "due=1999-12-31x"; do
  status=0
  "$FORM" --set "$set" "$E2E_TMP/dates.toml" </dev/null >/dev/null 2>"$E2E_TMP/err" || status=$?
  [ "$status" = 2 ] || fail "--set $set gave status $status, not 2"
  [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "--set $set: not one line: $(cat "$E2E_TMP/err")"
  grep -q "^entry-form: --set ${set%%=*}: " "$E2E_TMP/err" || fail "--set $set: $(cat "$E2E_TMP/err")"
done
echo PASS
