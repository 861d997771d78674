#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bf-keys under several terminal types: the bytes and key words of the
# form's keys, no key raising a signal, three Escs ending it with status 0,
# and its last screen still readable afterwards.  The keypad's Enter must be
# Enter: tmux sends it as a line feed (Ctrl-Enter, which ends the form
# without saving) unless the program has put the keypad in application mode
# (the Linux console has no such mode in terminfo, and sends CR itself).
# tmux-256color and screen run in tmux, the terminal they describe; the
# others in a pty with libvterm, whose keys are xterm's.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-keys"
# In tmux the program runs under a shell that reports its status.
WRAPPED=$(printf '%q; echo "status=$?"; exec sleep 120' "$BIN")

line_has() {  # line_has TEXT...: some line of the screen holds all TEXTs
  local screen l t all
  screen=$(e2e_screen)
  while IFS= read -r l; do
    all=1
    for t in "$@"; do [[ "$l" == *"$t"* ]] || all=0; done
    [ $all = 1 ] && return 0
  done <<<"$screen"
  return 1
}

for term in xterm-256color tmux-256color screen linux; do
  case $term in
    tmux-256color | screen) E2E_TERM=$term e2e_start_tmux sh -c "$WRAPPED" ;;
    *) E2E_TERM=$term e2e_start "$BIN" ;;
  esac
  e2e_wait_for "Esc three times" || fail "$term: bf-keys did not start"
  e2e_keys Up C-Left End C-PageUp F1 F2 F12 M-b BTab C-c C-z 'C-\' C-g Z Enter C-k d BSpace KPEnter
  if [ "$E2E_BACKEND" = pty ]; then
    e2e_sync || fail "$term: the keys were not taken"
  else
    # The keypad's Enter is the last key: once its line is there, every key's is.
    e2e_until 10 line_has '\eOM' 0x1C0D Enter cmdEnter || fail "$term: keypad Enter"
  fi
  if [ "$E2E_BACKEND" = pty ]; then
    e2e_dead && fail "$term: a key ended the program"
  else
    e2e_screen | grep -q "status=" && fail "$term: a key ended the program"
  fi
  line_has '\e' 0x4800 Up cmdUp || fail "$term: Up"
  line_has 0x7300 Ctrl-Left cmdWordLeft || fail "$term: Ctrl-Left"
  line_has 0x4F00 End cmdEnd || fail "$term: End"
  line_has 0x8400 Ctrl-PgUp cmdFirstField || fail "$term: Ctrl-PgUp"
  line_has 0x3B00 F1 cmdHelp || fail "$term: F1"
  line_has 0x3C00 F2 cmdUser2 || fail "$term: F2"
  line_has 0x8600 F12 cmdNone || fail "$term: F12"
  line_has '\eb' 0x3000 Alt-B cmdUser1 || fail "$term: Alt-B"
  line_has '\e[Z' 0x0F00 Shift-Tab cmdBackTab || fail "$term: Shift-Tab"
  line_has '^C' 0x0000 Ctrl-Break cmdQuit || fail "$term: Ctrl-C"
  line_has '^Z' 0x2C1A || fail "$term: Ctrl-Z"
  line_has '^\' 0x2B1C || fail "$term: Ctrl-\\"
  line_has '^G' 0x2207 cmdDelChar || fail "$term: Ctrl-G"
  line_has 0x2C5A "'Z'" cmdChar || fail "$term: Z"
  line_has '^M' 0x1C0D Enter cmdEnter || fail "$term: Enter"
  line_has 0x2064 cmdDone || fail "$term: Ctrl-K D"
  line_has '^?' cmdDelLeft || fail "$term: Backspace"
  if [ $term != linux ]; then
    line_has '\eOM' 0x1C0D Enter cmdEnter || fail "$term: keypad Enter"
  fi
  e2e_keys Escape Escape Escape
  if [ "$E2E_BACKEND" = pty ]; then
    e2e_wait_exit 15 || fail "$term: three Escs did not end it"
    [ "$(e2e_status)" = 0 ] || fail "$term: status $(e2e_status), not 0"
  else
    e2e_wait_for "status=" 15 || fail "$term: three Escs did not end it"
    e2e_screen | grep -qx "status=0" || fail "$term: status not 0"
  fi
  line_has 0x3000 Alt-B || fail "$term: last screen gone"
  # The third Esc's line was written after the last wait for a key.
  [ "$(e2e_screen | grep -c 0x011B)" = 3 ] || fail "$term: last screen incomplete"
  if [ "$E2E_BACKEND" = pty ]; then
    e2e_modes | grep -q "alt=0" || fail "$term: still on the alternate screen"
  else
    [ "$(e2e_tmux display -p -t "$E2E_PANE" '#{alternate_on}')" = 0 ] || fail "$term: still on the alternate screen"
  fi
  e2e_next
done
echo "ok"
