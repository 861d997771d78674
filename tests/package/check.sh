#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed package, one step per ctest test:
#   install   `cmake --install` into a fresh prefix; the tree holds exactly
#             install-files.txt and nothing was written outside it, every
#             program answers --version with the project's version, and
#             every header compiles on its own with only <prefix>/include on
#             the path
#   cmake     tests/consumer built through find_package and run; the package
#             accepts a request for 2.0 and refuses 3.0
#   pkgconfig the same consumer built by a plain c++ command line from
#             pkg-config, once as usual and once fully static
#   man       every installed page clean under mandoc -Tlint, shown by man -l
#   deb       cpack's .deb: its files are the install's under /usr, its
#             control fields, and the bf-appl unpacked from it runs
#   subdir    the same consumer in a project that has targets named console,
#             entry and app of its own and adds this one with add_subdirectory
#   readme    the README's consumer is tests/consumer, word for word
# Environment: BF_SOURCE_DIR, BF_BUILD_DIR, BF_PKG_WORK (scratch folder, the
# install step makes it), BF_LIBDIR, BF_CONFIG, BF_VERSION, BF_STATIC.
set -euo pipefail
step=$1
src=$BF_SOURCE_DIR
work=$BF_PKG_WORK
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

# The file list with the build's own library folder and build type.
expected_files() {
  sed -e '/^#/d' -e "s|@LIBDIR@|$BF_LIBDIR|" -e "s|@CONFIG@|$BF_CONFIG|" \
    "$src/tests/package/install-files.txt" | sort
}

compare_lists() {  # expected actual what
  if ! diff -u "$1" "$2" >"$work/$3.diff"; then
    cat "$work/$3.diff" >&2
    fail "$3 differs from tests/package/install-files.txt (- missing, + unexpected)"
  fi
}

# The consumer's one line of output after its scripted session.
check_consumer() {  # program
  local out
  out=$("$1" --scripted) || fail "$1 --scripted exited with $?"
  [ "$out" = "name=[Ada Lovelace] age=[36] exit=43" ] || fail "$1 printed: $out"
}

case "$step" in
install)
  rm -rf "$work"
  mkdir -p "$work"
  cmake --install "$BF_BUILD_DIR" --prefix "$prefix" >"$work/install.log"
  expected_files >"$work/expected"
  (cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/actual"
  compare_lists "$work/expected" "$work/actual" "install tree"
  # What the install wrote, as it recorded it: nothing outside the prefix.
  outside=$(grep -v "^$prefix/" "$BF_BUILD_DIR/install_manifest.txt" || true)
  [ -z "$outside" ] || fail "the install wrote outside the prefix:"$'\n'"$outside"
  # The one version reaches every installed program.
  for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    out=$("$program" --version </dev/null) || fail "$name --version exited with $?"
    [ "$(head -n 1 <<<"$out")" = "$name $BF_VERSION" ] || fail "$name --version says: $out"
  done
  # A header that includes a sibling through the source tree's layout, or
  # leans on what another header brought in, fails here.
  for h in $(cd "$prefix/include" && find bfentry -name '*.h' | sort); do
    echo "#include <$h>" | c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -fsyntax-only \
      -I"$prefix/include" -x c++ - || fail "installed header $h does not compile on its own" \
      "with only <prefix>/include on the path (public headers include each other relative" \
      "to themselves: \"console.h\", \"../console/console.h\")"
  done
  ;;
cmake)
  rm -rf "$work/cmake-consumer"
  cmake -S "$src/tests/consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >"$work/cmake-consumer.log" \
    || { cat "$work/cmake-consumer.log" >&2; fail "the consumer does not configure"; }
  cmake --build "$work/cmake-consumer" >>"$work/cmake-consumer.log" 2>&1 \
    || { cat "$work/cmake-consumer.log" >&2; fail "the consumer does not build"; }
  check_consumer "$work/cmake-consumer/hello-entry"
  # Version requests against a 2.x package: same major version only.
  for want in 2.0:yes 2.0.0:yes "$BF_VERSION":yes 3.0:no 1.0:no; do
    probe=$work/version-probe
    rm -rf "$probe" && mkdir -p "$probe"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(probe CXX)\nfind_package(bfentry %s CONFIG)\nmessage(STATUS "found=${bfentry_FOUND}")\n' \
      "${want%%:*}" >"$probe/CMakeLists.txt"
    found=$(cmake -S "$probe" -B "$probe/build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1 \
      | sed -n 's/^-- found=//p')
    case "${want##*:}:$found" in
      yes:1 | no:0) ;;
      *) fail "find_package(bfentry ${want%%:*}) gave found=$found" ;;
    esac
  done
  ;;
