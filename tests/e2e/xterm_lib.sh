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

# x_display: starts Xvfb on a display number it picks itself.
x_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$X_TMP/display" 2>"$X_TMP/xvfb.log" &
  X_PIDS+=($!)
  for _ in $(seq 200); do [ -s "$X_TMP/display" ] && break; sleep 0.05; done
  [ -s "$X_TMP/display" ] || { cat "$X_TMP/xvfb.log" >&2; echo "FAIL: no X display" >&2; exit 1; }
  export DISPLAY=":$(cat "$X_TMP/display")"
}

# x_start DIR CMD...: runs CMD in DIR in a new xterm of $X_GEOMETRY
# (default 80x25) with a UTF-8 locale; its exit status goes to $X_TMP/status, what it wrote to
# $X_TMP/log.
x_start() {
  local dir=$1
  shift
  rm -f "$X_TMP/status" "$X_TMP/shell" "$X_TMP/log"
  LC_ALL=C.UTF-8 xterm -geometry "${X_GEOMETRY:-80x25}" -l -lf "$X_TMP/log" -e bash -c \
    'cd "$1" && echo $$ >"$2/shell.tmp" && mv "$2/shell.tmp" "$2/shell"; shift 2; "$@"
     echo $? >"'"$X_TMP"'/status.tmp"; mv "'"$X_TMP"'/status.tmp" "'"$X_TMP"'/status"' \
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

# x_wait_exit [SECONDS]: waits until the program has ended.
x_wait_exit() {
  local limit=${1:-10} i
  for ((i = 0; i < limit * 20; i++)); do x_alive || return 0; sleep 0.05; done
  return 1
}

# x_key KEY...: X key names as xdotool takes them (alt+b, ctrl+Return).
# They go to the focused xterm through XTEST: xterm ignores synthetic
# events sent to a window.
x_key() { xdotool key --delay 60 "$@"; sleep 0.2; }
x_type() { xdotool type --delay 60 "$1"; sleep 0.2; }

# x_log_text: the program's output so far with control sequences removed.
x_log_text() {
  sed -e 's#\x1b\[[0-9;?>=]*[ -/]*[@-~]##g' -e 's/\x1b[()][0-9A-Za-z]//g' -e 's/\x1b[=>78]//g' \
    "$X_TMP/log" 2>/dev/null | tr -d '\r'
}
