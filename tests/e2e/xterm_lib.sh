# SPDX-License-Identifier: MIT
# Helpers for tests in a real xterm: a private X display (Xvfb), one xterm
# of Debian's defaults running a program, keys typed as X key events
# (xdotool, through XTEST, as a keyboard would), and the xterm's log of
# what the program wrote.  Source this file; x_stop runs on exit and ends
# every process started here, by its id.
set -euo pipefail

BUILD_DIR=${BF_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}
X_TMP=$(mktemp -d)
X_PIDS=()  # started here, ended in reverse order
X_WINDOW=

for tool in Xvfb xterm xdotool; do
  command -v "$tool" >/dev/null \
    || { echo "FAIL: $tool is missing (scripts/deps.sh test)" >&2; exit 1; }
done

x_stop() {
  local i p child
  # The program under the xterm's shell first: it may outlive the hang-up.
  if [ -n "${X_SHELL_PID:-}" ]; then
    for child in $(ps -o pid= --ppid "$X_SHELL_PID" 2>/dev/null); do X_PIDS+=("$child"); done
  fi
  for ((i = ${#X_PIDS[@]} - 1; i >= 0; i--)); do
    p=${X_PIDS[i]}
    kill "$p" 2>/dev/null || true
  done
  for p in "${X_PIDS[@]}"; do
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$p" 2>/dev/null || true
  done
  X_PIDS=()
  rm -rf "$X_TMP"
}
trap x_stop EXIT

# x_display: starts Xvfb on a display number it picks itself.  -noreset:
# the keyboard map x_bind sets stays when its last client goes.
x_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$X_TMP/display" 2>"$X_TMP/xvfb.log" &
  X_PIDS+=($!)
  for _ in $(seq 200); do [ -s "$X_TMP/display" ] && break; sleep 0.05; done
  [ -s "$X_TMP/display" ] || { cat "$X_TMP/xvfb.log" >&2; echo "FAIL: no X display" >&2; exit 1; }
  export DISPLAY=":$(cat "$X_TMP/display")"
}

# x_bind KEYSYM...: puts each X keysym on a key of its own for the rest of
# the test (tests/emulators/bind_keysyms.py says why).  Every character
# x_type types that a US keyboard lacks must be bound first.
x_bind() { python3 "$(dirname "${BASH_SOURCE[0]}")/../emulators/bind_keysyms.py" "$@"; }

# x_start DIR CMD...: runs CMD in DIR in a new xterm of $X_GEOMETRY
# (default 80x25) with a UTF-8 locale; its exit status goes to $X_TMP/status, what it wrote to
# $X_TMP/log.  Once CMD has ended the shell writes X_END to the terminal,
# so the log is whole once it shows X_END (xterm logs what it reads, in order).
X_END="[bf-xterm: the program ended]"
x_start() {
  local dir=$1
  shift
  rm -f "$X_TMP/status" "$X_TMP/shell" "$X_TMP/log"
  LC_ALL=C.UTF-8 xterm -geometry "${X_GEOMETRY:-80x25}" -l -lf "$X_TMP/log" -e bash -c \
    'cd "$1" && echo $$ >"$2/shell.tmp" && mv "$2/shell.tmp" "$2/shell"; shift 2; "$@"
     s=$?; printf "%s" "'"$X_END"'"; echo $s >"'"$X_TMP"'/status.tmp"; mv "'"$X_TMP"'/status.tmp" "'"$X_TMP"'/status"' \
    x "$dir" "$X_TMP" "$@" &
  local xterm_pid=$!
  X_PIDS+=("$xterm_pid")
  for _ in $(seq 200); do [ -s "$X_TMP/shell" ] && break; sleep 0.05; done
  [ -s "$X_TMP/shell" ] || { echo "FAIL: the program did not start in xterm" >&2; exit 1; }
  X_SHELL_PID=$(cat "$X_TMP/shell")
  X_PIDS+=("$X_SHELL_PID")
  X_WINDOW=$(xdotool search --sync --onlyvisible --pid "$xterm_pid" | head -n 1)
  xdotool windowfocus --sync "$X_WINDOW"
  xdotool mousemove --window "$X_WINDOW" 20 20
}

# x_alive: whether the program in the xterm still runs.
x_alive() { [ ! -e "$X_TMP/status" ]; }
x_status() { cat "$X_TMP/status" 2>/dev/null || true; }

# x_wait_exit [SECONDS]: waits until the program has ended and the log
# holds all it wrote.
x_wait_exit() {
  local limit=${1:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! x_alive && grep -qF -- "$X_END" "$X_TMP/log" 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  return 1
}

# x_program: the pid of the program the xterm's shell runs (empty once it
# has ended).
x_program() { ps -o pid= --ppid "$X_SHELL_PID" 2>/dev/null | tr -d ' ' | head -n 1; }

# x_read_bytes PID: how many bytes PID has read so far, from any file
# (rchar of /proc/PID/io); empty once it is gone.  Between keys the form
# reads only its terminal.
x_read_bytes() {
  local k v
  { while read -r k v; do [ "$k" = rchar: ] && { echo "$v"; return 0; }; done <"/proc/$1/io"; } 2>/dev/null
  return 0
}

# x_handled PID BYTES: whether the program has ended (its status written),
# or has read at least BYTES in all and is, with every process of its
# terminal, waiting for input with no timer running (an Esc still being
# timed is not yet handled).
x_handled() {
  x_alive || return 0
  local read stat
  read=$(x_read_bytes "$1")
  [ -n "$read" ] && ((read >= $2)) || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" = S ] && "$BUILD_DIR/tests/bf-ptyterm" waiting "$X_SHELL_PID" 2>/dev/null
}

# x_send BYTES XDOTOOL-ARGS...: sends keys that reach the program as at
# least BYTES bytes, then waits until it has read them and acted on them
# (or ended).  It first waits for whatever came before to be handled, so
# the count starts from the program at rest.
x_send() {
  local bytes=$1 pid base i
  shift
  pid=$(x_program)
  [ -n "$pid" ] || { echo "FAIL: no program in the xterm for the keys: $*" >&2; exit 1; }
  for ((i = 0; i < 200; i++)); do x_handled "$pid" 0 && break; sleep 0.05; done
  base=$(x_read_bytes "$pid")
  # --delay only paces the key events, which xterm takes in order whatever
  # the gaps; what decides the result is the wait below.
  xdotool "$@"
  for ((i = 0; i < 200; i++)); do x_handled "$pid" $((${base:-0} + bytes)) && return 0; sleep 0.05; done
  echo "FAIL: the program did not take the keys: $* ($(x_read_bytes "$pid") of $((${base:-0} + bytes)) bytes read)" >&2
  exit 1
}

# x_key KEY...: X key names as xdotool takes them (alt+b, ctrl+Return),
# each at least one byte to the program; x_type TEXT: TEXT typed, its UTF-8
# bytes exactly (the xterm runs in a UTF-8 locale).  Both return once the
# program has handled them.  They go to the focused xterm through XTEST:
# xterm ignores synthetic events sent to a window.
x_key() { x_send "$#" key --delay 60 "$@"; }
x_type() { x_send "$(printf %s "$1" | wc -c)" type --delay 60 "$1"; }

# x_log_text: the program's output so far with control sequences removed.
x_log_text() {
  sed -e 's#\x1b\[[0-9;?>=]*[ -/]*[@-~]##g' -e 's/\x1b[()][0-9A-Za-z]//g' -e 's/\x1b[=>78]//g' \
    "$X_TMP/log" 2>/dev/null | tr -d '\r'
}
