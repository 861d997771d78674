#!/bin/sh
# SPDX-License-Identifier: MIT
# Creates a user account from one entry screen: the login, the full name,
# the password (masked) and the login shell.  ACCOUNT_VALUES names a file
# (- for standard input) of start values, so that a password handed over by
# another program never shows in ps.
here=$(dirname "$0")
out=$(entry-form -o shell --prefix acct_ ${ACCOUNT_VALUES:+--values-from "$ACCOUNT_VALUES"} \
  "$here/account.toml") || exit
eval "$out"

useradd -m -c "$acct_full_name" -s "$acct_shell" "$acct_login" || exit
printf '%s:%s\n' "$acct_login" "$acct_password" | chpasswd || exit
echo "Account $acct_login created."
