#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every public header (the include/bfentry/ lines of
# tests/package/install-files.txt) compiles on its own, as a consumer
# writes it (<bfentry/console/console.h>, <bfentry/bfentry.h>), under g++
# and clang++, at C++17 and C++20, with the strict warnings a careful
# consumer builds with turned into errors; and <bfentry/bfentry.h> includes
# every other one.
# Environment: BF_SOURCE_DIR (the source tree); BF_INCLUDE_DIR, the one
# folder on the compiler's path: an installed prefix's include/, or by
# default the build's (BF_BUILD_DIR/include, whose bfentry/ links to the
# source).  Against an installed tree this also shows that no public
# header includes one that is not installed.
set -euo pipefail
src=${BF_SOURCE_DIR:?}
include=${BF_INCLUDE_DIR:-${BF_BUILD_DIR:?}/include}
flags=(-fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
compilers=()
for cxx in g++ clang++; do
  if command -v "$cxx" >/dev/null; then compilers+=("$cxx"); else echo "note: $cxx is missing, not checked"; fi
done
((${#compilers[@]} > 0)) || { echo "FAIL: no C++ compiler"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t headers < <(awk '$2 ~ /^include\/bfentry\/.*\.h$/ {sub(/^include\//, "", $2); print $2}' \
  "$src/tests/package/install-files.txt")
((${#headers[@]} > 0)) || { echo "FAIL: install-files.txt lists no header"; exit 1; }
failed=0 checked=0
# The umbrella names every other public header, so a header added to the
# interface cannot be left out of it.
umbrella=$include/bfentry/bfentry.h
for header in "${headers[@]}"; do
  [ "$header" = bfentry/bfentry.h ] && continue
  if ! grep -qxF "#include \"${header#bfentry/}\"" "$umbrella"; then
    echo "FAIL: <bfentry/bfentry.h> does not include <$header>"
    failed=1
  fi
done
for header in "${headers[@]}"; do
  printf '#include <%s>\n' "$header" >"$work/tu.cpp"
  for cxx in "${compilers[@]}"; do
    for std in 17 20; do
      checked=$((checked + 1))
      if ! "$cxx" -std=c++$std "${flags[@]}" -I"$include" "$work/tu.cpp" 2>"$work/err"; then
        echo "FAIL: <$header> with $cxx -std=c++$std and only $include on the path:"
        head -5 "$work/err"
        failed=1
      fi
    done
  done
done
echo "$checked compilations"
exit $failed
