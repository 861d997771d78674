#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Choice fields through the real program: F2 opens the list under the
# field, Down and Enter pick; in a multi field's list Space ticks; the
# values come out as a script reads them (lines joined by the separator,
# JSON arrays); F1 names the list keys; a --set that names no choice is
# refused with the choices listed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

cat >"$E2E_TMP/choices.toml" <<'TOML'
[[field]]
name = "proto"
prompt = "Protocol"
choices = ["tcp", "udp", "icmp"]
value = "udp"
[[field]]
name = "services"
prompt = "Services"
choices = ["ssh", "http", "smtp"]
multi = true
separator = ";"
TOML

form_start -o lines "$E2E_TMP/choices.toml"
expect_row 3 "Protocol  udp"
e2e_keys F2
# The list stands under the field's text, on rows 4 to 6.
e2e_wait_row 4 " tcp" || fail "F2 did not open the list: $(screen_row 4)"
expect_row 5 " udp"
expect_row 6 " icmp"
e2e_keys Down Enter
e2e_wait_row 3 "Protocol  icmp" || fail "Down and Enter did not pick icmp: $(screen_row 3)"
e2e_wait_gone " udp " || fail "the list was not taken away"
expect_row 4 "Services"
e2e_keys F1
e2e_wait_for "any key goes back to the form" || fail "F1 shows no keys"
e2e_screen | grep -q "F2, Alt-Down *open the list of choices" || fail "the key list lacks F2"
e2e_keys Escape
e2e_wait_for "Protocol  icmp" || fail "the form did not come back after F1"
e2e_keys Enter
e2e_keys F2
e2e_wait_row 5 "[ ] ssh" || fail "F2 did not open the multi list: $(screen_row 5)"
e2e_keys Space Down Down Space
e2e_wait_row 7 "[x] smtp" || fail "Space did not tick smtp: $(screen_row 7)"
expect_row 5 "[x] ssh"
e2e_keys Enter
e2e_wait_row 4 "Services  ssh, smtp" || fail "the ticks did not stay: $(screen_row 4)"
e2e_keys F10
form_wait_exit 0
expect_values <<'VALUES'
icmp
ssh;smtp
VALUES

form_start -o json --set 'services=HTTP;ssh' "$E2E_TMP/choices.toml"
expect_row 4 "Services  ssh, http"
e2e_keys F10
form_wait_exit 0
expect_values <<'VALUES'
{"proto":"udp","services":["ssh","http"]}
VALUES
form_end_session

status=0
message=$("$FORM" --set proto=ftp "$E2E_TMP/choices.toml" 2>&1 </dev/null) || status=$?
[ "$status" = 2 ] || fail "a --set naming no choice gave status $status"
[ "$message" = "entry-form: --set proto: 'ftp' is not one of its choices: tcp, udp, icmp" ] ||
  fail "unexpected message: $message"
