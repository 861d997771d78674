#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# entry-showcase filled in from top to bottom: numbers typed calculator-style,
# decimal alignment, the currency picture, case-converting and literal-laden
# pictures, masking, the protected and skipped fields, sideways scrolling,
# and what the program prints after Ctrl-K D.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/showcase_lib.sh"

showcase_start

# Price: digits enter at the right; the two decimals are fixed.
e2e_keys -l 123456
e2e_wait_for "  1,234.56" || fail "Price does not show 1,234.56 while typed"
e2e_keys Tab
# Quantity: a full number leaves the field by itself, so "12.5" goes on into
# Amount, where the point aligns the integer part and the fraction fills up.
e2e_keys -l 123412.5
e2e_keys Tab
# Fee: the currency run leaves room for one integer digit; typing on the last
# position leaves the field.
e2e_keys -l 725
e2e_keys -l ab123 5551234567 secret
e2e_wait_for "••••••__" || fail "Password is not masked with its pad character"
e2e_screen | grep -qF secret && fail "Password shows its text"
# Tab leaves Password.  The protected field refuses typing, and Tab moves on
# from it, past the skipped one, to Agree.
e2e_keys Tab
e2e_keys -l zz
e2e_keys Tab
e2e_keys -l y t 0930pm
e2e_keys -l "The quick brown fox jumps over dogs"
e2e_wait_for "ick brown fox jumps over dogs" || fail "Notes does not scroll with the cursor"
screen_row 15 | grep -qF "The quick" && fail "Notes shows its start while the cursor is at the end"
e2e_keys Tab
e2e_wait_for "The quick brown fox jumps over" || fail "Notes does not show its start once left"

e2e_keys -l 8
e2e_keys Tab
e2e_keys -l jd done
e2e_wait_for "Required            done" || fail "Required does not take its text"
# Fields that were left show their stored values.
expect_row 3 "Price                 1,234.56"
expect_row 4 "Quantity            1234"
expect_row 5 "Amount                   12.50"
expect_row 6 "Fee                      7.25"
expect_row 7 "Code                AB-123"
expect_row 8 "Phone               (555) 123-4567"
expect_row 10 "Member ID           BF-0042"
expect_row 11 "Internal            skip me"
expect_row 14 "Time                09:30 pm"

e2e_keys C-k d
showcase_wait_exit

expect_output <<'EOF'
Price=[  1,234.56]
Quantity=[1234]
Amount=[     12.50]
Fee=[     7.25]
Code=[AB-123]
Phone=[(555) 123-4567]
Password=[secret]
Member ID=[BF-0042]
Internal=[skip me]
Agree=[Y]
Flag=[T]
Time=[09:30 pm]
Notes=[The quick brown fox jumps over dogs]
Even=[8]
Initials=[JD]
Required=[done]
exit=43
EOF
echo PASS
