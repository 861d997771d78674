# SPDX-License-Identifier: MIT
# Helpers for end-to-end tests.  The built programs run in a pseudo-terminal
# of their own, read back through libvterm (bf-ptyterm, see
# programs/ptyterm.cpp): e2e_start CMD...  Where tmux itself is the terminal
# under test (TERM=tmux-256color, screen) they run in a private tmux server
# instead: e2e_start_tmux CMD...  The other helpers work on either.  Every
# wait is for a condition, with a deadline that only ever fails the test.
# Source this file; e2e_stop runs on exit.
set -euo pipefail

BUILD_DIR=${BF_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
PTYTERM="$BUILD_DIR/tests/bf-ptyterm"
E2E_TMP=$(mktemp -d)
E2E_BACKEND=
E2E_SERVER_PID=
E2E_SOCKET="bf-e2e-$$-$RANDOM"
E2E_PANE="bf:0.0"

# Every process the test starts, the terminal's server and its programs
# included, inherits this tag, so one that outlives the test is found even
# once its parent is gone.
export BF_E2E_TAG="bf-e2e-$$-$RANDOM-$RANDOM"

# e2e_tagged: sets E2E_TAGGED to the pids, this shell's aside, whose
# environment holds the tag.  Bash builtins only, since any process forked
# to look would carry the tag as well.
e2e_tagged() {
  E2E_TAGGED=()
  local f p kv
  for f in /proc/[0-9]*/environ; do
    p=${f#/proc/}
    p=${p%/environ}
    [ "$p" = "$$" ] && continue
    { while IFS= read -r -d '' kv; do
        if [ "$kv" = "BF_E2E_TAG=$BF_E2E_TAG" ]; then
          E2E_TAGGED+=("$p")
          break
        fi
      done <"$f"; } 2>/dev/null || true
  done
}

# e2e_reap: waits up to 5 s for what the test started to end; whatever is
# still running then is named, killed, and the call fails.
e2e_reap() {
  local p names="" deadline=$((SECONDS + 5))
  while :; do
    e2e_tagged
    [ "${#E2E_TAGGED[@]}" = 0 ] && return 0
    ((SECONDS < deadline)) || break
    sleep 0.05
  done
  for p in "${E2E_TAGGED[@]}"; do
    names+=" $(ps -o comm= -p "$p" 2>/dev/null || echo '?') (pid $p)"
    kill -KILL "$p" 2>/dev/null || true
  done
  echo "FAIL: still running after the test:$names" >&2
  return 1
}

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }
e2e_pty() { "$PTYTERM" "$E2E_TMP/pty.sock" "$@"; }

# e2e_end: ends the terminal and everything in it, and waits until it has:
# a program (or the shell around it, writing its status) that is still
# writing into $E2E_TMP must be gone before the folder is removed.  The pty
# server ends only once its session is gone; tmux's panes are waited for
# through the tag every process the test started carries.
e2e_end() {
  case "$E2E_BACKEND" in
    pty)
      e2e_pty quit 2>/dev/null || kill "$E2E_SERVER_PID" 2>/dev/null || true
      wait "$E2E_SERVER_PID" 2>/dev/null || true ;;
    tmux)
      e2e_tmux kill-server 2>/dev/null || true
      e2e_until 10 e2e_none_tagged || echo "FAIL: the pane's processes did not end" >&2 ;;
  esac
  E2E_BACKEND=
}
e2e_none_tagged() { e2e_tagged; [ "${#E2E_TAGGED[@]}" = 0 ]; }

# e2e_stop: ends the terminal, then waits for everything the test started
# to end (the folder is removed only once nothing can still write into it),
# removes the test's folder, and fails the test if anything had to be killed.
e2e_stop() {
  local reaped=0
  e2e_end
  e2e_reap || reaped=1
  rm -rf "$E2E_TMP"
  [ $reaped = 0 ] || exit 1
}
trap e2e_stop EXIT

# e2e_next: ends this terminal and gives the next one a fresh folder.
e2e_next() {
  e2e_end
  rm -rf "$E2E_TMP"
  E2E_TMP=$(mktemp -d)
}

