#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keys of a few hundred thousand parts, a dotted key and a table header, in
# under 1 MB of description: the TOML library recursed once a part and the
# program ended by SIGSEGV.  Now each is refused at once, with a small stack
# as with the usual one: status 3, one line FILE:LINE:COL.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"
[ -x "$FORM" ] || fail "$FORM is not built"

parts() { python3 -c 'import sys; print(".".join(["a"] * int(sys.argv[1])), end="")' "$1"; }
{ echo 'title = "Deep"'; printf '%s = 1\n' "$(parts 300000)"; } >"$E2E_TMP/dotted.toml"
printf '[%s]\n' "$(parts 300000)" >"$E2E_TMP/header.toml"
why="a key nests 300000 levels deep (its dotted parts, its table header and the tables around it); at most 256 are allowed"

for stack in 8192 1024; do
  for t in dotted:2:1 header:1:2; do
    file="$E2E_TMP/${t%%:*}.toml"
    status=0
    (ulimit -s "$stack" && exec "$FORM" "$file") </dev/null >/dev/null 2>"$E2E_TMP/err" || status=$?
    [ "$status" = 3 ] || fail "${t%%:*} key, stack $stack KB: status $status, not 3"
    want="entry-form: $file:${t#*:}: $why"
    [ "$(cat "$E2E_TMP/err")" = "$want" ] || fail "${t%%:*} key: message $(head -c 300 "$E2E_TMP/err")"
  done
done
echo "ok"
