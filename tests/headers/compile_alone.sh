#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every header a consumer may include compiles on its own, as the consumer
# writes it (<bfentry/LAYER/NAME.h>, <bfentry/version.h>), under g++ and clang++, at C++17 and
# C++20, with the strict warnings a careful consumer builds with turned into
# errors.  A header shared by a layer's own sources (*_internal.h) is not
# installed and is not checked.
# Environment: BF_SOURCE_DIR (the source tree), BF_BUILD_DIR (its build,
# whose include/ holds the bfentry/ links).
set -euo pipefail
src=${BF_SOURCE_DIR:?} build=${BF_BUILD_DIR:?}
flags=(-fsyntax-only -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
compilers=()
for cxx in g++ clang++; do
  if command -v "$cxx" >/dev/null; then compilers+=("$cxx"); else echo "note: $cxx is missing, not checked"; fi
done
((${#compilers[@]} > 0)) || { echo "FAIL: no C++ compiler"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 checked=0
# The headers under bfentry/ itself are made by the build.
headers=(version.h)
for layer in console entry; do
  for h in "$src/$layer"/*.h; do
    name=$(basename "$h")
    case $name in *_internal.h) continue ;; esac
    headers+=("$layer/$name")
  done
done
for header in "${headers[@]}"; do
  printf '#include <bfentry/%s>\n' "$header" >"$work/tu.cpp"
  for cxx in "${compilers[@]}"; do
    for std in 17 20; do
      checked=$((checked + 1))
      if ! "$cxx" -std=c++$std "${flags[@]}" -I"$build/include" "$work/tu.cpp" 2>"$work/err"; then
        echo "FAIL: <bfentry/$header> with $cxx -std=c++$std:"
        head -5 "$work/err"
        failed=1
      fi
    done
  done
done
echo "$checked compilations"
exit $failed