pkgconfig)
  export PKG_CONFIG_PATH=$prefix/$BF_LIBDIR/pkgconfig
  [ "$(pkg-config --modversion bfentry-entry)" = "$BF_VERSION" ] \
    || fail "bfentry-entry.pc has version $(pkg-config --modversion bfentry-entry)"
  # shellcheck disable=SC2046  # pkg-config's flags are words
  c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -o "$work/pc-consumer" \
    "$src/tests/consumer/main.cpp" $(pkg-config --cflags --libs bfentry-entry) \
    || fail "the consumer does not build from pkg-config --cflags --libs"
  check_consumer "$work/pc-consumer"
  # shellcheck disable=SC2046
  c++ -std=c++20 -static -o "$work/pc-consumer-static" \
    "$src/tests/consumer/main.cpp" $(pkg-config --static --cflags --libs bfentry-entry) \
    || fail "the consumer does not link statically from pkg-config --static"
  check_consumer "$work/pc-consumer-static"
  ;;
man)
  pages=("$prefix"/share/man/man*/*)
  ((${#pages[@]} >= 3)) || fail "no man pages installed"
  for page in "${pages[@]}"; do
    lint=$(mandoc -Tlint "$page" 2>&1) || true
    [ -z "$lint" ] || fail "mandoc -Tlint $(basename "$page"):"$'\n'"$lint"
    for section in SYNOPSIS DESCRIPTION KEYS FILES 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
      grep -qx "\.SH \"\?$section\"\?" "$page" || fail "$(basename "$page") has no $section section"
    done
    shown=$(MANWIDTH=80 man -l "$page" 2>"$work/man.err") || fail "man -l $(basename "$page") failed"
    [ ! -s "$work/man.err" ] || fail "man -l $(basename "$page"): $(cat "$work/man.err")"
    grep -q "$BF_VERSION" <<<"$shown" || fail "$(basename "$page") does not name version $BF_VERSION"
  done
  ;;
deb)
  debs=$work/deb
  rm -rf "$debs"
  (cd "$BF_BUILD_DIR" && cpack -G DEB -B "$debs") >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$(echo "$debs"/*.deb)
  [ -f "$deb" ] || fail "cpack made no .deb"
  expected_files | sed 's|^|usr/|' >"$work/deb-expected"
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort >"$work/deb-actual"
  compare_lists "$work/deb-expected" "$work/deb-actual" ".deb contents"
  # apt refuses a package whose files another installed package owns.
  owned=$(sed 's|^|/|' "$work/deb-actual" | xargs dpkg-query -S 2>/dev/null \
    | grep -v '^bf-appl:' || true)
  [ -z "$owned" ] || fail "files of the .deb belong to installed packages:"$'\n'"$owned"
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = bf-appl ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$BF_VERSION" ] || fail "Version: $(field Version)"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
  # Statically linked programs need no other package; dynamically linked ones
  # must name the shared libraries' packages.
  depends=$(field Depends)
  if [ "$BF_STATIC" = ON ]; then
    [ -z "$depends" ] || fail "static programs, yet Depends: $depends"
  else
    grep -q libc6 <<<"$depends" || fail "Depends lacks libc6: $depends"
  fi
  root=$debs/root
  dpkg-deb -x "$deb" "$root"
  out=$("$root/usr/bin/bf-appl" --version) || fail "the unpacked bf-appl --version failed"
  [ "$out" = "bf-appl $BF_VERSION" ] || fail "the unpacked bf-appl says: $out"
  grep -qx "prefix=/usr" "$root/usr/$BF_LIBDIR/pkgconfig/bfentry-entry.pc" \
    || fail "the packaged bfentry-entry.pc does not name /usr"
  ;;
subdir)
  probe=$work/subdir-consumer
  rm -rf "$probe" && mkdir -p "$probe"
  cat >"$probe/CMakeLists.txt" <<PROBE
cmake_minimum_required(VERSION 3.25)
project(probe CXX)
set(CMAKE_CXX_STANDARD 20)
# Names a project of its own may well use.
add_library(console INTERFACE)
add_library(entry INTERFACE)
add_library(app INTERFACE)
add_subdirectory("$src" bfentry)
add_executable(hello-entry "$src/tests/consumer/main.cpp")
target_link_libraries(hello-entry PRIVATE bfentry::entry)
PROBE
  cmake -S "$probe" -B "$probe/build" -DBF_TESTS=OFF -DBF_BENCH=OFF \
    >"$probe/log" 2>&1 || { cat "$probe/log" >&2; fail "add_subdirectory does not configure"; }
  cmake --build "$probe/build" --target hello-entry -j4 >>"$probe/log" 2>&1 \
    || { tail -n 30 "$probe/log" >&2; fail "the consumer does not build through add_subdirectory"; }
  check_consumer "$probe/build/hello-entry"
  ;;
readme)
  # The first ```cpp and ```cmake blocks of the programmer section.
  section=$(sed -n '/^## Programs of your own on the engine/,/^## /p' "$src/README.md")
  [ -n "$section" ] || fail "README has no section \"Programs of your own on the engine\""
  block() { awk -v lang="$1" '$0 == "```" lang {on = 1; next} on && $0 == "```" {exit} on' <<<"$section"; }
  diff -u <(block cpp) "$src/tests/consumer/main.cpp" >&2 \
    || fail "the README's C++ consumer differs from tests/consumer/main.cpp"
  diff -u <(block cmake) "$src/tests/consumer/CMakeLists.txt" >&2 \
    || fail "the README's CMake consumer differs from tests/consumer/CMakeLists.txt"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
