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

# The marks are in the files: the bytes go as they are.
paste_half() { e2e_send "$halves/$1"; }

for stall in stopped silent; do
  form_start
  e2e_wait_for "brackenfly artists application" || fail "no form"
  e2e_sync
  paste_half first
  e2e_wait_read || fail "[$stall] the first half was not read"
  if [ $stall = stopped ]; then
    pid=$(e2e_pid bf-appl) || fail "program not found"
    kill -STOP "$pid"
    paste_half second
    # Stopped for longer than the paste may pause (2 s).
    e2e_wait_quiet 3 || fail "[$stall] output while stopped"
    kill -CONT "$pid"
  else
    # The paste is cut once the terminal has been silent for 2 s, and what
    # comes for 2 s after the cut is its rest.  Nothing is written after
    # the first half was shown, so 2.5 s of quiet output falls in between.
    e2e_wait_quiet 2.5 || fail "[$stall] output after the first half"
    e2e_bell || true
    paste_half second
  fi
  e2e_sync 15
  if [ $stall = silent ]; then e2e_bell || fail "[$stall] no bell for the rest dropped"; fi
  e2e_dead && fail "[$stall] the paste ended the form"
  e2e_screen | grep -q "Press Esc again" && fail "[$stall] the paste asked to save"
  [ "$(field_text Alias)" = pastedtextxxxxxxxxxx ] || fail "[$stall] Alias shows '$(field_text Alias)'"
  for f in "${FIELDS[@]:1}"; do
    [ -z "$(field_text "$f")" ] || fail "[$stall] the paste reached $f: '$(field_text "$f")'"
  done
  e2e_keys Tab Z
  e2e_sync
  [ "$(field_text Abbreviation)" = Z ] || fail "[$stall] typing after the paste: '$(field_text Abbreviation)'"
  e2e_next
done
echo "ok"
