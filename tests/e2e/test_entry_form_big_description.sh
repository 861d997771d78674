#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Descriptions near the 1 MiB input cap: some 29,000 fields are refused at
# the first that cannot fit (the 22nd, on row 24), and a key of a million
# characters is quoted in a line one can read; both status 3, before the
# screen is touched.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"
[ -x "$FORM" ] || fail "$FORM is not built"

python3 - "$E2E_TMP" <<'EOF2'
import sys
d = sys.argv[1]
fields, size, i = [], 0, 0
while True:
    s = '[[field]]\nname = "f%d"\nwidth = 1\n' % i
    if size + len(s) > 1 << 20:
        break
    fields.append(s)
    size += len(s)
    i += 1
open(d + '/many.toml', 'w').write(''.join(fields))
open(d + '/key.toml', 'w').write('k' * 1000000 + ' = 1\n')
EOF2

run() {
  status=0
  "$FORM" "$1" </dev/null >/dev/null 2>"$E2E_TMP/err" || status=$?
  [ "$status" = 3 ] || fail "$1: status $status, not 3"
}
run "$E2E_TMP/many.toml"
want="entry-form: $E2E_TMP/many.toml:64:1: field 'f21' does not fit on the screen: it would be on row 24, and fields take rows 2 to 23"
[ "$(cat "$E2E_TMP/err")" = "$want" ] || fail "message: $(head -c 300 "$E2E_TMP/err")"
run "$E2E_TMP/key.toml"
want="entry-form: $E2E_TMP/key.toml:1:1: unknown key '$(printf 'k%.0s' $(seq 40))...' (the nearest known key is 'keys')"
[ "$(cat "$E2E_TMP/err")" = "$want" ] || fail "message of $(wc -c <"$E2E_TMP/err") bytes: $(head -c 300 "$E2E_TMP/err")"
echo "ok"
