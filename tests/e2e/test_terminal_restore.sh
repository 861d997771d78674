#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every signal whose default action ends the process, arriving while the
# form is being edited, gives the terminal back first: the normal screen,
# the cursor visible, the keypad and bracketed paste off, default colours,
# canonical mode, echo and the signal keys.  The program then ends by that
# very signal, as it would have without a terminal to give back.  In the
# sanitizer build the sanitizers keep the crash signals they report on:
# their report is shown on the given-back terminal and they set the status.
E2E_LEGACY_TMUX=1  # moves onto the pty terminal next
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
sanitized=false
grep -q '^BF_SANITIZE:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null && sanitized=true

# Runs the program; writes how it ended ("signal=N" or "status=N") to $1.
runner='import subprocess, sys
r = subprocess.run(sys.argv[2:])
how = "signal=%d" % -r.returncode if r.returncode < 0 else "status=%d" % r.returncode
open(sys.argv[1], "w").write(how + "\n")'

for sig in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM STKFLT \
           XCPU XFSZ VTALRM PROF IO PWR SYS RTMIN RTMAX; do
  out="$E2E_TMP/out"
  mkdir -p "$out"
  # shellcheck disable=SC2016
  e2e_start sh -c 'python3 -c "$1" "$2/how" "$3"; stty -a >"$2/stty"; echo after; exec cat -v' \
    sh "$runner" "$out" "$BIN"
  e2e_wait_for "brackenfly artists application" || fail "$sig: no form"
  e2e_keys a b c
  e2e_settle
  [ "$(e2e_tmux display -p -t "$E2E_PANE" '#{alternate_on}')" = 1 ] || fail "$sig: form not on the alternate screen"
  pid=$(e2e_pid bf-appl) || fail "$sig: program not found"
  kill "-$sig" "$pid"
  e2e_wait_for "after" || fail "$sig: program did not end"
  e2e_settle 0.2
  how=$(cat "$out/how")
  case "$sanitized,$sig" in
    true,SEGV | true,BUS | true,FPE)
      [ "$how" != status=0 ] || fail "$sig: ended with status 0"
      e2e_tmux capture-pane -p -S -200 -t "$E2E_PANE" | grep -q "Sanitizer" \
        || fail "$sig: no sanitizer report" ;;
    *)
      [ "$how" = "signal=$(kill -l "$sig")" ] || fail "$sig: ended with $how" ;;
  esac
  flags=$(e2e_tmux display -p -t "$E2E_PANE" '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}')
  [ "$flags" = "0 1 0 0" ] || fail "$sig: alternate, cursor, keypad flags are '$flags'"
  modes=$(tr '\n' ' ' <"$out/stty")
  for m in icanon echo isig opost; do
    grep -Eq "(^| )$m( |$)" <<<"$modes" || fail "$sig: no $m"
  done
  # What the shell writes afterwards is in the terminal's own colours.
  e2e_screen_colours | grep -F "after" | grep -q $'\e\\[' && fail "$sig: colours not reset"
  # Bracketed paste is off: a paste arrives without its marks.
  e2e_tmux set-buffer -b clip "pasted-$sig"
  e2e_tmux paste-buffer -p -b clip -t "$E2E_PANE"
  e2e_wait_for "pasted-$sig" || fail "$sig: the paste did not arrive"
  e2e_screen | grep -qF "200~" && fail "$sig: bracketed paste still on"
  e2e_stop
  E2E_TMP=$(mktemp -d)
done
echo "ok"
