#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With --records, Esc alone under the size notice would discard finished
# records without the question the form asks: there the way out is Esc
# twice.  Esc then another key leaves the records alone, and back at full
# size F10 writes them.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry_form_lib.sh"
notice() { e2e_screen | tr '\n' ' ' | tr -s ' '; }
# Two records begun, then the window too small: the notice shows.
records_under_notice() {
  form_start --records -o csv "$FORMS/items.toml"
  e2e_keys -l ab1234
  e2e_keys PageDown
  e2e_wait_for "Record 2 of 2" || fail "PgDn did not open a second record"
  e2e_resize 60 20
  e2e_wait_for "make the window larger" || fail "no size notice at 60x20"
}

records_under_notice
notice | grep -qF "press Esc twice to discard the records and cancel" ||
  fail "the notice does not name Esc twice: $(notice)"
e2e_keys Escape
e2e_sync
e2e_keys n
e2e_sync
[ -s "$FORM_OUT.status" ] && fail "Esc then n ended entry-form under the notice"
e2e_resize 80 25
e2e_wait_for "Record 2 of 2" || fail "the form did not come back"
e2e_keys F10
form_wait_exit 0
expect_values < <(printf 'sku,name,count,price\r\nAB-1234,,,\r\n')

records_under_notice
e2e_keys Escape Escape
form_wait_exit 1
[ -s "$FORM_OUT" ] && fail "a cancel wrote records: $(cat "$FORM_OUT")"
form_end_session
echo "ok"
