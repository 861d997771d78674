#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The form's colours as each kind of terminal shows them: prompts and the
# art (attribute 7) in the terminal's own colours, fields and the title
# (8) dark grey on black, the field being edited (0x8F) blinking bright
# white on black.  Bright foregrounds are colours 8-15 where terminfo has
# 16 colours or more, bold where it has 8.  Blanks of the field being edited
# may keep the look of the field before (a blank shows no foreground), but
# under TERM=linux not the one under the cursor: the Linux console paints
# its cursor in that cell's foreground.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"

# TERM=tmux-256color, screen-256color and screen run in tmux, the terminal
# they describe; the others in a pty with libvterm.
# cell_looks ROW COL: how the cell shows, as "fg bg bold blink" (fg and bg
# are ANSI numbers 0-15, or "default"), from libvterm or tmux's
# capture-pane -e.
cell_looks() {
  if [ "$E2E_BACKEND" = pty ]; then e2e_look "$1" "$2"; return; fi
  e2e_tmux capture-pane -p -e -t "$E2E_PANE" | python3 -c '
import re, sys
row, col = int(sys.argv[1]), int(sys.argv[2])
line = sys.stdin.read().split("\n")[row - 1]
fg = bg = "default"; bold = blink = 0; x = 0
for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
    if m.group(2) is not None:
        x += 1
        if x == col:
            print(fg, bg, bold, blink); sys.exit(0)
        continue
    p = [int(v) if v else 0 for v in m.group(1).split(";")]
    i = 0
    while i < len(p):
        v = p[i]
        if v == 0: fg = bg = "default"; bold = blink = 0
        elif v == 1: bold = 1
        elif v == 5: blink = 1
        elif v == 22: bold = 0
        elif v == 25: blink = 0
        elif 30 <= v <= 37: fg = v - 30
        elif v == 39: fg = "default"
        elif 40 <= v <= 47: bg = v - 40
        elif v == 49: bg = "default"
        elif 90 <= v <= 97: fg = v - 90 + 8
        elif 100 <= v <= 107: bg = v - 100 + 8
        elif v in (38, 48) and i + 2 < len(p) and p[i + 1] == 5:
            if v == 38: fg = p[i + 2]
            else: bg = p[i + 2]
            i += 2
        i += 1
print(fg, bg, bold, blink)
' "$1" "$2"
}

# looks_at ROW COL WANT: waits until the cell shows WANT (after the keys
# sent, whose effect it is).
cell_is() { [ "$(cell_looks "$1" "$2")" = "$3" ]; }
looks_at() {
  if [ "$E2E_BACKEND" = pty ]; then e2e_sync && cell_is "$@"; else e2e_until 10 cell_is "$@"; fi
}

for term in xterm-256color tmux-256color screen-256color xterm screen linux; do
  if [ "$(tput -T$term colors)" -ge 16 ]; then
    grey="8 0 0" white_blink="15 0 0 1"
  else
    grey="0 0 1" white_blink="7 0 1 1"
  fi
  case $term in
    tmux-256color | screen*) E2E_TERM=$term e2e_start_tmux "$BIN" ;;
    *) E2E_TERM=$term e2e_start "$BIN" ;;
  esac
  e2e_wait_for "brackenfly artists application" || fail "$term: no form"
  e2e_keys Z
  looks_at 5 14 "$white_blink" || fail "$term: edited field shows '$(cell_looks 5 14)'"
  while read -r what row col want; do
    got=$(cell_looks "$row" "$col")
    [ "$got" = "$want" ] || fail "$term, $what ($row,$col): '$got', want '$want'"
  done <<CELLS
title 1 27 $grey 0
prompt 5 8 default default 0 0
edited 5 14 $white_blink
field 6 14 $grey 0
art 7 60 default default 0 0
CELLS
  e2e_keys Tab
  looks_at 5 14 "$grey 0" || fail "$term: left field shows '$(cell_looks 5 14)'"
  e2e_keys Y
  looks_at 6 14 "$white_blink" || fail "$term: next field shows '$(cell_looks 6 14)'"
  if [ $term = linux ]; then
    [ "$(cell_looks 6 15)" = "$white_blink" ] || fail "$term: cursor cell: '$(cell_looks 6 15)'"
  fi
  e2e_next
done
echo "ok"
