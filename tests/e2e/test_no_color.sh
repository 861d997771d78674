#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# NO_COLOR (set and not empty): bf-appl and entry-form show their forms
# without colour on every terminal, the field being edited in reverse video
# and the other fields underlined, so they stay findable; no colour is sent
# at all.  A terminal without colour (vt100) shows them so without being
# asked.  NO_COLOR set but empty changes nothing, as no-color.org has it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/entry_form_lib.sh"
APP="$(cd "$BUILD_DIR" && pwd)/bf-appl"

# cell_look ROW COL: "fg bg underline reverse" of the cell as the reference
# terminal holds it (colours as numbers or "default").
cell_look() {
  e2e_pty cell "$1" "$2" | sed -E 's/fg=([^ ]*) bg=([^ ]*) bold=[^ ]* underline=([^ ]*) blink=[^ ]* reverse=([^ ]*)/\1 \2 \3 \4/'
}
# no_colour_anywhere: no byte the program has written so far sets a colour
# (SGR 30-38, 40-48, 90-97, 100-107).
no_colour_anywhere() {
  python3 - "$E2E_OUT" <<'PY'
import re, sys
data = open(sys.argv[1], "rb").read()
for m in re.finditer(rb"\x1b\[([0-9;:]*)m", data):
    for v in re.split(rb"[;:]", m.group(1)):
        n = int(v) if v else 0
        if 30 <= n <= 38 or 40 <= n <= 48 or 90 <= n <= 97 or 100 <= n <= 107:
            sys.exit(1)
PY
}
expect_look() {
  local got
  got=$(cell_look "$2" "$3")
  [ "$got" = "$4" ] || fail "$1 ($2,$3): '$got', want '$4'"
}

# run_form ENV FILE: entry-form on FILE with ENV set, its values captured.
run_form() {
  rm -f "$FORM_OUT" "$FORM_OUT.status"
  e2e_start env "$1" "FORM_OUT=$FORM_OUT" sh -c \
    'values=$("$0" "$@"); status=$?; printf "%s" "$values" >"$FORM_OUT"; echo "$status" >"$FORM_OUT.status"' \
    "$FORM" "$2"
  e2e_wait_for "F10: done" || fail "the entry screen did not appear"
}

plain="default default 0 0" underlined="default default 1 0" reversed="default default 0 1"

for setting in "NO_COLOR=1:xterm-256color" "NO_COLOR=yes:linux" "NO_COLOR=1:screen-256color" \
               "NO_COLOR=:vt100"; do
  env_set=${setting%%:*} term=${setting#*:}
  # bf-appl: the field being edited (row 5) and the one below it.
  E2E_TERM=$term e2e_start env "$env_set" "$APP"
  e2e_wait_for "brackenfly artists application" || fail "$term: no form"
  e2e_keys Z
  e2e_sync
  no_colour_anywhere || fail "$term $env_set: bf-appl sent a colour"
  expect_look "$term bf-appl edited field" 5 14 "$reversed"
  expect_look "$term bf-appl other field" 6 14 "$underlined"
  expect_look "$term bf-appl prompt" 5 8 "$plain"
  e2e_keys Tab
  e2e_sync
  expect_look "$term bf-appl left field" 5 14 "$underlined"
  expect_look "$term bf-appl next field" 6 14 "$reversed"
  e2e_next
  FORM_OUT="$E2E_TMP/values"

  # entry-form, whatever the description's colours.
  printf '[colours]\nfield = 0x1E\nselected = 0x4F\n[[field]]\nname = "a"\nprompt = "First"\nwidth = 8\n[[field]]\nname = "b"\nprompt = "Second"\nwidth = 8\n' \
    >"$E2E_TMP/f.toml"
  E2E_TERM=$term run_form "$env_set" "$E2E_TMP/f.toml"
  e2e_keys -l x
  e2e_sync
  no_colour_anywhere || fail "$term $env_set: entry-form sent a colour"
  expect_look "$term entry-form edited field" 3 12 "$reversed"
  expect_look "$term entry-form other field" 4 12 "$underlined"
  e2e_keys Escape
  form_wait_exit 1
  e2e_next
  FORM_OUT="$E2E_TMP/values"
done

# NO_COLOR empty on a colour terminal: the colours as ever.
E2E_TERM=xterm-256color e2e_start env NO_COLOR= "$APP"
e2e_wait_for "brackenfly artists application" || fail "no form"
e2e_keys Z
e2e_sync
no_colour_anywhere && fail "NO_COLOR empty: no colour shown"
echo "ok"
