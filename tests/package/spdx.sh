#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked file that can hold a comment starts with the licence line
# "SPDX-License-Identifier: MIT" in its language's comment syntax (after a
# "#!" line, or after a man page's first line naming its preprocessors, '\" t,
# where there is one: those must stay first).  Files that cannot, or whose
# every byte is the point, are named below with the reason.  Lists each file that lacks the
# line and fails; `spdx.sh --fix` adds it instead.
#   spdx.sh [--fix] [SOURCE_DIR]    (default: the repository holding this script)
set -euo pipefail
fix=0
if [ "${1:-}" = --fix ]; then fix=1; shift; fi
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$src"

# The comment that carries the line, by file name; empty for a file exempt
# from it.
comment_for() {
  case "$1" in
    # Raw inputs fed byte for byte; the exact bytes of saved files and of a
    # consumer program's output.
    fuzz/corpus/* | fuzz/regressions/* | tests/app/fixtures/* | tests/consumer/*/expected-output) ;;
    # JSON has no comments; the licence text itself; documents, not source.
    *.json | LICENSE | *.md) ;;
    # Formats Debian reads whole (a changelog entry, the DEP-5 licence file).
    packaging/changelog.Debian | packaging/copyright) ;;
    # lintian takes every comment as the reason of the override after it.
    packaging/lintian-overrides/*) ;;
    *.cpp | *.h | *.h.in) echo '// SPDX-License-Identifier: MIT' ;;
    *.c) echo '/* SPDX-License-Identifier: MIT */' ;;
    man/*.in) echo '.\" SPDX-License-Identifier: MIT' ;;
    # Shell, Python, CMake, TOML, pkg-config, key scripts, fuzz dictionaries.
    *) echo '# SPDX-License-Identifier: MIT' ;;
  esac
}

# The tracked files; a tree without git (an unpacked source archive) has its
# files found instead, build folders left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files)
else
  mapfile -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./dist -prune \
    -o -type f -print | sed 's|^\./||' | sort)
fi

missing=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue  # deleted in the working tree, not yet committed
  line=$(comment_for "$f")
  [ -n "$line" ] || continue
  first=$(head -n 1 "$f")
  lead=0
  case "$first" in "#!"* | "'\\\" "*) lead=1 ;; esac
  if ((lead)); then
    at=$(sed -n 2p "$f")
  else
    at=$first
  fi
  [ "$at" = "$line" ] && continue
  if ((fix)); then
    text=${line//\\/\\\\}  # sed reads a backslash in its text as an escape
    if ((lead)); then
      sed -i "1a\\$text" "$f"
    else
      sed -i "1i\\$text" "$f"
    fi
    echo "added: $f"
  else
    missing+=("$f")
  fi
done
if ((${#missing[@]})); then
  printf 'FAIL: no "SPDX-License-Identifier: MIT" line at the top of %s\n' "${missing[@]}" >&2
  echo "(bash tests/package/spdx.sh --fix adds it)" >&2
  exit 1
fi
