#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs missing Debian packages.  `deps.sh build` (the default) installs
# what building and running the programs needs; `deps.sh test` installs that
# plus the test toolchain.  One package a line, with the reason, so that
# additions merge cleanly.
set -euo pipefail
set_name=${1:-build}

build=(
  cmake           # the build
  g++             # C++20 compiler
  make            # CMake's default generator
  libncurses-dev  # libtinfo: the terminal's terminfo entry, for the terminal console
  libtomlplusplus-dev  # entry-form reads its description files with toml++
  nlohmann-json3-dev   # entry-form writes --output json with nlohmann-json
  libutf8proc-dev      # the growing code page: normalisation, character width and case
  libre2-dev           # entry-form matches validation patterns with RE2 (linear time, no backtracking)
)

test=(
  libgtest-dev          # unit tests
  libgmock-dev          # unit tests' matchers
  libbenchmark-dev      # bench/ programs
  python3               # bench/ptybench.py and test helpers
  clang                 # the fuzz targets (libFuzzer)
  libclang-rt-14-dev    # clang's sanitizer and libFuzzer runtime
  tmux                  # end-to-end tests where tmux is the terminal under test
  dialog                # peer program of bench/ptybench.py
  xterm                 # the real-xterm key test (tests/xterm/)
  xvfb                  # a display for that xterm
  xdotool               # types into that xterm as X key events
  x11-xkb-utils         # xkbcomp: tests/emulators/bind_keysyms.py puts the characters typed on keys of their own
  rxvt-unicode          # tests/emulators/: the form in real emulators under Xvfb
  stterm                # tests/emulators/: st
  kitty                 # tests/emulators/: kitty
  alacritty             # tests/emulators/: alacritty
  mlterm                # tests/emulators/: mlterm, whose Alt sets the 8th bit unless asked
  openssh-server        # tests/deploy/: a private sshd serving the form as deploy/ssh/ sets it up
  openssh-client        # tests/deploy/: the applicants' ssh -tt sessions
  libvterm-dev          # reference terminal the cell encoder's bytes are checked on, and the
                        # screen of the pty the end-to-end tests drive programs in (bf-ptyterm)
  libnewt-dev           # newt peer of bench/figures.py
  valgrind              # bench/callgrind_keys.py counts instructions per key and per flush under callgrind
  mandoc                # package tests: mandoc -Tlint on the man pages
  man-db                # package tests: man -l shows each page
  pkgconf               # package tests: the consumer built from pkg-config
  dpkg-dev              # package tests, scripts/package.sh: Depends from dpkg-shlibdeps, Debian's flags from dpkg-buildflags, the multiarch folder, the changelog read back
  lintian               # package tests, scripts/package.sh: the Debian packages checked as Debian checks them
  binutils              # package tests: readelf and objdump see the packaged programs dynamic and stripped
)

case "$set_name" in
  build) need=("${build[@]}") ;;
  test) need=("${build[@]}" "${test[@]}") ;;
  *) echo "usage: deps.sh [build|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Wait for another install (a second build, an unattended upgrade) instead
  # of failing on the package lock.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi
