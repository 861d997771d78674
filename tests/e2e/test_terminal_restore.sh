#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every signal whose default action ends the process, arriving while the
# form is being edited, gives the terminal back first: the normal screen,
# the cursor visible, the keypad and bracketed paste off, default colours,
# canonical mode, echo and the signal keys.  The program then ends by that
# very signal, as it would have without a terminal to give back.  In the
# sanitizer build the sanitizers keep the crash signals they report on:
# their report is shown on the given-back terminal and they set the status.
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
  e2e_sync
  e2e_modes | grep -q "alt=1" || fail "$sig: form not on the alternate screen: $(e2e_modes)"
  pid=$(e2e_pid bf-appl) || fail "$sig: program not found"
  kill "-$sig" "$pid"
  e2e_wait_for "after" || fail "$sig: program did not end"
  e2e_sync
  how=$(cat "$out/how")
  case "$sanitized,$sig" in
    true,SEGV | true,BUS | true,FPE)
      [ "$how" != status=0 ] || fail "$sig: ended with status 0"
      e2e_history | grep -q "Sanitizer" \
        || fail "$sig: no sanitizer report" ;;
    *)
      [ "$how" = "signal=$(kill -l "$sig")" ] || fail "$sig: ended with $how" ;;
  esac
  flags=$(e2e_modes | cut -d' ' -f1-4)
  [ "$flags" = "alt=0 cursor=1 ckm=0 kpam=0" ] || fail "$sig: alternate, cursor, keypad flags are '$flags'"
  modes=$(tr '\n' ' ' <"$out/stty")
  for m in icanon echo isig opost; do
    grep -Eq "(^| )$m( |$)" <<<"$modes" || fail "$sig: no $m"
  done
  # What the shell writes afterwards is in the terminal's own colours.
  col=$(e2e_screen | grep -n "^after" | head -1 | cut -d: -f1)
  [ -n "$col" ] || fail "$sig: 'after' not on the screen"
  for x in 1 2 3 4 5; do
    [ "$(e2e_look "$col" $x)" = "default default 0 0" ] || fail "$sig: colours not reset: $(e2e_look "$col" $x)"
  done
  e2e_modes | grep -q "paste=0" || fail "$sig: bracketed paste still on: $(e2e_modes)"
  # Bracketed paste is off: a paste arrives without its marks.
  e2e_paste "pasted-$sig"
  e2e_wait_for "pasted-$sig" || fail "$sig: the paste did not arrive"
  e2e_screen | grep -qF "200~" && fail "$sig: bracketed paste still on"
  e2e_next
done
echo "ok"
