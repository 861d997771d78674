#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed package and the Debian packages, one step per ctest test:
#   install   `cmake --install` into a fresh prefix; the tree holds exactly
#             install-files.txt and nothing was written outside it, every
#             program answers --version with the project's version, and
#             every header compiles on its own with only <prefix>/include on
#             the path (tests/headers/compile_alone.sh)
#   cmake     every consumer of tests/consumer/ built through find_package
#             and run; the package accepts a request for 2.0 and refuses 3.0;
#             the exported targets name nothing of the build
#   pkgconfig the same consumers built by a plain c++ command line from
#             pkg-config, once as usual and once fully static; --cflags
#             gives our include folder alone
#   man       every installed page (gzipped) clean under mandoc -Tlint, shown
#             by man -l
#   man-examples  every example program of the installed section 3 pages
#             built from pkg-config against the prefix and run without a
#             controlling terminal; it prints the output the page shows, and
#             every call a page's synopsis names is made by one of its
#             examples
#   subdir    the engine and form consumers in a project that has targets
#             named console, entry and app of its own and adds this one with
#             add_subdirectory
#   readme    the README's consumer is tests/consumer/form, word for word
#   debs      scripts/package.sh builds both .debs (lintian passes on them)
#   debs-again  the same from a copy of the source at another path, in
#             another build folder, without lintian
#   reproducible  the two builds' .debs are the same bytes
#   deb-contents  each .deb holds its files of install-files.txt; control
#             fields; Depends as dpkg-shlibdeps computes it; programs linked
#             dynamically and stripped, archives without debug information,
#             pages and changelogs gzipped -9n
#   deb-install  both .debs installed with dpkg into a scratch root: the
#             programs run from there, man -l opens every page, and the
#             consumers build against it through find_package and pkg-config
# A consumer is a folder of tests/consumer/ with a CMakeLists.txt: one
# add_executable of its *.cpp, linking bfentry:: targets (bfentry::X is the
# pkg-config module bfentry-X); run with --scripted it prints the one line of
# its expected-output file.
# A step whose tools are missing exits 77 (skipped), naming the tool.
# Environment: BF_SOURCE_DIR, BF_BUILD_DIR, BF_PKG_WORK (scratch folder, the
# install step makes it), BF_DEB_WORK (the .debs' scratch folder), BF_LIBDIR,
# BF_CONFIG, BF_VERSION.
set -euo pipefail
step=$1
src=$BF_SOURCE_DIR
work=$BF_PKG_WORK
prefix=$work/prefix
debwork=$BF_DEB_WORK
fail() { echo "FAIL: $*" >&2; exit 1; }
# A step whose tools this machine lacks is skipped (ctest's SKIP_RETURN_CODE),
# naming the tool and the Debian package that brings it (scripts/deps.sh test).
need() {  # tool:package...
  local t
  for t in "$@"; do
    command -v "${t%%:*}" >/dev/null || { echo "SKIP: ${t%%:*} is not installed (Debian package ${t##*:})"; exit 77; }
  done
}

# install-files.txt's paths with the given library folder and the build
# type, for one package or (no package named) all.
expected_files() {  # libdir [package]
  sed -e '/^#/d' -e "s|@LIBDIR@|$1|" -e "s|@CONFIG@|$BF_CONFIG|" \
    "$src/tests/package/install-files.txt" | awk -v p="${2:-}" 'p == "" || $1 == p {print $2}' | sort
}

compare_lists() {  # expected actual what
  if ! diff -u "$1" "$2" >"$3.diff"; then
    cat "$3.diff" >&2
    fail "$(basename "$3") differs from tests/package/install-files.txt (- missing, + unexpected)"
  fi
}