# e2e_start [-s WxH] [-d DIR] [-c STYLE] [-e NAME=VALUE]... CMD...: starts
# CMD in a terminal of W x H (default 80x25) with TERM=$E2E_TERM (default
# xterm-256color), working directory DIR (default a fresh $E2E_TMP/work),
# the terminal's cursor style DECSCUSR STYLE (default 1, a blinking block).
# Everything it writes is kept in $E2E_OUT.  Its screen, exit status and
# bells stay readable after it ended, until e2e_stop or e2e_next.
e2e_start() {
  local size=80x25 dir="$E2E_TMP/work" opts=()
  while [ $# -gt 0 ]; do
    case "$1" in
      -s) size=$2; shift 2 ;;
      -d) dir=$2; shift 2 ;;
      -c | -e) opts+=("$1" "$2"); shift 2 ;;
      *) break ;;
    esac
  done
  [ -x "$PTYTERM" ] || { echo "FAIL: $PTYTERM is not built" >&2; exit 1; }
  e2e_end
  mkdir -p "$dir"
  E2E_DIR=$dir
  E2E_OUT="$E2E_TMP/output"
  "$PTYTERM" serve "$E2E_TMP/pty.sock" -s "$size" -d "$dir" -o "$E2E_OUT" \
    -e "TERM=${E2E_TERM:-xterm-256color}" "${opts[@]}" -- "$@" &
  E2E_SERVER_PID=$!
  E2E_BACKEND=pty
  e2e_pty hello
}

# e2e_start_tmux [-s WxH] [-d DIR] CMD...: the same in a detached tmux
# session (TERM=$E2E_TERM, default tmux-256color).  The exit status is
# recorded by a shell around CMD; the pane stays after CMD ends.
e2e_start_tmux() {
  local size=80x25 dir="$E2E_TMP/work"
  while [ $# -gt 0 ]; do
    case "$1" in
      -s) size=$2; shift 2 ;;
      -d) dir=$2; shift 2 ;;
      *) break ;;
    esac
  done
  e2e_end
  mkdir -p "$dir"
  E2E_DIR=$dir
  rm -f "$E2E_TMP/status"
  local cmd
  printf -v cmd '%q ' "$@"
  # Server-wide options first, in the same command list: a program that ends
  # at once must leave its pane (remain-on-exit).
  e2e_tmux start-server \; set-option -g exit-empty off \; set-option -g remain-on-exit on \; \
    new-session -d -s bf -x "${size%x*}" -y "${size#*x}" -c "$dir" \
    "env TERM=${E2E_TERM:-tmux-256color} $cmd; echo \$? >$E2E_TMP/status.tmp; mv $E2E_TMP/status.tmp $E2E_TMP/status"
  E2E_BACKEND=tmux
  e2e_tmux set-option -t bf status off >/dev/null
  e2e_tmux set-window-option -t bf window-size manual >/dev/null 2>&1 || true
  e2e_tmux resize-window -t bf -x "${size%x*}" -y "${size#*x}" >/dev/null 2>&1 || true
}

e2e_keys() {
  if [ "$E2E_BACKEND" = tmux ]; then e2e_tmux send-keys -t "$E2E_PANE" "$@"; else e2e_pty send-keys "$@"; fi
}
# e2e_paste TEXT: pastes TEXT as the terminal does (inside the bracketed
# paste marks when the program asked for them).
e2e_paste() {
  if [ "$E2E_BACKEND" = tmux ]; then
    e2e_tmux set-buffer -b clip "$1"
    e2e_tmux paste-buffer -p -b clip -t "$E2E_PANE"
  else
    printf '%s' "$1" >"$E2E_TMP/paste"
    e2e_pty paste "$E2E_TMP/paste"
  fi
}
# e2e_send FILE: FILE's bytes as they are, as if typed.
e2e_send() { e2e_pty send "$1"; }
e2e_screen() {
  if [ "$E2E_BACKEND" = tmux ]; then e2e_tmux capture-pane -p -t "$E2E_PANE"; else e2e_pty screen; fi
}
# e2e_history: the scrollback, then the screen.
e2e_history() {
  if [ "$E2E_BACKEND" = tmux ]; then e2e_tmux capture-pane -p -J -S - -t "$E2E_PANE"; else e2e_pty screen -S; fi
}
e2e_cursor() {
  if [ "$E2E_BACKEND" = tmux ]; then
    e2e_tmux display -p -t "$E2E_PANE" '#{cursor_x},#{cursor_y}'
  else
    e2e_pty cursor
  fi
}
# e2e_look ROW COL: how a cell shows, "FG BG BOLD BLINK" (colour numbers
# 0-255 or "default").
e2e_look() { e2e_pty look "$1" "$2"; }
# e2e_cells: every cell, one a line: "ROW COL 'CHAR' LOOKS" as it shows.  A
# blank shows only its background (reverse video applied) and underline,
# so a blank left in an earlier foreground looks as it does on screen; a
# blank on the default background counts as one on black (colour 0).
e2e_cells() { e2e_pty cells; }
# e2e_modes: "alt= cursor= ckm= kpam= paste=", each 0 or 1: the alternate
# screen, the cursor shown, cursor keys and keypad in application mode,
# bracketed paste.
e2e_modes() { e2e_pty modes; }
e2e_resize() { e2e_pty resize "$1" "$2"; }
# e2e_bell: whether the program rang the bell since the last call.
e2e_bell() { [ "$(e2e_pty bell)" != 0 ]; }
e2e_dead() {
  if [ "$E2E_BACKEND" = tmux ]; then [ -s "$E2E_TMP/status" ]; else e2e_pty status >/dev/null 2>&1; fi
}
# e2e_status: the exit status (128+N for signal N), empty while it runs.
e2e_status() {
  if [ "$E2E_BACKEND" = tmux ]; then cat "$E2E_TMP/status" 2>/dev/null || true; else e2e_pty status 2>/dev/null || true; fi
}
# e2e_pid NAME: the pid of the process called NAME running in the terminal.
e2e_pid() {
  local pids p
  if [ "$E2E_BACKEND" = tmux ]; then
    pids=$(e2e_tmux display -p -t "$E2E_PANE" '#{pane_pid}')
  else
    pids=$(e2e_pty pid)
  fi
  while [ -n "$pids" ]; do
    for p in $pids; do
      [ "$(ps -o comm= -p "$p" 2>/dev/null)" = "$1" ] && { echo "$p"; return 0; }
    done
    pids=$(for p in $pids; do ps -o pid= --ppid "$p"; done | tr -d ' ')
  done
  return 1
}

