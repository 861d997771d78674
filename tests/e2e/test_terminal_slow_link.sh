#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A slow link (ssh, a serial line) hands a key's bytes over in several
# reads: they must decode as when they come at once, as long as each gap is
# shorter than the Esc delay (ESCDELAY, here long so that a loaded machine
# cannot break the pieces apart); a gap longer than it makes a lone Esc.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-keys"

# send BYTES...: each argument is written to the terminal on its own, once
# the program has read the one before: one read each.
send() {
  local piece
  for piece in "$@"; do
    e2e_wait_read || fail "the program does not read"
    # shellcheck disable=SC2046
    e2e_keys -H $(printf '%s' "$piece" | od -An -tx1)
  done
}
last_line() { e2e_screen | grep -v '^$' | tail -1; }
expect() {  # expect WHAT WORD: the last line decoded shows WORD
  e2e_sync
  [[ "$(last_line)" == *"$2"* ]] || fail "$1: want $2, last line: $(last_line)"
}

e2e_start -e ESCDELAY=1000 "$BIN"
e2e_wait_for "Esc three times" || fail "bf-keys did not start"
ESC=$'\e'
# Each row: what, the pieces, the key word they make.
while IFS='|' read -r what word pieces; do
  IFS=' ' read -r -a parts <<<"$pieces"
  send "${parts[@]//\\e/$ESC}"
  expect "$what" "$word"
done <<'CASES'
Ctrl-Left, ESC apart|0x7300|\e [1;5D
Ctrl-Left, in three|0x7300|\e[1 ;5 D
Ctrl-PgUp, before the tilde|0x8400|\e[5;5 ~
F2, SS3 apart|0x3C00|\eO Q
Alt-B|0x3000|\e b
Shift-Tab|0x0F00|\e[ Z
CASES
send $'\xc3' $'\xa9'
expect "UTF-8 e acute in two" "0x0082"

# A gap longer than the delay: Esc, then the character on its own.
# The program is idle once it has timed the Esc out.
send "$ESC"
e2e_sync
send b
expect "b after a lone Esc" "0x3062"
e2e_screen | grep -v '^$' | tail -2 | head -1 | grep -q "0x011B" || fail "lone Esc not shown"
e2e_keys Escape Escape Escape
e2e_wait_exit 15 || fail "three Escs did not end it"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status)"
echo "ok"
