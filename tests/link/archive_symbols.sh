#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every symbol the library's archives define for other objects to bind to is
# the library's own, inside the bfentry namespace (functions, variables,
# vtables, typeinfo, guard variables and thunks of it): a host program may
# define any name outside that namespace, and no object of an archive,
# linked in or not, can clash with it.  Weak and unique symbols (inline
# functions and templates, the standard library's among them) merge with a
# program's copies and are not looked at.  A sanitizer build adds
# AddressSanitizer's own: its ODR indicators of our globals and the hook
# that gives the terminal back before a report (__asan_on_error).
# Arguments: the archives.
set -euo pipefail
(($# > 0)) || { echo "usage: $0 ARCHIVE..." >&2; exit 2; }
own='^_Z(T[VIST]|GV|GR[^_]*_|Th[n0-9]*_|Tv[n0-9_]*_|TC)?Z?N?K?7bfentry'
sanitizer='^(__odr_asan\.|__asan_on_error$)'
failed=0
for archive in "$@"; do
  # nm prints "address type name" for each defined symbol, and a header
  # line per member; strong kinds only (text, data, bss, read-only, small,
  # common).
  strays=$(nm -g --defined-only "$archive" | awk 'NF == 3 && $2 ~ /^[TDBRGSC]$/ {print $3}' \
    | grep -Ev "$own" | grep -Ev "$sanitizer" | sort -u || true)
  if [ -n "$strays" ]; then
    echo "FAIL: $(basename "$archive") defines names outside namespace bfentry:"
    c++filt <<<"$strays" | sed 's/^/  /'
    failed=1
  fi
done
exit $failed
