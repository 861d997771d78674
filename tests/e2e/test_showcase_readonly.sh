#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-showcase --read-only: nothing is typed or stored, the whole-screen
# required check still runs, and Enter on the protected field ends the screen
# with cmdUser0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/showcase_lib.sh"

showcase_start --read-only
expect_row 1 "(read-only)"
expect_row 10 "Member ID           BF-0042"
expect_row 11 "Internal            skip me"

e2e_keys -l 99
e2e_sync
expect_row 3 "Price                     0.00"

# Ctrl-K D: the blank Required field stops the screen from ending.
e2e_keys C-k d
e2e_wait_for "Error 6: Field is required." || fail "the required check does not run"
expect_cursor 22 18

# Up seven times reaches Member ID (Internal is skipped); no field refuses to
# be left on a read-only screen, and leaving one clears the error line.
e2e_keys Up Up Up Up Up Up Up
e2e_sync
expect_row_blank 24
expect_cursor 22 10
e2e_keys Enter
showcase_wait_exit

expect_output <<'EOT'
Price=[]
Quantity=[]
Amount=[]
Fee=[]
Code=[]
Phone=[]
Password=[]
Member ID=[BF-0042]
Internal=[skip me]
Agree=[]
Flag=[]
Time=[]
Notes=[]
Even=[]
Initials=[]
Required=[]
exit=32
EOT
echo PASS
