#!/bin/bash
# SPDX-License-Identifier: MIT
# The benchmark's peer: dialog --form with the form's 14 fields, for
# bench/ptybench.py (see the README's performance section).
# Screen coordinates (1-based row/col of an 80x25 screen) are mapped to dialog's
# box-relative form coordinates.  With --begin 0 0 and auto height (an explicit
# height of 25 makes dialog show only 8 form rows and scroll) the box starts at
# the top-left corner and form (y=1,x=1) is screen (row 4, col 4), so
# y = row - 3 (rows land exactly) and x = col (every column lands 3 to the
# right: cols 1-3 are dialog's two borders).  The box is 80x21 (rows 1-21).
# The form results go to fd 3 when it is open (one value per line), else stderr.
DY=3; DX=0
A=()
fld() { # label lrow lcol frow fcol width
  A+=("$1" $(( $2 - DY )) $(( $3 - DX )) "" $(( $4 - DY )) $(( $5 - DX )) "$6" "$6")
}
fld "Alias"            5  8  5 14 20
fld "Abbreviation"     6  1  6 14  4
fld "RealName"         7  5  7 14 25
fld "Age"              8 10  8 14  2
fld "State"            9  8  9 14 10
fld "City"            10  9 10 14 20
fld "Address"         11  6 11 14 29
fld "E-mail"          12  7 12 14 29
fld "Join as"         13  6 13 14 29
fld "Previouse Groups" 14 1 14 18 25
fld "Years Expirience" 15 1 15 18  2
fld "How many pix per month u can produce us" 16 1 16 41 2
fld "Who is your favourite artist" 17 1 17 30 13
fld "What style do u use" 18 1 18 21 22
if ! command -v dialog >/dev/null; then
  echo "dialog-form.sh: dialog is not installed (bash scripts/deps.sh test installs it)" >&2
  exit 127
fi
OUT=2; if { true >&3; } 2>/dev/null; then OUT=3; fi
exec dialog --no-shadow --begin 0 0 --output-fd "$OUT" --form "Fill in the form" 0 80 0 "${A[@]}"
