#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-form takes every character of one column: typed, they show as they
# are and a "!" picture upper-cases them; one of two columns is refused on
# row 24 by its code point and not stored; the values come out in UTF-8.
# The example form with a town, a choice and a date runs too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

cat >"$E2E_TMP/town.toml" <<'TOML'
[[field]]
name = "town"
prompt = "Straße"
picture = "!!!!!!!!!!"
[[field]]
name = "note"
prompt = "Note"
width = 12
TOML

form_start -o json --set 'note=Œuvre €' "$E2E_TMP/town.toml"
expect_row 3 "Straße"
expect_row 4 " Note    Œuvre €"
e2e_keys -l "łódź"
e2e_wait_row 3 "Straße  ŁÓDŹ" || fail "typed letters not shown upper-cased: $(screen_row 3)"
e2e_keys -l "😀"
e2e_wait_row 24 "U+1F600 takes two columns; this field holds one character a column" \
  || fail "no reason on row 24 for the emoji: $(screen_row 24)"
[ "$(screen_row 3)" = " Straße  ŁÓDŹ" ] || fail "the emoji reached the field: $(screen_row 3)"
e2e_keys F10
form_wait_exit 0
expect_values <<'VALUES'
{"town":"ŁÓDŹ","note":"Œuvre €"}
VALUES

# The example form that holds all of it: a town beyond ASCII, a choice and
# a date; the reason stepped with Space.
form_start -o json "$FORMS/visit.toml"
expect_row 1 "Wizyta · Besuch · Visite"
expect_row 3 "Miejscowość  Łódź"
e2e_keys Enter Space
e2e_wait_row 4 "Powód        Rodzina" || fail "Space did not step to Rodzina: $(screen_row 4)"
e2e_keys F10
form_wait_exit 0
expect_values <<'VALUES'
{"town":"Łódź","reason":"Rodzina","day":"24.12.2026"}
VALUES
echo "ok"
