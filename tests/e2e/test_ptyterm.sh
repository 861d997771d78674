#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test terminal itself (bf-ptyterm through lib.sh): key names reach the
# program as the reference terminal sends them in its modes, a paste is
# bracketed only when asked for, each wait ends when its condition holds
# and fails once its deadline passes, "idle" is refused while the program
# waits with a timer, the exit status and signals are kept, and quitting
# ends the whole session, a child that ignores the hangup included.
source "$(dirname "$0")/lib.sh"

# A deadline that passes fails the wait, names it and shows the screen.
must_time_out() {  # must_time_out WHAT CMD...
  local what=$1
  shift
  "$@" 2>"$E2E_TMP/err" && fail "$what: the wait succeeded"
  grep -q "timed out waiting for" "$E2E_TMP/err" || fail "$what: no reason given: $(cat "$E2E_TMP/err")"
}

# Text, rows, the cursor, an exit status.
e2e_start -s 40x10 bash -c 'printf "first\n"; IFS= read -r line; printf "got:%s" "$line"; exit 3'
e2e_wait_row 1 first || fail "no first row"
must_time_out "text never shown" e2e_wait_for "got:" 0.3
e2e_keys -l "a b"
e2e_keys Enter
e2e_wait_row 3 "got:a b" || fail "the line typed did not come back"
e2e_wait_cursor 7,2 || fail "cursor at $(e2e_cursor), want 7,2"
e2e_wait_exit || fail "did not end"
[ "$(e2e_status)" = 3 ] || fail "status '$(e2e_status)', want 3"

# Key names, in normal and in application cursor-key mode, and a paste
# outside and inside bracketed paste mode: the bytes the program reads.
keys_seen() {  # keys_seen WANT: the program's bytes, in hex, as the last row
  e2e_wait_for "$1" || fail "the program read $(e2e_screen | grep -v '^$' | tail -1), want $1"
}
e2e_next
e2e_start -s 60x10 bash -c 'stty raw -echo; for m in "" "\e[?1h" "" "\e[?2004h"; do
  printf "$m"; printf "ready\r\n"; head -c "$1" | od -An -tx1 | tr -d " \n"; printf "\r\n"; shift
  done; sleep 60' - 9 10 8 13
e2e_wait_for ready || fail "no prompt"
e2e_keys Up C-a M-b F1
keys_seen 1b5b41011b621b4f50
e2e_keys Up Home Escape BTab
keys_seen 1b4f411b4f481b1b5b5a
e2e_paste "pasted!!"
keys_seen 7061737465642121
e2e_paste "p"
keys_seen 1b5b3230307e701b5b3230317e
[ "$(e2e_modes)" = "alt=0 cursor=1 ckm=1 kpam=0 paste=1" ] || fail "modes: $(e2e_modes)"
e2e_wait_quiet 0.3 || fail "output while the program sleeps"

# Idle: a program blocked reading is idle; one polling with a timeout is not.
e2e_next
e2e_start python3 -c 'import select, sys
print("reading", flush=True); sys.stdin.readline()
print("polling", flush=True); select.select([0], [], [], 60)'
e2e_wait_for reading || fail "no first prompt"
e2e_sync || fail "a blocking read is not idle"
e2e_keys Enter
e2e_wait_for polling || fail "no second prompt"
must_time_out "idle while a timer runs" e2e_sync 0.5

# A signal's status; then a session child that ignores the hangup is ended
# with the rest (e2e_stop fails the test if anything is left).
e2e_next
e2e_start bash -c 'trap "" HUP; sleep 300 & echo started; wait'
e2e_wait_for started || fail "not started"
kill -TERM "$(e2e_pty pid)"
e2e_wait_exit || fail "SIGTERM did not end it"
[ "$(e2e_status)" = 143 ] || fail "status '$(e2e_status)', want 143"
echo "ok"
