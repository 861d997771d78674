#!/usr/bin/env bash
# Builds the form and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bf-appl >/dev/null
exec ./build/bf-appl "$@"
