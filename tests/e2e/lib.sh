# SPDX-License-Identifier: MIT
# Helpers for end-to-end tests: the built programs run in a private tmux
# server (its own socket), in an 80x25 pane, read back with capture-pane.
# Source this file; call e2e_start CMD...; e2e_stop runs on exit.
set -euo pipefail

BUILD_DIR=${BF_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}
E2E_SOCKET="bf-e2e-$$-$RANDOM"
E2E_TMP=$(mktemp -d)
E2E_PANE="bf:0.0"

# Every process the test starts, tmux and the programs in its panes
# included, inherits this tag, so one that outlives the test is found even
# once its parent is gone.
export BF_E2E_TAG="bf-e2e-$$-$RANDOM-$RANDOM"

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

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
# still running then is named, killed, and fails the test.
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
  exit 1
}

# Ends the tmux server, and with it the programs in its panes.
e2e_stop() {
  e2e_tmux kill-server 2>/dev/null || true
  rm -rf "$E2E_TMP"
  e2e_reap
}
trap e2e_stop EXIT

# e2e_start [-s WxH] [-d DIR] CMD...: starts CMD in a detached session whose
# window is W x H (default 80x25), working directory DIR (default a fresh
# temporary one).  The pane stays after CMD ends so its last screen and exit
# status can be read.
e2e_start() {
  local size=80x25 dir="$E2E_TMP/work"
  while [ $# -gt 0 ]; do
    case "$1" in
      -s) size=$2; shift 2 ;;
      -d) dir=$2; shift 2 ;;
      *) break ;;
    esac
  done
  mkdir -p "$dir"
  E2E_DIR=$dir
  rm -f "$E2E_TMP/status"
  # The exit status goes to a file: tmux's own pane_dead_status is sometimes
  # still empty (or the pane still alive) for seconds after the program ended.
  local cmd
  printf -v cmd '%q ' "$@"
  # Server-wide options first, in the same command list: a program that ends
  # at once must leave its pane (remain-on-exit), and a test that kills its
  # only session to start another must not race the server's own exit.
  e2e_tmux start-server \; set-option -g exit-empty off \; set-option -g remain-on-exit on \; \
    new-session -d -s bf -x "${size%x*}" -y "${size#*x}" -c "$dir" \
    "env TERM=${E2E_TERM:-tmux-256color} $cmd; echo \$? > $E2E_TMP/status"
  e2e_tmux set-option -t bf remain-on-exit on >/dev/null
  e2e_tmux set-option -t bf status off >/dev/null
  e2e_tmux set-window-option -t bf window-size manual >/dev/null 2>&1 || true
  e2e_tmux resize-window -t bf -x "${size%x*}" -y "${size#*x}" >/dev/null 2>&1 || true
}

e2e_keys() { e2e_tmux send-keys -t "$E2E_PANE" "$@"; }
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_PANE"; }
e2e_screen_colours() { e2e_tmux capture-pane -p -e -t "$E2E_PANE"; }
# e2e_pid NAME: the pid of the process called NAME running in the pane.
e2e_pid() {
  local pids p
  pids=$(e2e_tmux display -p -t "$E2E_PANE" '#{pane_pid}')
  while [ -n "$pids" ]; do
    for p in $pids; do
      [ "$(ps -o comm= -p "$p" 2>/dev/null)" = "$1" ] && { echo "$p"; return 0; }
    done
    pids=$(for p in $pids; do ps -o pid= --ppid "$p"; done | tr -d ' ')
  done
  return 1
}
e2e_cursor() { e2e_tmux display -p -t "$E2E_PANE" '#{cursor_x},#{cursor_y}'; }
e2e_dead() { [ -s "$E2E_TMP/status" ]; }
e2e_status() { cat "$E2E_TMP/status" 2>/dev/null || true; }

# e2e_wait_for TEXT [SECONDS]: waits until the pane shows TEXT.
e2e_wait_for() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    # grep reads the whole screen: with -q it may stop at an early match
    # while capture-pane still writes, and pipefail then fails the pipe.
    if e2e_screen | grep -F -- "$text" >/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  e2e_screen >&2
  return 1
}

# e2e_wait_exit [SECONDS]: waits until the program has ended.
e2e_wait_exit() {
  local limit=${1:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if e2e_dead; then return 0; fi
    sleep 0.05
  done
  echo "program did not end" >&2
  e2e_screen >&2
  return 1
}

# e2e_settle: gives the program a moment to process what was sent.
e2e_settle() { sleep "${1:-0.3}"; }

fail() { echo "FAIL: $*" >&2; e2e_screen >&2 || true; exit 1; }
