#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line: --help (or -h) and --version on standard output with
# status 0, anything else refused with one line on standard error and status
# 2; with no terminal to draw on, one line on standard error and status 1.
# The showcase and the key viewer take --help, -h and --version alike, and
# every program reports the project's one version.
set -euo pipefail
BUILD_DIR=${BF_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run ARGS...: status in $status, output in $TMP/out and $TMP/err.
run() {
  status=0
  (cd "$TMP" && "$BIN" "$@" >"$TMP/out" 2>"$TMP/err" </dev/null) || status=$?
}
lines() { wc -l <"$1" | tr -d ' '; }

run --help
[ "$status" = 0 ] || fail "--help status $status"
head -1 "$TMP/out" | grep -q '^Usage: bf-appl' || fail "--help: $(head -1 "$TMP/out")"
grep -q -- '--version' "$TMP/out" || fail "--help does not list --version"
[ -s "$TMP/err" ] && fail "--help wrote to stderr"

run --version
[ "$status" = 0 ] || fail "--version status $status"
head -1 "$TMP/out" | grep -Eq '^bf-appl [0-9]+\.[0-9]+' || fail "--version: $(cat "$TMP/out")"

for arg in --bogus -x file.app --; do
  run "$arg"
  [ "$status" = 2 ] || fail "'$arg' status $status"
  [ "$(lines "$TMP/err")" = 1 ] || fail "'$arg': stderr not one line: $(cat "$TMP/err")"
  [ -s "$TMP/out" ] && fail "'$arg' wrote to stdout"
done

# Without a controlling terminal (a session of its own) there is none to
# open either: standard input and output being no terminal is not enough.
status=0
(cd "$TMP" && setsid -w "$BIN" >"$TMP/out" 2>"$TMP/err" </dev/null) || status=$?
[ "$status" = 1 ] || fail "no terminal: status $status"
[ "$(lines "$TMP/err")" = 1 ] || fail "no terminal: stderr not one line: $(cat "$TMP/err")"
[ -e "$TMP/bf-appl.app" ] && fail "file written without a terminal"
# The project's version, as CMakeLists.txt declares it.
version=$(sed -nE 's/^project\([^)]*VERSION ([0-9.]+).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
for prog in bf-appl entry-showcase bf-keys; do
  BIN="$(cd "$BUILD_DIR" && pwd)/$prog"
  [ -x "$BIN" ] || fail "$prog was not built"
  run --help
  [ "$status" = 0 ] || fail "$prog --help status $status"
  head -1 "$TMP/out" | grep -q "^Usage: $prog" || fail "$prog --help: $(head -1 "$TMP/out")"
  mv "$TMP/out" "$TMP/help"
  run -h
  [ "$status" = 0 ] || fail "$prog -h status $status"
  cmp -s "$TMP/out" "$TMP/help" || fail "$prog -h differs from --help"
  run --version
  [ "$status" = 0 ] || fail "$prog --version status $status"
  [ "$(cat "$TMP/out")" = "$prog $version" ] || fail "$prog --version: $(cat "$TMP/out")"
done
echo "ok"
