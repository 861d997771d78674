#!/usr/bin/env bash
# Builds the form and starts it in this terminal, in the directory you ran
# this from (where bf-appl.app will be written).
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bf-appl >/dev/null
cd "$here"
exec "$top/build/bf-appl" "$@"
