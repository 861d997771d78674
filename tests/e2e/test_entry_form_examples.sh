#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-form on each example description: filled in and finished, with the
# values captured by $(...) while the screen is on the terminal, in the
# format each example is meant for; and the values sent to --output-fd.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

# A new user, as shell assignments.  A full field stays where it is (no
# auto_advance): Enter moves on after every value.
form_start -o shell "$FORMS/new-user.toml"
expect_row 1 "New user"
e2e_keys -l jdoe
e2e_keys Enter
e2e_keys -l "Jane O'Doe"
e2e_keys Enter
e2e_keys -l jane@example.org
e2e_keys Enter
e2e_keys -l 'pa$$ "w\rd'
e2e_keys Enter
e2e_wait_for "Login shell" || fail "no shell field"
e2e_keys Enter
e2e_keys -l y
e2e_keys F10
form_wait_exit 0
expect_values <<'EOF2'
login='jdoe'
full_name='Jane O'\''Doe'
email='jane@example.org'
password='pa$$ "w\rd'
shell='/bin/bash'
admin='Y'
EOF2
# And what a script gets from eval.
( eval "$(cat "$FORM_OUT")"; [ "$password" = 'pa$$ "w\rd' ] && [ "$full_name" = "Jane O'Doe" ] ) ||
  fail "eval of the shell output does not give the values back"

# An invoice line, as JSON: a calculator-style quantity and a calculator-style
# price with a floating currency; numbers stay strings as shown.
form_start -o json "$FORMS/invoice-line.toml"
e2e_keys -l "Pencils, HB"
e2e_keys Enter
e2e_keys -l 12
e2e_keys Enter
e2e_keys -l 150
e2e_keys Enter
e2e_keys -l eur
e2e_wait_for "EUR" || fail "the currency is not upper-cased"
e2e_keys F10
form_wait_exit 0
expect_values <<'EOF2'
{"item":"Pencils, HB","quantity":"12","unit_price":"$1.50","currency":"EUR","vat":"20.0"}
EOF2

# Three stock items to CSV, one record each: PgDn for the next, PgUp back.
form_start --records -o csv "$FORMS/items.toml"
expect_row 25 "Record 1 of 1"
e2e_keys -l ab1234
e2e_keys Enter
e2e_keys -l "Pen, blue"
e2e_keys Enter
e2e_keys -l 12
e2e_keys Enter
e2e_keys -l 150
e2e_wait_for "1.50" || fail "price of record 1"
e2e_keys NPage
e2e_wait_for "Record 2 of 2" || fail "PgDn did not start record 2"
e2e_keys -l cd5678
e2e_keys Enter
e2e_keys -l 'Ink "black"'
e2e_keys Enter
e2e_keys -l 5
e2e_keys Enter
e2e_keys -l 2599
e2e_wait_for "25.99" || fail "price of record 2"
e2e_keys NPage
e2e_wait_for "Record 3 of 3" || fail "PgDn did not start record 3"
e2e_keys -l ef9012
e2e_keys Enter Enter Enter  # a number field left blank holds 0
# Six digits fill the field, and the cursor stays in it: moving on from the
# last field would go to the next record (wrap = "record").
e2e_keys -l 123456
e2e_wait_for "1,234.56" || fail "price of record 3"
# Back to record 1, its values still there, and on to the end again.
e2e_keys PPage PPage
e2e_wait_for "Record 1 of 3" || fail "PgUp did not go back"
expect_row 4 "Pen, blue"
e2e_keys F10
form_wait_exit 0
expect_values < <(printf 'sku,name,count,price\r\nAB-1234,"Pen, blue",12,1.50\r\nCD-5678,"Ink ""black""",5,25.99\r\nEF-9012,,0,"1,234.56"\r\n')
# --output-fd: the values go to that descriptor, standard output stays empty.
form_end_session
e2e_start sh -c '"$0" --output-fd 3 -o csv --set item=Ink --set quantity=2 "$1" 3>"$2" >"$2.stdout";
  echo "status=$?"' "$FORM" "$FORMS/invoice-line.toml" "$E2E_TMP/fd3"
e2e_wait_for "F10: done" || fail "the entry screen did not appear"
e2e_keys F10
form_wait_exit 0
[ "$(cat "$E2E_TMP/fd3")" = "$(printf 'item,quantity,unit_price,currency,vat\r\nInk,2,,USD,20.0\r')" ] ||
  fail "descriptor 3 holds: $(cat -A "$E2E_TMP/fd3")"
[ -s "$E2E_TMP/fd3.stdout" ] && fail "standard output got: $(cat "$E2E_TMP/fd3.stdout")"

# A registration in Polish, as JSON: characters outside ASCII in the title,
# the prompts, a start value, typed and chosen; a ticket picked by typing
# the start of its name, two diets ticked in the list F2 opens, and an
# arrival date that must be a real day within the meetup's month.
form_start -o json "$FORMS/meetup.toml"
expect_row 1 "Spotkanie w Łodzi / Meetup in Łódź"
expect_row 4 "Miasto / City           Łódź"
e2e_keys -l "Zażółć Jaźń"
e2e_wait_for "Zażółć Jaźń" || fail "the name typed did not show"
e2e_keys Enter Enter
e2e_keys -l ul
e2e_wait_row 5 "ulgowy" || fail "typing 'ul' did not pick 'ulgowy': $(screen_row 5)"
e2e_keys Enter F2
e2e_wait_row 7 "[ ] wegetariańska" || fail "F2 did not open the diets: $(screen_row 7)"
e2e_keys Down Space Down Space
e2e_wait_row 9 "[x] bez glutenu" || fail "Space did not tick: $(screen_row 9)"
e2e_keys Enter
e2e_wait_row 6 "wegańska, bez glutenu" || fail "the ticks did not stay: $(screen_row 6)"
e2e_keys Enter
e2e_keys -l 31062027
e2e_keys Enter
e2e_wait_row 24 "31.06.2027 is not a date (DD.MM.YYYY)" || fail "June 31st was taken"
e2e_keys -l 15072027
e2e_keys Enter
e2e_wait_row 24 "15.07.2027 is after 30.06.2027, the latest date allowed" ||
  fail "a date after the meetup was taken"
e2e_keys -l 15062027
e2e_keys F10
form_wait_exit 0
expect_values <<'EOF2'
{"full_name":"Zażółć Jaźń","city":"Łódź","ticket":"ulgowy","diet":["wegańska","bez glutenu"],"arrival":"15.06.2027"}
EOF2
echo PASS
