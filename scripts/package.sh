#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages bf-appl and libbfentry-dev into dist/ from a
# fresh build folder, runs lintian on them and prints their names.
#
# The build: /usr prefix and the multiarch library folder, Debian's own
# compiler and linker flags (dpkg-buildflags, hardening on), programs linked
# dynamically (libtinfo, libutf8proc, libstdc++, libc: the Depends come from
# dpkg-shlibdeps), everything stripped.  SOURCE_DATE_EPOCH is the last
# commit's time, and no path of the source or build folder reaches the
# output, so two builds of one commit give the same bytes wherever they run.
#
# Environment (for the package tests): BF_PACKAGE_BUILD the build folder
# (default build-package, emptied first), BF_PACKAGE_DIST the output folder
# (default dist), BF_PACKAGE_LINTIAN=0 skips lintian, BF_PACKAGE_JOBS the
# build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=${BF_PACKAGE_BUILD:-$src/build-package}
dist=${BF_PACKAGE_DIST:-$src/dist}
jobs=${BF_PACKAGE_JOBS:-$(nproc)}
mkdir -p "$build" "$dist"
build=$(cd "$build" && pwd)
dist=$(cd "$dist" && pwd)

if [ "${BF_PACKAGE_LINTIAN:-1}" != 0 ] && ! command -v lintian >/dev/null; then
  echo "package.sh: lintian is not installed (bash scripts/deps.sh test installs it)" >&2
  exit 2
fi

# What does not come from the commit must not vary between machines.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) \
    || { echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 2; }
fi
export SOURCE_DATE_EPOCH
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "package.sh: warning: uncommitted changes; the packages are not the last commit's" >&2
fi

# Debian's flags; CMake reads CFLAGS, CXXFLAGS and LDFLAGS at its first run
# but not CPPFLAGS (_FORTIFY_SOURCE), which go with the compiler flags.  The
# two prefix maps keep the source and build folders' paths out of the debug
# information, and so out of the build IDs that outlive stripping; the build
# folder's comes last, as it may lie inside the source folder and the last
# match wins.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
maps="-ffile-prefix-map=$src=. -ffile-prefix-map=$build=."
export CFLAGS="$CFLAGS $CPPFLAGS $maps" CXXFLAGS="$CXXFLAGS $CPPFLAGS $maps" LDFLAGS

rm -rf "$build" && mkdir -p "$build"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DBF_STATIC=OFF -DBF_TESTS=OFF -DBF_BENCH=OFF -DBF_FUZZ=OFF >"$build/configure.log" \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 \
  || { tail -n 40 "$build/build.log" >&2; exit 1; }
(cd "$build" && cpack -G DEB -B "$build/cpack") >"$build/cpack.log" 2>&1 \
  || { cat "$build/cpack.log" >&2; exit 1; }

debs=()
for f in "$build"/cpack/*.deb; do
  rm -f "$dist/$(basename "$f")"
  mv "$f" "$dist/"
  debs+=("$dist/$(basename "$f")")
done
((${#debs[@]} == 2)) || { echo "package.sh: cpack made ${#debs[@]} packages, not 2" >&2; exit 1; }

if [ "${BF_PACKAGE_LINTIAN:-1}" != 0 ]; then
  # Every tag, pedantic and experimental ones included; an error or a
  # warning fails.  The tags judged harmless are overridden, each with its
  # reason, in packaging/lintian-overrides (--show-overrides would list them,
  # but lintian then fails on an overridden warning too).
  lintian -EvIL +pedantic --fail-on error,warning "${debs[@]}" >&2
fi
printf '%s\n' "${debs[@]}"
