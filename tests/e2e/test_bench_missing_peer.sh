#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bench/ptybench.py with a program it cannot measure: a command that is not
# installed, a script that is missing, one that ends before its first key,
# and the dialog peer without dialog.  Each is named on standard error, the
# status is 1, and no figure is printed.
set -euo pipefail
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
BUILD_DIR=${BF_BUILD_DIR:-$SOURCE_DIR/build}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'ESC\nESC\n' >"$TMP/keys"
# A PATH with bash and nothing else: dialog cannot be found.
mkdir "$TMP/bin"
ln -s "$(command -v bash)" "$TMP/bin/bash"
# The interpreter itself, not a wrapper that needs PATH to find it.
python=$(python3 -c "import sys; print(sys.executable)")

# case EXPECTED-STDERR ARGS...: ptybench with ARGS fails as described.
case_() {
  local want=$1 status=0
  shift
  (cd "$SOURCE_DIR" && "$@") >"$TMP/out" 2>"$TMP/err" || status=$?
  [ "$status" = 1 ] || fail "$*: status $status"
  [ -s "$TMP/out" ] && fail "$*: printed figures: $(cat "$TMP/out")"
  grep -qF -- "$want" "$TMP/err" || fail "$*: stderr '$(cat "$TMP/err")' lacks '$want'"
  return 0
}
bench=("$python" bench/ptybench.py --runs 1 --idle-ms 50 --keys "$TMP/keys")

case_ "ptybench: dialog: no-such-dialog is not installed" \
  "${bench[@]}" --name bf-appl -- "$BUILD_DIR/bf-appl" \
  --peer --runs 1 --keys "$TMP/keys" --name dialog -- no-such-dialog
case_ "ptybench: peer: bench/no-such-peer.sh is missing" \
  "${bench[@]}" --name peer -- bash bench/no-such-peer.sh
case_ "ended with status 3 before its first key: cannot start" \
  "${bench[@]}" --name peer -- bash -c 'echo cannot start >&2; exit 3'
case_ "dialog is not installed" \
  env PATH="$TMP/bin" "${bench[@]}" --name dialog -- bash bench/dialog-form.sh
echo "ok"
