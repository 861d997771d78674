#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The status line and F1 in a real terminal of 80x30: row 26 shows the page
# and Insert or Overtype (following PgDn and Ins), a refused PgDn's reason
# until the next key, and F1's key table goes away at a key leaving the
# whole pane, colours and cursor included, as it was.
E2E_LEGACY_TMUX=1  # moves onto the pty terminal next
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

e2e_start -s 80x30 bash -c '"$0"; echo $? >"$1.tmp"; mv "$1.tmp" "$1"' \
  "$(cd "$BUILD_DIR" && pwd)/bf-appl" "$E2E_TMP/status"

row() { e2e_screen | sed -n "${1}p" | sed 's/ *$//'; }
keys="Esc Esc save · Ctrl-K D quit unsaved · F1 keys"
# expect_status TEXT: row 26 shows TEXT (the form's rows stay 1 to 25).
expect_status() {
  local i
  for ((i = 0; i < 40; i++)); do
    [ "$(row 26)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "status line: '$(row 26)', not '$1'"
}

# visible_cells FILE: a capture-pane -e dump as one line per cell (row,
# column, character, how it looks).  A blank shows only its background (and
# underline), so blanks the terminal output left in an earlier foreground
# colour, or never sent at the end of a row, look as they do on screen.  The
# output counts a blank on black and one on the terminal's default
# background as alike (the form's colour 7 is the terminal's default), so
# these compare equal here too.
visible_cells() {
  python3 - "$1" <<'PY'
import re, sys
rows = open(sys.argv[1], encoding='utf-8').read().split('\n')
for r, line in enumerate(rows[:30], 1):
    fg, bg, bold, blink, rev, ul = 'd', 'd', 0, 0, 0, 0
    cells = []
    for tok in re.split(r'(\x1b\[[0-9;]*m)', line):
        if tok.startswith('\x1b['):
            codes = [int(c) if c else 0 for c in tok[2:-1].split(';')]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0: fg, bg, bold, blink, rev, ul = 'd', 'd', 0, 0, 0, 0
                elif c == 1: bold = 1
                elif c == 22: bold = 0
                elif c == 4: ul = 1
                elif c == 24: ul = 0
                elif c == 5: blink = 1
                elif c == 25: blink = 0
                elif c == 7: rev = 1
                elif c == 27: rev = 0
                elif 30 <= c <= 37 or 90 <= c <= 97: fg = str(c)
                elif c == 39: fg = 'd'
                elif 40 <= c <= 47 or 100 <= c <= 107: bg = str(c)
                elif c == 49: bg = 'd'
                elif c in (38, 48):
                    n = 3 if codes[i + 1] == 5 else 5
                    value = ':'.join(map(str, codes[i:i + n]))
                    if c == 38: fg = value
                    else: bg = value
                    i += n - 1
                i += 1
        else:
            for ch in tok:
                back = fg if rev else bg
                front = bg if rev else fg
                looks = ('bg', '40' if back == 'd' else back, ul) if ch == ' ' \
                    else (front, back, bold, blink, ul)
                cells.append((ch, looks))
    while len(cells) < 80: cells.append((' ', ('bg', '40', 0)))
    for c, (ch, looks) in enumerate(cells, 1):
        print(r, c, repr(ch), looks)
PY
}

e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_settle
expect_status "Application 1 of 20 · Insert · $keys"
[ "$(row 1 | sed 's/^ *//')" = "brackenfly artists application" ] || fail "row 1: '$(row 1)'"

e2e_keys PageDown
expect_status "Fill in Alias, Abbreviation and Join as before leaving this application"
bell_rang || fail "no bell for the refused PgDn"
e2e_keys o
expect_status "Application 1 of 20 · Insert · $keys"

e2e_keys Tab O
for _ in 1 2 3 4 5 6 7; do e2e_keys Down; done
e2e_keys m PageDown
expect_status "Application 2 of 20 · Insert · $keys"
e2e_keys IC
expect_status "Application 2 of 20 · Overtype · $keys"
e2e_keys IC
expect_status "Application 2 of 20 · Insert · $keys"
# Page 2 opens at Join as; its required fields filled, PgUp may leave it.
e2e_keys s C-PageUp t w o Tab T PageUp
expect_status "Application 1 of 20 · Insert · $keys"
e2e_settle
[ "$(field_text Alias)" = o ] || fail "page 1 Alias shows '$(field_text Alias)'"

# F1 over the form, then a key that would otherwise type into the field.
e2e_keys Right
e2e_settle
e2e_screen_colours >"$E2E_TMP/before"
cursor=$(e2e_cursor)
e2e_keys F1
e2e_wait_for "any key goes back to the form" || fail "F1 showed no key table"
e2e_screen | grep -q "Ctrl-K D, Ctrl-K Q, Ctrl-J" || fail "the key table lacks Ctrl-K D"
e2e_screen | grep -q "Alias" && fail "the form shows through the key table"
expect_status "Keys · any key goes back to the form"
e2e_keys z
e2e_wait_for "Abbreviation" || fail "the form did not come back"
e2e_settle
e2e_screen_colours >"$E2E_TMP/after"
visible_cells "$E2E_TMP/before" >"$E2E_TMP/before.cells"
visible_cells "$E2E_TMP/after" >"$E2E_TMP/after.cells"
diff "$E2E_TMP/before.cells" "$E2E_TMP/after.cells" >&2 ||
  fail "the screen looks different after F1 and a key"
[ "$(e2e_cursor)" = "$cursor" ] || fail "cursor at $(e2e_cursor), not $cursor"
[ "$(field_text Alias)" = o ] || fail "the closing key reached the field: '$(field_text Alias)'"

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_settle 0.2
e2e_keys Escape
form_wait_exit || fail "the form did not end"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
# A number field passed through empty holds 0.
expected_file "$E2E_TMP/expected" Alias=o Abbreviation=O Age=0 JoinAs=m
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from page 1"
echo "ok"