# e2e_until SECONDS CMD...: runs CMD until it succeeds; fails once SECONDS
# have passed.  For conditions the terminal cannot wait on itself.
e2e_until() {
  local limit=$1 start=$SECONDS
  shift
  until "$@"; do
    ((SECONDS - start < limit)) || return 1
    sleep 0.02
  done
}

# grep reads the whole screen: with -q it may stop at an early match while
# the screen is still being written, and pipefail then fails the pipe.
e2e_shows() { e2e_screen | grep -F -- "$1" >/dev/null; }
# e2e_wait_for TEXT [SECONDS]: waits until a row shows TEXT.
e2e_wait_for() {
  if [ "$E2E_BACKEND" = pty ]; then e2e_pty wait -t "${2:-10}" text "$1"; return; fi
  e2e_until "${2:-10}" e2e_shows "$1" && return 0
  echo "timed out waiting for: $1" >&2
  e2e_screen >&2
  return 1
}
# e2e_wait_row ROW TEXT [SECONDS]: waits until row ROW (1-based) shows TEXT.
e2e_wait_row() { e2e_pty wait -t "${3:-10}" row "$1" "$2"; }
# e2e_wait_gone TEXT [SECONDS]: waits until no row shows TEXT.
e2e_wait_gone() { e2e_pty wait -t "${2:-10}" gone "$1"; }
# e2e_wait_cursor X,Y [SECONDS]: waits until the cursor is there (0-based).
e2e_wait_cursor() { e2e_pty wait -t "${2:-10}" cursor "$1"; }
# e2e_wait_exit [SECONDS]: waits until the program has ended.
e2e_wait_exit() {
  if [ "$E2E_BACKEND" = pty ]; then e2e_pty wait -t "${1:-10}" exit; return; fi
  e2e_until "${1:-10}" e2e_dead && return 0
  echo "program did not end" >&2
  e2e_screen >&2
  return 1
}
# e2e_sync [SECONDS]: waits until the program has read every key sent,
# acted on it and is waiting for the next with no timer running (an Esc
# still being timed counts as not yet acted on).  What must NOT have
# happened is checked after it.
e2e_sync() { e2e_pty wait -t "${1:-10}" idle; }
# e2e_wait_read [SECONDS]: waits until the program has read every byte sent
# (whether or not it has acted on them yet).
e2e_wait_read() { e2e_pty wait -t "${1:-10}" read; }
# e2e_wait_written [SECONDS]: waits until every byte sent is in the pty,
# read or not (for a program that is stopped).
e2e_wait_written() { e2e_pty wait -t "${1:-10}" written; }
# e2e_wait_quiet SECONDS: waits until the program has written nothing for
# SECONDS, for a test whose subject is the terminal going silent that long.
e2e_wait_quiet() { e2e_pty wait quiet "$1"; }

fail() { echo "FAIL: $*" >&2; e2e_screen >&2 || true; exit 1; }
