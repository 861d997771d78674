#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A 10 KB bracketed paste with a 3 s stall in the middle, full of line
# feeds and with an Esc in it, never acts as keys: after it the form is
# still running, the paste is in Alias, every other field is blank, and
# typed keys work again.  Two stalls: the program stopped while the rest of
# the paste waits in the terminal (the paste goes on), and the terminal
# silent for longer than the paste may pause (the paste is cut and what
# comes after the cut is dropped).
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
FIELDS=(Alias Abbreviation RealName Age State City Address EMail JoinAs PreviousGroups
        YearsExperience PixPerMonth FavouriteArtist Style)

# Two halves of 5 KB: lines of 63 letters and a line feed; the second half
# holds an Esc and a tab.  The paste's start and end marks are added here.
halves=$(mktemp -d)
trap 'rm -rf "$halves"; e2e_stop' EXIT
python3 - "$halves" <<'PY'
import sys
d = sys.argv[1]
line = b"pastedtext" + b"x" * 53 + b"\n"
half = line * 80
second = half[:100] + b"\x1b\t" + half[102:]
open(d + "/first", "wb").write(b"\x1b[200~" + half)
open(d + "/second", "wb").write(second + b"\x1b[201~")
PY

paste_half() {
  e2e_tmux load-buffer -b half "$halves/$1"
  # -r: line feeds go as they are; no -p: the marks are in the buffer.
  e2e_tmux paste-buffer -r -d -b half -t "$E2E_PANE"
}

for stall in stopped silent; do
  form_start
  e2e_wait_for "brackenfly artists application" || fail "no form"
  e2e_settle
  paste_half first
  e2e_settle 0.5
  if [ $stall = stopped ]; then
    pid=$(e2e_pid bf-appl) || fail "program not found"
    kill -STOP "$pid"
    paste_half second
    sleep 3
    kill -CONT "$pid"
  else
    sleep 3
    paste_half second
  fi
  e2e_settle 1
  [ -e "$E2E_TMP/status" ] && fail "[$stall] the paste ended the form"
  e2e_screen | grep -q "Press Esc again" && fail "[$stall] the paste asked to save"
  [ "$(field_text Alias)" = pastedtextxxxxxxxxxx ] || fail "[$stall] Alias shows '$(field_text Alias)'"
  for f in "${FIELDS[@]:1}"; do
    [ -z "$(field_text "$f")" ] || fail "[$stall] the paste reached $f: '$(field_text "$f")'"
  done
  e2e_keys Tab Z
  e2e_settle
  [ "$(field_text Abbreviation)" = Z ] || fail "[$stall] typing after the paste: '$(field_text Abbreviation)'"
  e2e_stop
  E2E_TMP=$(mktemp -d)
done
echo "ok"
