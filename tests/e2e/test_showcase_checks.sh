#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-showcase refusing values: the help line, wrap mode 0 at the first
# field, the picture check, both validation routines, the required field, the
# error line and its clearing, and Esc discarding the field being edited.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/showcase_lib.sh"

showcase_start
expect_row_blank 24
expect_row_blank 25

e2e_keys F1
e2e_wait_for "Help for field 3" || fail "F1 on Price shows no help"
expect_row 25 "Help for field 3"
# Up on the first field stays there, so the 7 goes into Price.
e2e_keys Up
e2e_keys -l 7
e2e_keys Tab F1
e2e_wait_for "Help for field 4" || fail "F1 on Quantity shows no help"
expect_row 25 "Help for field 4"
e2e_screen | grep -qF "Help for field 3" && fail "the old help line stays"
expect_row 3 "Price                     0.07"

# Down through the fields to Agree (past the skipped Internal).  Its "Y"
# position does not take a blank, so leaving it empty is an illegal character.
e2e_keys Down Down Down Down Down Down Down Down
e2e_wait_for "Error 9: Illegal character entered." || fail "an empty Agree may be left"
expect_row 24 "Error 9: Illegal character entered."
expect_cursor 22 12
# Once a field has been left the error line is cleared.
e2e_keys -l n
e2e_sync
expect_row_blank 24
e2e_keys -l f 1200am
e2e_keys Down

e2e_keys -l 7
e2e_keys Tab
e2e_wait_for "Error 100: Must be even." || fail "Even takes an odd number"
expect_row 16 "Even                 0"
# A full even number leaves the field by itself.
e2e_keys -l 12
e2e_sync
expect_row_blank 24
expect_row 16 "Even                12"

e2e_keys -l xx
e2e_wait_for "Error 101: Not XX." || fail "Initials takes XX"
expect_row 17 "Initials            XX"
e2e_keys C-y
e2e_keys -l ab
e2e_sync
expect_row_blank 24

# Required, the last field: Up may not leave it blank.
e2e_keys Up
e2e_wait_for "Error 6: Field is required." || fail "a blank required field may be left"
expect_cursor 22 18
e2e_keys -l ok
e2e_keys Up
e2e_sync
expect_row_blank 24
expect_row 18 "Required            ok"
# Esc drops the change to Initials that is being made.
e2e_keys Home
e2e_keys -l z
e2e_wait_for "Initials            ZA" || fail "Initials does not take the Z"
e2e_sync
e2e_keys Escape
showcase_wait_exit

expect_output <<'EOF'
Price=[      0.07]
Quantity=[0]
Amount=[]
Fee=[]
Code=[]
Phone=[]
Password=[]
Member ID=[BF-0042]
Internal=[skip me]
Agree=[N]
Flag=[F]
Time=[12:00 am]
Notes=[]
Even=[12]
Initials=[AB]
Required=[ok]
exit=44
EOF
echo PASS
