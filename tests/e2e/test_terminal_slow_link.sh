#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A slow link (ssh, a serial line) hands a key's bytes over in several
# reads: they must decode as when they come at once, as long as each gap is
# shorter than the Esc delay (ESCDELAY, here long so that a loaded machine
# cannot break the pieces apart); a gap longer than it makes a lone Esc.
E2E_LEGACY_TMUX=1  # moves onto the pty terminal next
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-keys"
WRAPPED=$(printf 'ESCDELAY=1000 %q; echo "status=$?"; exec sleep 120' "$BIN")

# send BYTES...: each argument is written to the terminal on its own, 0.2 s
# after the one before.
send() {
  local piece first=1
  for piece in "$@"; do
    [ $first = 1 ] || sleep 0.2
    first=0
    e2e_keys -H $(printf '%s' "$piece" | od -An -tx1)
  done
}
last_line() { e2e_screen | grep -v '^$' | tail -1; }
expect() {  # expect WHAT WORD: the last line decoded shows WORD
  e2e_settle 0.3
  [[ "$(last_line)" == *"$2"* ]] || fail "$1: want $2, last line: $(last_line)"
}

e2e_start sh -c "$WRAPPED"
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
send "$ESC"
sleep 1.5
send b
expect "b after a lone Esc" "0x3062"
e2e_screen | grep -v '^$' | tail -2 | head -1 | grep -q "0x011B" || fail "lone Esc not shown"
e2e_keys Escape Escape Escape
e2e_wait_for "status=" 15 || fail "three Escs did not end it"
echo "ok"
