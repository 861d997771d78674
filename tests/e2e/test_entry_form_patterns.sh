#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Validation patterns that make a backtracking matcher run for seconds or
# minutes, each given the value that does it: leaving the field shows the
# pattern's message at once and keys still work.  A pattern the matcher
# does not take (a back-reference) is refused at load: status 3, one line
# FILE:LINE:COL.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

picture=$(printf 'X%.0s' $(seq 254))
a() { printf 'a%.0s' $(seq "$1"); }
cat >"$E2E_TMP/slow.toml" <<EOF2
title = "Patterns"
wrap = "around"
[[field]]
name = "nested"
picture = "$picture"
width = 60
validate = '^(a+)+\$'
message = "nested refused"
[[field]]
name = "alternatives"
picture = "$picture"
width = 60
validate = '(a|aa)+\$'
message = "alternatives refused"
[[field]]
name = "counted"
picture = "$picture"
width = 60
validate = '(.*a){12}'
message = "counted refused"
EOF2

form_start -o shell --set "nested=$(a 253)b" --set "alternatives=$(a 40)b" \
  --set "counted=$(a 11)b" "$E2E_TMP/slow.toml"
for name in nested alternatives counted; do
  e2e_keys Enter
  e2e_wait_for "$name refused" || fail "leaving '$name' showed no refusal"
  # The value cleared, a blank field is left to 'required': on to the next.
  e2e_keys C-a C-k Enter
done
e2e_keys F10
form_wait_exit 0
expect_values <<'EOF2'
nested=''
alternatives=''
counted=''
EOF2

# A back-reference is refused before the screen is touched.
printf '[[field]]\nname = "a"\nwidth = 4\nvalidate = %s\n' "'(a)\\1'" >"$E2E_TMP/backref.toml"
status=0
"$FORM" "$E2E_TMP/backref.toml" </dev/null >/dev/null 2>"$E2E_TMP/err" || status=$?
[ "$status" = 3 ] || fail "a back-reference gave status $status, not 3"
want="entry-form: $E2E_TMP/backref.toml:4:12: 'validate' has a back-reference (\\1), which patterns cannot hold"
[ "$(cat "$E2E_TMP/err")" = "$want" ] || fail "message: $(cat "$E2E_TMP/err")"
echo "ok"
