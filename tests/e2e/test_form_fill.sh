#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# All 14 fields filled in a real terminal with the editing keys an applicant
# uses: word moves and deletes, Ctrl-R, Ctrl-Y, Ctrl-P, Home and End,
# Backspace at both edges, Ins for overtype, typing past the end, Alt-B and
# F2, the numeric fields with "-" and a leading "0".  Each field shows what
# the keys made of it, and Esc Esc writes every value into its slot.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"

# expect_field NAME TEXT: the field shows TEXT (trailing blanks ignored).
expect_field() {
  [ "$(field_text "$1")" = "$2" ] || fail "$1 shows '$(field_text "$1")', not '$2'"
}
expect_cursor_on() {  # NAME [POSITION]: the cursor is on that position of the field
  local row col _
  read -r row col _ _ <<<"$(field_geometry "$1")"
  local want="$((col + ${2:-1} - 2)),$((row - 1))"
  [ "$(e2e_cursor)" = "$want" ] || fail "cursor at $(e2e_cursor), not on $1 position ${2:-1}"
}
keys() { e2e_keys "$@"; e2e_sync; }

form_start
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync

# Alias: Ctrl-T takes the first word and its blank; Ctrl-R gives back the
# text the field had on entry (none); 20 characters fill it and move on.
keys -l "Zorro the Great"
keys Home C-t
expect_field Alias "the Great"
keys C-r
expect_field Alias ""
keys -l ABCDEFGHIJKLMNOPQRST
expect_cursor_on Abbreviation

# Abbreviation: Alt-B and F2 keep the value and stay in the field, whose
# next character is then inserted, not a fresh start.
keys -l BF
keys M-b
expect_cursor_on Abbreviation
keys End
keys -l X
keys F2
expect_field Abbreviation BFX
expect_cursor_on Abbreviation
keys End BSpace Tab

# RealName: Ctrl-P enters Ctrl-A, shown as "A".
keys -l John
keys C-p C-a
keys -l " Smith"
expect_field RealName "JohnA Smith"
keys Tab

# Age: "-" then 5 fills the number (the sign takes a place) and moves on.
keys -l -- -5
expect_field Age "-5"
expect_cursor_on State

# State: Ins switches to overtype for one letter and back.
keys -l Bavxria
keys Left Left Left Left Insert
keys -l a
keys Insert Tab
expect_field State Bavaria

# City: Backspace at the start does nothing, at the end it takes the last
# character.
keys -l Munichh
keys Home BSpace End BSpace Tab
expect_field City Munich

# Address: Ctrl-End cuts from the cursor, typing goes on there.
keys -l "12 Main Street"
keys Home C-Right C-End
keys -l "Elm Road"
keys Tab
expect_field Address "12 Elm Road"

# E-mail: Ctrl-Y clears the field.
keys -l x@y
keys C-y
keys -l zorro@example.org
keys Tab

# Join as: Ctrl-Home takes everything before the cursor.
keys -l "the painter"
keys End C-Left C-Home Tab
expect_field JoinAs painter

keys -l "The Flies, Moths"
keys Tab
# Years: two digits fill it and move on; pictures per month ignore a leading 0.
keys -l 12
expect_cursor_on PixPerMonth 2
keys -l 07
keys Tab
expect_field PixPerMonth " 7"
keys -l Picasso
keys Tab
keys -l "cubism and dada"
# Tab wraps to Alias: Esc would drop the edit of the field being left.
keys Tab
expect_cursor_on Alias

e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" || fail "no save question"
e2e_sync
e2e_keys Escape
form_wait_exit || fail "program did not end after Esc Esc"
[ "$FORM_STATUS" = 0 ] || fail "exit status $FORM_STATUS"
expected_file "$E2E_TMP/expected" Alias=ABCDEFGHIJKLMNOPQRST Abbreviation=BF \
  RealName=$'John\x01 Smith' Age=-5 State=Bavaria City=Munich Address="12 Elm Road" \
  EMail=zorro@example.org JoinAs=painter PreviousGroups="The Flies, Moths" \
  YearsExperience=12 PixPerMonth=7 FavouriteArtist=Picasso Style="cubism and dada"
cmp "$E2E_DIR/bf-appl.app" "$E2E_TMP/expected" || fail "file differs from what was typed"
echo "ok"
