#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# session.sh OUT FOLDER PROGRAM: what runs in the emulator's window.  The
# terminal is asked what it shows before the program, the program runs in
# FOLDER through the relay (its output logged to OUT/log, its status to
# OUT/status), and the terminal is asked again; OUT/done is the end.
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/probe.py" "$1/before.json" 2>"$1/probe-before.err"
(cd "$2" && python3 "$here/relay.py" "$1/log" "$1/status" "$3")
python3 "$here/probe.py" "$1/after.json" 2>"$1/probe-after.err"
touch "$1/done"
