#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the programs (bf-appl, entry-showcase, bf-keys, entry-form) into build/ and
# starts the form in this terminal, in the directory you ran this from
# (where bf-appl.app will be written).  Installs only what building and
# running needs; scripts/test.sh adds the test toolchain.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_TESTS=OFF -DBF_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target bf-appl entry-showcase bf-keys entry-form >/dev/null
cd "$here"
exec "$top/build/bf-appl" "$@"
