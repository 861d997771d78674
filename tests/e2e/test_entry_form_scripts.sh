#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The scripts of tests/scripts, written as a script author would from the
# man page, run end to end in a terminal: with keys typed, cancelled with
# Esc, with values from --values-from -, and with a hostile value (command
# substitution, quotes, backslashes, a newline, é) in every field.  The
# commands they run (useradd, chpasswd, hostnamectl) are stand-ins that
# record what they were given.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

SCRIPTS="$SOURCE_DIR/tests/scripts"
REC="$E2E_TMP/rec"
STUBS="$E2E_TMP/bin"
mkdir -p "$STUBS" "$REC"
for cmd in useradd hostnamectl; do
  printf '#!/bin/sh\nprintf "%%s\\0" "$@" >"$BF_REC/%s"\n' "$cmd" >"$STUBS/$cmd"
done
printf '#!/bin/sh\ncat >"$BF_REC/chpasswd"\n' >"$STUBS/chpasswd"
chmod +x "$STUBS"/*
# A hostile value that does anything but stand as it is leaves the file
# pw in the scripts' working directory; the short one fits a 15-cell field.
PWNED="$E2E_TMP/work/pw"
HOSTILE='$(>pw)`>pw` '"'q' \"d\" \\\\ é"
SHORT='$(>pw)'"'\"\\é"

# json_str TEXT: TEXT as a JSON string.
json_str() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//$'\n'/\\n}
  printf '"%s"' "$s"
}

# run_script VAR=VALUE... SCRIPT ARG...: runs SCRIPT in the pane with the
# stand-ins first on PATH; its status goes to $FORM_OUT.status, what it
# printed to $FORM_OUT.
run_script() {
  form_end_session
  rm -rf "$REC" "$FORM_OUT" "$FORM_OUT.status"
  mkdir -p "$REC"
  e2e_start -d "$E2E_TMP/work" env "PATH=$STUBS:$BUILD_DIR:$PATH" "BF_REC=$REC" \
    "FORM_OUT=$FORM_OUT" "$@"
}
start() {
  local envs=()
  while [[ $1 == *=* ]]; do envs+=("$1"); shift; done
  run_script "${envs[@]}" sh -c '"$@" >"$FORM_OUT" 2>&1; echo $? >"$FORM_OUT.status"' sh "$@"
  e2e_wait_for "F10: done" || fail "$1 showed no form"
}
# recorded CMD: what the stand-in CMD was given, NULs shown as |.
recorded() { [ -e "$REC/$1" ] && tr '\0' '|' <"$REC/$1"; }
nothing_ran() {
  [ -z "$(ls -A "$REC")" ] || fail "commands ran after a cancel: $(ls "$REC")"
}

# --- Account set-up: a masked password and a pattern.
start "$SCRIPTS/account-setup.sh"
e2e_keys -l jdoe
e2e_keys Enter
e2e_keys -l "Jane O'Doe"
e2e_keys Enter
e2e_keys -l " s3cret pass"
e2e_keys Enter
e2e_keys F10
form_wait_exit 0
[ "$(recorded useradd)" = "-m|-c|Jane O'Doe|-s|/bin/bash|jdoe|" ] || fail "useradd got $(recorded useradd)"
[ "$(recorded chpasswd)" = "jdoe: s3cret pass" ] || fail "chpasswd got $(recorded chpasswd)"

start "$SCRIPTS/account-setup.sh"
e2e_keys -l jdoe
e2e_keys Escape
form_wait_exit 1
nothing_ran

# Values from standard input (JSON, for the newline), hostile in every
# field whose pattern lets it through.
printf '{"login": "jdoe", "full_name": %s, "password": %s, "shell": "/bin/sh"}' \
  "$(json_str "$HOSTILE"$'\nline two')" "$(json_str "$HOSTILE")" >"$E2E_TMP/account.json"
start ACCOUNT_VALUES=- sh -c 'exec "$0" <"$1"' "$SCRIPTS/account-setup.sh" "$E2E_TMP/account.json"
e2e_keys F10
form_wait_exit 0
[ "$(recorded useradd)" = "-m|-c|$HOSTILE"$'\n'"line two|-s|/bin/sh|jdoe|" ] ||
  fail "useradd got $(recorded useradd)"
[ "$(recorded chpasswd)" = "jdoe:$HOSTILE" ] || fail "chpasswd got $(recorded chpasswd)"
# Where the pattern refuses it, done shows why and the script never goes on.
printf 'login=%s\npassword=long enough\n' "$SHORT" >"$E2E_TMP/account.values"
start ACCOUNT_VALUES="$E2E_TMP/account.values" "$SCRIPTS/account-setup.sh"
e2e_keys F10
e2e_wait_for "Lower-case letters, digits" || fail "a hostile login was not refused"
e2e_keys Escape
form_wait_exit 1
nothing_ran

# --- Network set-up: several addresses, each checked by its pattern.
mkdir -p "$E2E_TMP/net"
start NETWORK_DIR="$E2E_TMP/net" "$SCRIPTS/network-setup.sh"
e2e_keys -l web1.example.org
e2e_keys Enter Enter
e2e_keys -l 192.0.2.10
e2e_keys Enter Enter
e2e_keys -l 192.0.2.300
e2e_keys Enter
e2e_wait_for "four numbers from 0 to 255: 192.0.2.1." || fail "a bad gateway was let through"
e2e_keys C-a C-k
e2e_keys -l 192.0.2.1
e2e_keys Enter
e2e_keys -l 192.0.2.53
e2e_keys F10
form_wait_exit 0
[ "$(recorded hostnamectl)" = "set-hostname|web1.example.org|" ] ||
  fail "hostnamectl got $(recorded hostnamectl)"
want=$'[Match]\nName=eth0\n\n[Network]\nAddress=192.0.2.10/24\nGateway=192.0.2.1\nDNS=192.0.2.53'
[ "$(cat "$E2E_TMP/net/10-eth0.network")" = "$want" ] ||
  fail "the .network file: $(cat "$E2E_TMP/net/10-eth0.network")"

rm -f "$E2E_TMP/net"/*
start NETWORK_DIR="$E2E_TMP/net" "$SCRIPTS/network-setup.sh"
e2e_keys Escape
form_wait_exit 1
nothing_ran
[ -z "$(ls -A "$E2E_TMP/net")" ] || fail "a cancelled set-up wrote $(ls "$E2E_TMP/net")"

# Every address from standard input; then a hostile value in each field in
# turn is refused on done, and Esc then stops the script.
values='hostname=db2
interface=enp3s0
address=10.1.2.3
prefix=16
gateway=10.1.0.1
dns1=10.1.0.53
dns2=10.1.0.54'
start NETWORK_DIR="$E2E_TMP/net" NETWORK_VALUES=- sh -c 'printf "%s\n" "$1" | "$0"' \
  "$SCRIPTS/network-setup.sh" "$values"
e2e_keys F10
form_wait_exit 0
want=$'[Match]\nName=enp3s0\n\n[Network]\nAddress=10.1.2.3/16\nGateway=10.1.0.1\nDNS=10.1.0.53\nDNS=10.1.0.54'
[ "$(cat "$E2E_TMP/net/10-enp3s0.network")" = "$want" ] ||
  fail "the .network file from --values-from: $(cat "$E2E_TMP/net/10-enp3s0.network")"
for field in hostname interface address prefix gateway dns1 dns2; do
  rm -f "$E2E_TMP/net"/*
  json="{"
  while IFS='=' read -r name value; do
    [ "$name" = "$field" ] && value=$SHORT$'\n'
    json+="\"$name\": $(json_str "$value"),"
  done <<<"$values"
  printf '%s' "${json%,}}" >"$E2E_TMP/net.json"
  if [ "$field" = prefix ]; then
    # Its picture (99) cannot hold it: refused before the screen.
    run_script NETWORK_DIR="$E2E_TMP/net" NETWORK_VALUES="$E2E_TMP/net.json" sh -c \
      '"$@" >"$FORM_OUT" 2>&1; echo $? >"$FORM_OUT.status"' sh "$SCRIPTS/network-setup.sh"
    form_wait_exit 2
    grep -q "^entry-form: --values-from $E2E_TMP/net.json: prefix: " "$FORM_OUT" ||
      fail "a hostile prefix: $(cat "$FORM_OUT")"
  else
    start NETWORK_DIR="$E2E_TMP/net" NETWORK_VALUES="$E2E_TMP/net.json" "$SCRIPTS/network-setup.sh"
    e2e_keys F10
    e2e_wait_for " is " || fail "no message for a hostile $field"
    e2e_keys Escape
    form_wait_exit 1
  fi
  nothing_ran
  [ -z "$(ls -A "$E2E_TMP/net")" ] || fail "a hostile $field wrote $(ls "$E2E_TMP/net")"
done

# --- Invoice run: records to CSV.
mkdir -p "$E2E_TMP/invoices"
start INVOICE_DIR="$E2E_TMP/invoices" "$SCRIPTS/invoice-run.sh" "ACME Ltd"
e2e_keys -l "Pencils, HB"
e2e_keys Enter
e2e_keys -l 12
e2e_keys Enter
e2e_keys -l 1.50
e2e_keys PageDown
e2e_wait_for "Record 2 of 2" || fail "no second invoice line"
e2e_keys -l 'Ink "black"'
e2e_keys Enter
e2e_keys -l 2
e2e_keys Enter
e2e_keys -l 9.99
e2e_keys PageDown
e2e_wait_for "Record 3 of 3" || fail "no third invoice line"
e2e_keys F10
form_wait_exit 0
want=$'item,quantity,unit_price\r\n"Pencils, HB",12,1.50\r\n"Ink ""black""",2,9.99\r'
[ "$(cat "$E2E_TMP/invoices/invoice-ACME_Ltd.csv")" = "$want" ] ||
  fail "the invoice: $(cat -A "$E2E_TMP/invoices/invoice-ACME_Ltd.csv")"

rm -f "$E2E_TMP/invoices"/*
start INVOICE_DIR="$E2E_TMP/invoices" "$SCRIPTS/invoice-run.sh" "ACME Ltd"
e2e_keys -l Paper
e2e_keys Enter
e2e_keys -l 1
e2e_keys Enter
e2e_keys -l 5
e2e_keys Escape
e2e_wait_for "Discard 1 record? (y/n)" || fail "Esc did not ask before discarding the line"
e2e_keys y
form_wait_exit 1
[ -z "$(ls -A "$E2E_TMP/invoices")" ] || fail "a cancelled run filed $(ls "$E2E_TMP/invoices")"

# Start values from standard input go into every line; a hostile item
# arrives whole in the CSV.
printf '{"item": %s, "quantity": "3", "unit_price": "9.99"}' "$(json_str "$HOSTILE"$'\n')" \
  >"$E2E_TMP/inv.json"
start INVOICE_DIR="$E2E_TMP/invoices" INVOICE_VALUES=- sh -c 'exec "$0" "$1" <"$2"' \
  "$SCRIPTS/invoice-run.sh" "ACME Ltd" "$E2E_TMP/inv.json"
e2e_keys Tab
e2e_keys -l 4
e2e_keys F10
form_wait_exit 0
quoted=${HOSTILE//\"/\"\"}
want="item,quantity,unit_price"$'\r\n'"\"$quoted"$'\n'"\",4,9.99"$'\r'
[ "$(cat "$E2E_TMP/invoices/invoice-ACME_Ltd.csv")" = "$want" ] ||
  fail "the hostile invoice: $(cat -A "$E2E_TMP/invoices/invoice-ACME_Ltd.csv")"

[ -e "$PWNED" ] && fail "a hostile value was run"
echo PASS