consumers() {
  local d
  for d in "$src"/tests/consumer/*/; do
    [ -f "$d/CMakeLists.txt" ] && basename "$d"
  done
}
consumer_program() { sed -n 's/^add_executable(\([^ )]*\).*/\1/p' "$src/tests/consumer/$1/CMakeLists.txt"; }
consumer_modules() {
  grep -o 'bfentry::[a-z_]*' "$src/tests/consumer/$1/CMakeLists.txt" | sed 's/::/-/' | sort -u
}

# A consumer's output after its scripted session.
check_consumer() {  # consumer program
  local out
  out=$("$2" --scripted) || fail "$1: $2 --scripted exited with $?"
  [ "$out" = "$(cat "$src/tests/consumer/$1/expected-output")" ] || fail "$1: $2 printed: $out"
}

# Every consumer through find_package with the given prefix path.
cmake_consumers() {  # prefix-path scratch
  local c
  mkdir -p "$2"
  for c in $(consumers); do
    rm -rf "$2/$c"
    cmake -S "$src/tests/consumer/$c" -B "$2/$c" -DCMAKE_PREFIX_PATH="$1" \
      -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >"$2/$c.log" \
      || { cat "$2/$c.log" >&2; fail "consumer $c does not configure"; }
    cmake --build "$2/$c" >>"$2/$c.log" 2>&1 \
      || { cat "$2/$c.log" >&2; fail "consumer $c does not build"; }
    check_consumer "$c" "$2/$c/$(consumer_program "$c")"
  done
}

# Every consumer from pkg-config's flags (PKG_CONFIG_* set by the caller).
pkgconfig_consumers() {  # scratch [--static]
  local c out
  mkdir -p "$1"
  for c in $(consumers); do
    out=$1/$c${2:+-static}
    # shellcheck disable=SC2046  # pkg-config's flags are words
    c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror ${2:+-static} -o "$out" \
      "$src/tests/consumer/$c"/*.cpp $(pkg-config ${2:-} --cflags --libs $(consumer_modules "$c")) \
      || fail "consumer $c does not build from pkg-config ${2:-}--cflags --libs"
    check_consumer "$c" "$out"
  done
}

# man -l shows the page, without a warning, with the project's version.
check_man_page() {  # page
  local shown err
  err=$(MANWIDTH=80 man -l "$1" 2>&1 >/dev/null) || fail "man -l $(basename "$1") failed: $err"
  [ -z "$err" ] || fail "man -l $(basename "$1"): $err"
  shown=$(MANWIDTH=80 man -l "$1" 2>/dev/null)
  grep -q "$BF_VERSION" <<<"$shown" || fail "$(basename "$1") does not name version $BF_VERSION"
}

# A page's examples: a program block follows a line `.\" example: NAME`, its
# output block a line `.\" output: NAME`; each block lies between .EX and
# .EE; words after NAME are the program's arguments.  Writes NAME.cpp and
# NAME.out into the folder, with the roff escapes the blocks use taken back
# to plain text, and prints each name with its arguments.
extract_examples() {  # page folder
  zcat "$1" | awk -v dir="$2" '
    /^\.\\" example: / { kind = "cpp"; name = $3; args[name] = ""; for (i = 4; i <= NF; i++) args[name] = args[name] " " $i; next }
    /^\.\\" output: / { kind = "out"; name = $3; next }
    kind != "" && $0 == ".EX" { file = dir "/" name "." kind; printf "" >file; on = 1; next }
    on && $0 == ".EE" { close(file); if (kind == "cpp") print name args[name]; on = 0; kind = ""; next }
    on {
      line = $0
      sub(/^\\&/, "", line)
      gsub(/\\\(aq/, "\047", line)
      gsub(/\\\(dq/, "\"", line)
      gsub(/\\-/, "-", line)
      gsub(/\\e/, "\\", line)
      print line >>file
    }'
}

# The calls a page's synopsis names (each word written just before a "("),
# one a line.
synopsis_calls() {  # page
  zcat "$1" | sed -n '/^\.SH SYNOPSIS/,/^\.SH /{/^\.nf/,/^\.fi/p}' \
    | grep -o '[A-Za-z_][A-Za-z0-9_]*(' | tr -d '(' | grep -vx 'void' | sort -u
}

# gzip -9n: no file name or time in the header (flags 0, time 0), best
# compression (extra flags 2).
check_gzip_9n() {  # file
  [ "$(od -An -tx1 -N10 "$1" | tr -d ' \n')" = 1f8b08000000000002$(od -An -tx1 -j9 -N1 "$1" | tr -d ' \n') ] \
    || fail "$1 is not gzipped with -9n: header $(od -An -tx1 -N10 "$1")"
}

debs() { ls "$debwork/dist-$1"/*.deb; }
deb_of() { ls "$debwork/dist-a/$1"_*.deb; }
multiarch_libdir() { echo "lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"; }

# A step after a skipped build finds no packages and is skipped too.
built() {  # run...
  local r
  for r in "$@"; do
    [ -d "$debwork/dist-$r" ] || { echo "SKIP: no packages of build $r (its step was skipped)"; exit 77; }
  done
}
case "$step" in
debs) rm -rf "$debwork/dist-a" ;;
debs-again) rm -rf "$debwork/dist-b" ;;
esac
case "$step" in
man) need mandoc:mandoc man:man-db ;;
man-examples) need pkg-config:pkgconf setsid:util-linux ;;
pkgconfig) need pkg-config:pkgconf ;;
debs) need cpack:cmake dpkg-buildflags:dpkg-dev dpkg-shlibdeps:dpkg-dev lintian:lintian ;;
debs-again) need cpack:cmake dpkg-buildflags:dpkg-dev dpkg-shlibdeps:dpkg-dev ;;
reproducible) built a b ;;
deb-contents) built a && need dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev readelf:binutils objdump:binutils ;;
deb-install) built a && need dpkg:dpkg man:man-db pkg-config:pkgconf ;;
esac

case "$step" in
install)
  rm -rf "$work"
  mkdir -p "$work"
  cmake --install "$BF_BUILD_DIR" --prefix "$prefix" >"$work/install.log"
  expected_files "$BF_LIBDIR" >"$work/expected"
  (cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$work/actual"
  compare_lists "$work/expected" "$work/actual" "$work/install tree"
  # What the install wrote, as it recorded it: nothing outside the prefix.
  outside=$(grep -v "^$prefix/" "$BF_BUILD_DIR/install_manifest.txt" || true)
  [ -z "$outside" ] || fail "the install wrote outside the prefix:"$'\n'"$outside"
  # Every install rule names its component: a file of none ("Unspecified")
  # would be in no package.
  cmake --install "$BF_BUILD_DIR" --prefix "$work/unspecified" --component Unspecified >/dev/null
  [ ! -e "$work/unspecified" ] || fail "installed without a component (COMPONENT Runtime," \
    "Development or Examples):"$'\n'"$(cd "$work/unspecified" && find . ! -type d)"
  # The one version reaches every installed program.
  for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    out=$("$program" --version </dev/null) || fail "$name --version exited with $?"
    [ "$(head -n 1 <<<"$out")" = "$name $BF_VERSION" ] || fail "$name --version says: $out"
  done
  # Each installed header on its own with only <prefix>/include on the
  # path: a header that includes a sibling through the source tree's
  # layout, one that is not installed, or leans on what another brought in
  # fails here.
  BF_INCLUDE_DIR=$prefix/include bash "$src/tests/headers/compile_alone.sh" >"$work/headers.log" \
    || { cat "$work/headers.log" >&2; fail "installed headers do not compile on their own (public" \
      "headers include each other relative to themselves: \"console.h\", \"../console/console.h\")"; }
  ;;
cmake)
  # The exported targets name only what a consumer's system provides
  # (bfentry::terminal, made by the config file): nothing of this build, not
  # even an empty $<LINK_ONLY:> left where a build-only library was.
  targets=$(cat "$prefix/$BF_LIBDIR"/cmake/bfentry/bfentryTargets.cmake)
  ! grep -qF '$<LINK_ONLY:>' <<<"$targets" || fail "bfentryTargets.cmake holds an empty \$<LINK_ONLY:>"
  ! grep -qF "$BF_BUILD_DIR" <<<"$targets" || fail "bfentryTargets.cmake names the build folder"
  cmake_consumers "$prefix" "$work/cmake-consumers"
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
  # A consumer's compile line gets our include folder and nothing else: no
  # definition or flag of the console's own libraries, which no installed
  # header includes.
  for module in bfentry-console bfentry-entry; do
    for mode in "" --static; do
      read -ra cflags <<<"$(pkg-config ${mode:+"$mode"} --cflags "$module")"
      [ "${cflags[*]}" = "-I$prefix/include" ] \
        || fail "pkg-config $mode${mode:+ }--cflags $module gives: ${cflags[*]}"
    done
  done
  pkgconfig_consumers "$work/pc-consumers"
  pkgconfig_consumers "$work/pc-consumers" --static
  ;;
man)
  pages=("$prefix"/share/man/man*/*)
  ((${#pages[@]} >= 3)) || fail "no man pages installed"
  for page in "${pages[@]}"; do
    lint=$(mandoc -Tlint "$page" 2>&1) || true
    [ -z "$lint" ] || fail "mandoc -Tlint $(basename "$page"):"$'\n'"$lint"
    # A program's page says how it is used; a library page, what each
    # call does and how it fails.
    case "$page" in
      */man1/*) sections=(SYNOPSIS DESCRIPTION KEYS FILES 'EXIT STATUS' EXAMPLES 'SEE ALSO') ;;
      *) sections=(SYNOPSIS DESCRIPTION ERRORS EXAMPLES 'SEE ALSO') ;;
    esac
    for section in "${sections[@]}"; do
      zgrep -qx "\.SH \"\?$section\"\?" "$page" || fail "$(basename "$page") has no $section section"
    done
    check_man_page "$page"
  done
  ;;
man-examples)
  export PKG_CONFIG_PATH=$prefix/$BF_LIBDIR/pkgconfig
  read -r -a flags <<<"$(pkg-config --cflags --libs bfentry-entry)"
  total=0
  for page in "$prefix"/share/man/man3/*; do
    dir=$work/man-examples/$(basename "$page" .3.gz)
    rm -rf "$dir" && mkdir -p "$dir"
    while read -r name args; do
      what="$(basename "$page") example $name"
      c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -o "$dir/$name" "$dir/$name.cpp" "${flags[@]}" \
        || fail "$what does not build"
      [ -f "$dir/$name.out" ] || fail "$what shows no output"
      # No controlling terminal: an example that asks for the terminal gets
      # the reason there is none, the same wherever the tests run.
      # shellcheck disable=SC2086  # the arguments are words
      setsid -w "$dir/$name" $args </dev/null >"$dir/$name.actual" 2>&1 || fail "$what exited with $?"
      diff -u "$dir/$name.out" "$dir/$name.actual" >&2 || fail "$what prints other than its page shows"
      total=$((total + 1))
    done < <(extract_examples "$page" "$dir")
    unused=$(for call in $(synopsis_calls "$page"); do
      grep -qw "$call" "$dir"/*.cpp || echo "$call"
    done)
    [ -z "$unused" ] || fail "$(basename "$page"): no example calls" $unused
  done
  ((total > 0)) || fail "no examples found in the section 3 pages"
  echo "$total examples built and run"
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
add_executable(hello-entry "$src/tests/consumer/engine/main.cpp")
target_link_libraries(hello-entry PRIVATE bfentry::entry)
add_executable(form-entry "$src/tests/consumer/form/main.cpp")
target_link_libraries(form-entry PRIVATE bfentry::entry)
PROBE
  cmake -S "$probe" -B "$probe/build" -DBF_TESTS=OFF -DBF_BENCH=OFF \
    >"$probe/log" 2>&1 || { cat "$probe/log" >&2; fail "add_subdirectory does not configure"; }
  cmake --build "$probe/build" --target hello-entry form-entry -j4 >>"$probe/log" 2>&1 \
    || { tail -n 30 "$probe/log" >&2; fail "the consumers do not build through add_subdirectory"; }
  check_consumer engine "$probe/build/hello-entry"
  check_consumer form "$probe/build/form-entry"
  ;;
readme)
  # The first ```cpp and ```cmake blocks of the programmer section.
  section=$(sed -n '/^## Programs of your own on the engine/,/^## /p' "$src/README.md")
  [ -n "$section" ] || fail "README has no section \"Programs of your own on the engine\""
  block() { awk -v lang="$1" '$0 == "```" lang {on = 1; next} on && $0 == "```" {exit} on' <<<"$section"; }
  for f in main.cpp:cpp CMakeLists.txt:cmake; do
    file=$src/tests/consumer/form/${f%%:*}
    diff -u <(block "${f##*:}") "$file" >&2 \
      || fail "the README's ${f##*:} block differs from tests/consumer/form/${f%%:*}"
  done
  ;;
debs | debs-again)
  run=a lintian=1 from=$src
  [ "$step" = debs ] || run=b lintian=0 from=$debwork/src-b/elsewhere/bf-appl
  rm -rf "$debwork/build-$run" "$debwork/dist-$run"
  mkdir -p "$debwork"
  if [ "$step" = debs-again ]; then
    # A copy of the source's files at another path, so that no path of the
    # checkout may reach the packages; dated as package.sh dates the checkout.
    # (A file that goes between the listing and the copy is not copied.)
    rm -rf "$debwork/src-b" && mkdir -p "$from"
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
      SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct) || fail "not a git checkout; set SOURCE_DATE_EPOCH"
    fi
    export SOURCE_DATE_EPOCH
    (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c \
      'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh | tar -c --ignore-failed-read --null -T - -f -) \
      | tar -x -C "$from" || fail "could not copy the source to $from"
    # The copy lies inside the checkout's build folder: git must not see the
    # checkout from there.
    export GIT_CEILING_DIRECTORIES=$debwork
  fi
  BF_PACKAGE_BUILD=$debwork/build-$run BF_PACKAGE_DIST=$debwork/dist-$run BF_PACKAGE_LINTIAN=$lintian \
    bash "$from/scripts/package.sh" >"$debwork/package-$run.out" 2>"$debwork/package-$run.log" \
    || { cat "$debwork/package-$run.log" >&2; fail "scripts/package.sh failed"; }
  cat "$debwork/package-$run.log"
  # It prints the two packages' paths, and nothing else.
  diff -u <(debs "$run") <(sort "$debwork/package-$run.out") >&2 \
    || fail "package.sh printed other names than the packages it made"
  ;;
reproducible)
  for deb in $(debs a); do
    again=$debwork/dist-b/$(basename "$deb")
    cmp "$deb" "$again" || fail "two builds of one tree give different $(basename "$deb")"
  done
  ;;
deb-contents)
  libdir=$(multiarch_libdir)
  version=$BF_VERSION-1
  for package in bf-appl libbfentry-dev; do
    deb=$(deb_of "$package")
    [ "$(basename "$deb")" = "${package}_${version}_$(dpkg --print-architecture).deb" ] \
      || fail "package file named $(basename "$deb")"
    expected_files "$libdir" "$package" | sed 's|^|usr/|' >"$debwork/$package.expected"
    dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort >"$debwork/$package.actual"
    compare_lists "$debwork/$package.expected" "$debwork/$package.actual" "$debwork/$package contents"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = "$package" ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "$package Version: $(field Version)"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
    [ "$(field Source)" = bf-appl ] || fail "$package Source: $(field Source)"
    root=$debwork/x-$package
    rm -rf "$root" && dpkg-deb -x "$deb" "$root"
    doc=$root/usr/share/doc/$package
    cmp "$doc/copyright" "$src/packaging/copyright" || fail "$package's copyright file"
    for gz in "$doc"/changelog*.gz "$root"/usr/share/man/man*/*; do check_gzip_9n "$gz"; done
    cmp <(zcat "$doc/changelog.gz") "$src/CHANGELOG.md" || fail "$package's changelog.gz is not CHANGELOG.md"
    [ "$(dpkg-parsechangelog -l "$doc/changelog.Debian.gz" -S Version)" = "$version" ] \
      || fail "changelog.Debian.gz's last entry is not version $version"
    grep -q "^## $BF_VERSION " "$src/CHANGELOG.md" || fail "CHANGELOG.md has no section for $BF_VERSION"
  done
  [ "$(dpkg-deb -f "$(deb_of bf-appl)" Section)" = utils ] || fail "bf-appl is not in section utils"
  [ "$(dpkg-deb -f "$(deb_of libbfentry-dev)" Section)" = libdevel ] || fail "libbfentry-dev not in libdevel"
  [ "$(dpkg-deb -f "$(deb_of libbfentry-dev)" Depends)" = "libncurses-dev, libutf8proc-dev" ] \
    || fail "libbfentry-dev Depends: $(dpkg-deb -f "$(deb_of libbfentry-dev)" Depends)"

  # The programs: dynamic, libtinfo among their libraries, stripped of
  # symbols, debug information and the compiler's notes.
  root=$debwork/x-bf-appl
  for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    # (Each tool's output is read whole: grep -q would stop reading, and
    # pipefail take the writer's SIGPIPE for a failure.)
    grep -q 'NEEDED.*\[libtinfo\.so\.6\]' <<<"$(readelf -d "$program")" || fail "$name does not link libtinfo.so.6"
    sections=$(readelf -SW "$program")
    for unwanted in .symtab .debug_info .comment; do
      ! grep -qF " $unwanted " <<<"$sections" || fail "$name keeps its $unwanted section"
    done
  done
  for archive in "$debwork"/x-libbfentry-dev/usr/"$libdir"/*.a; do
    ! grep -qE ' \.(debug_[a-z]+|comment) ' <<<"$(objdump -h "$archive")" \
      || fail "$(basename "$archive") keeps debug information or .comment"
    grep -q ' F .text' <<<"$(objdump -t "$archive")" || fail "$(basename "$archive") lost its symbols"
  done

  # Depends as dpkg-shlibdeps computes it for the unpacked programs, with
  # libc and libtinfo among it (dpkg -I shows the package's own field).
  depends=$(dpkg -I "$(deb_of bf-appl)" | sed -n 's/^ Depends: //p')
  mkdir -p "$debwork/shlibdeps/debian"
  printf 'Source: bf-appl\n\nPackage: bf-appl\nArchitecture: any\n' >"$debwork/shlibdeps/debian/control"
  computed=$(cd "$debwork/shlibdeps" && dpkg-shlibdeps -O "$root"/usr/bin/* 2>/dev/null \
    | sed -n 's/^shlibs:Depends=//p')
  [ -n "$computed" ] && [ "$depends" = "$computed" ] \
    || fail "bf-appl Depends: $depends; dpkg-shlibdeps computes: $computed"
  for lib in libc6 libtinfo6; do
    grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "bf-appl does not depend on $lib: $depends"
  done
  ;;
deb-install)
  root=$debwork/root
  rm -rf "$root" && mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  # The scratch root's own package database knows neither libc nor libtinfo;
  # the programs run against this system's, which the Depends name.
  dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i $(debs a) \
    >"$debwork/dpkg.log" 2>&1 || { cat "$debwork/dpkg.log" >&2; fail "dpkg -i into the scratch root"; }
  for package in bf-appl libbfentry-dev; do
    [ "$(dpkg-query --root="$root" -W -f='${db:Status-Status}' "$package")" = installed ] \
      || fail "$package is not installed in the scratch root"
  done
  for program in bf-appl bf-keys entry-form; do
    out=$("$root/usr/bin/$program" --version </dev/null) || fail "installed $program --version failed"
    [ "$out" = "$program $BF_VERSION" ] || fail "installed $program --version says: $out"
    "$root/usr/bin/$program" --help </dev/null >/dev/null || fail "installed $program --help failed"
  done
  pages=("$root"/usr/share/man/man*/*.gz)
  listed=$(expected_files "$(multiarch_libdir)" | grep -c '^share/man/')
  ((${#pages[@]} == listed)) || fail "${#pages[@]} man pages installed, not $listed"
  for page in "${pages[@]}"; do check_man_page "$page"; done
  grep -qx "prefix=/usr" "$root/usr/$(multiarch_libdir)/pkgconfig/bfentry-entry.pc" \
    || fail "the packaged bfentry-entry.pc does not name /usr"
  cmake_consumers "$root/usr" "$debwork/cmake-consumers"
  # The .pc files name /usr; the sysroot puts the scratch root before it.
  export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_PATH=$root/usr/$(multiarch_libdir)/pkgconfig
  pkgconfig_consumers "$debwork/pc-consumers"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
