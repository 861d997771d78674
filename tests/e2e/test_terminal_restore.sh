#!/usr/bin/env bash
# A terminating or crash signal while the form is being edited gives the
# terminal back: the normal screen, the cursor visible, default colours,
# canonical mode and echo; the status is 128 + the signal.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"

for sig in SEGV TERM HUP ABRT; do
  e2e_start sh -c "$(printf '%q' "$BIN"); echo \"status=\$?\"; stty -a; exec sleep 60"
  e2e_wait_for "brackenfly artists application" || fail "$sig: no form"
  e2e_keys a b c
  e2e_settle
  [ "$(e2e_tmux display -p -t "$E2E_PANE" '#{alternate_on}')" = 1 ] || fail "$sig: form not on the alternate screen"
  pid=$(e2e_pid bf-appl) || fail "$sig: program not found"
  kill "-$sig" "$pid"
  e2e_wait_for "status=" || fail "$sig: program did not end"
  e2e_settle 0.2
  want=$((128 + $(kill -l "$sig")))
  e2e_screen | grep -qx "status=$want" || fail "$sig: status is not $want"
  flags=$(e2e_tmux display -p -t "$E2E_PANE" '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}')
  [ "$flags" = "0 1 0 0" ] || fail "$sig: alternate, cursor, keypad flags are '$flags'"
  modes=$(e2e_screen | tr '\n' ' ')
  grep -Eq '(^| )icanon( |$)' <<<"$modes" || fail "$sig: no canonical mode"
  grep -Eq '(^| )echo( |$)' <<<"$modes" || fail "$sig: no echo"
  grep -Eq '(^| )isig( |$)' <<<"$modes" || fail "$sig: no signal keys"
  # What the shell writes afterwards is in the terminal's own colours.
  e2e_screen_colours | grep -F "status=" | grep -q $'\e\\[' && fail "$sig: colours not reset"
  e2e_stop
  E2E_TMP=$(mktemp -d)
done
echo "ok"
