#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The form in Debian's xterm with its default settings, keys typed as X key
# events: Alt-B keeps the field and redraws (not the "â" an 8-bit Alt
# gives), typed é, ü and ñ arrive as characters and Ł is refused, Ctrl-C
# and Ctrl-Z are keys (no signal ends or stops the program), and Ctrl-Enter
# ends the form without saving (not the Enter a plain xterm sends for it).  The xterm
# modes that make this so are given back at the end, on a signal and while
# the program is stopped.
source "$(dirname "$0")/xterm_lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
fail() { echo "FAIL: $*" >&2; x_log_text | tail -n 30 >&2 || true; exit 1; }
MODES_ON=$'\e[?1036s\e[?1036h\e[>4;2m'
MODES_OFF=$'\e[>4m\e[?1036r'
# log_after_last TEXT: what the program wrote after the last TEXT, or
# MISSING when it never wrote TEXT.
log_after_last() {
  python3 - "$X_TMP/log" "$1" <<'PY'
import sys
data, mark = open(sys.argv[1], "rb").read(), sys.argv[2].encode()
i = data.rfind(mark)
sys.stdout.write(data[i + len(mark):].decode("utf-8", "replace") if i >= 0 else "MISSING")
PY
}
wait_log() {  # TEXT: waits until the program has written TEXT
  for _ in $(seq 200); do x_log_text | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "the program never showed: $1"
}

x_display
x_bind eacute udiaeresis Lstroke ntilde

# Alt-B, the characters, Ctrl-Z and Ctrl-C (which leaves like Esc), then
# Esc, Esc saves; in xterm's own default size, 80x24, where the form shows
# with an empty row left out.
mkdir -p "$X_TMP/save"
X_GEOMETRY=80x24 x_start "$X_TMP/save" "$BIN"
wait_log "brackenfly artists application"
x_log_text | grep -qF "make the window larger" && fail "size notice at 80x24"
x_type "Zo"
x_key alt+b
x_key End  # the redraw leaves the cursor at the field's start
x_type "x"
x_key Tab
x_type "BF"
x_key Tab
x_type "éüŁñ"  # Ł refused: code page 437 lacks it
x_key ctrl+z
x_alive || fail "Ctrl-Z ended the program"
x_key Tab
x_key ctrl+c
wait_log "again to save"
x_alive || fail "Ctrl-C ended the program"
x_key Escape
x_wait_exit || fail "Esc, Esc did not end the program"
x_log_text | grep -qF "make the window larger" && fail "size notice at 80x24"
[ "$(x_status)" = 0 ] || fail "exit status $(x_status)"
expected_file "$X_TMP/expected" Alias=Zox Abbreviation=BF RealName=éüñ
# Given back at the end, the cursor with xterm's Se, not ESC [ 0 q.
[ "$(log_after_last "$MODES_ON")" != MISSING ] || fail "the xterm modes were never set"
log_after_last "$MODES_ON" | grep -qF "$MODES_OFF"$'\e[?12l\e[?25h\e[2 q' \
  || fail "the xterm modes or the cursor not given back at the end"
cmp "$X_TMP/save/bf-appl.app" "$X_TMP/expected" || fail "the saved page differs"

# Ctrl-Enter ends without saving once the required fields are filled.
mkdir -p "$X_TMP/end"
x_start "$X_TMP/end" "$BIN"
wait_log "brackenfly artists application"
x_type "Zorro"
x_key Tab
x_type "ZG"
for _ in $(seq 7); do x_key Tab; done
x_type "painter"
x_key ctrl+Return
x_wait_exit || fail "Ctrl-Enter did not end the form"
[ "$(x_status)" = 0 ] || fail "exit status $(x_status)"
[ -e "$X_TMP/end/bf-appl.app" ] && fail "Ctrl-Enter saved the page"

# Stopped and continued, then ended by a signal: the modes go and come back.
# (The program's process group has no shell with job control above it here,
# so the system does not really stop it; the handler's giving back and
# taking again are what is seen.)
mkdir -p "$X_TMP/signal"
x_start "$X_TMP/signal" "$BIN"
wait_log "brackenfly artists application"
pid=$(x_program)
[ -n "$pid" ] || fail "the program's pid not found"
kill -TSTP "$pid"
kill -CONT "$pid"
for _ in $(seq 100); do
  log_after_last "$MODES_OFF" | grep -qF "$MODES_ON" && break
  sleep 0.05
done
log_after_last "$MODES_OFF" | grep -qF "$MODES_ON" \
  || fail "the xterm modes not given back and set again for a stop"
x_alive || fail "the stop signal ended the program"
kill -TERM "$pid"
x_wait_exit || fail "SIGTERM did not end the program"
[ "$(x_status)" = 143 ] || fail "exit status $(x_status) after SIGTERM"
log_after_last "$MODES_ON" | grep -qF "$MODES_OFF" || fail "the xterm modes kept after SIGTERM"
echo "ok"
