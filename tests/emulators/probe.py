#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Asks the terminal on standard input/output for what a program may change
and must give back: the cursor style (DECRQSS for DECSCUSR), the DEC
private modes a full-screen program sets (DECRQM), the kitty keyboard
flags and, in xterm, modifyOtherKeys.  The device attributes are asked for
last: every terminal answers them, and after them no other answer comes.
Writes what was answered (None: no answer) as JSON to the file named."""
import json
import os
import re
import select
import sys
import termios
import time
import tty

MODES = [1, 12, 25, 66, 1036, 1049, 2004]


def main():
    out_path = sys.argv[1]
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        query = "\x1bP$q q\x1b\\"
        query += "".join("\x1b[?%d$p" % m for m in MODES)
        query += "\x1b[?u"
        if os.environ.get("TERM", "").startswith("xterm"):
            query += "\x1b[?4m"  # XTQMODKEYS: modifyOtherKeys
        query += "\x1b[c"
        os.write(sys.stdout.fileno(), query.encode())
        got = b""
        deadline = time.monotonic() + 20
        while not re.search(rb"\x1b\[\?[0-9;]*c", got):
            left = deadline - time.monotonic()
            if left <= 0:
                sys.exit("no answer to the device attributes query: %r" % got)
            r, _, _ = select.select([fd], [], [], left)
            if r:
                got += os.read(fd, 4096)
    finally:
        termios.tcsetattr(fd, termios.TCSAFLUSH, saved)
    style = re.search(rb"\x1bP([01])\$r([0-9]*) q\x1b\\", got)
    modes = {}
    for m in re.finditer(rb"\x1b\[\?([0-9]+);([0-9]+)\$y", got):
        modes[m.group(1).decode()] = int(m.group(2))
    kitty = re.search(rb"\x1b\[\?([0-9]+)u", got)
    modkeys = re.search(rb"\x1b\[>4;?([0-9]*)m", got)
    result = {
        "style": style.group(2).decode() if style and style.group(1) == b"1" else None,
        "modes": modes or None,
        "kitty": int(kitty.group(1)) if kitty else None,
        "modify_other_keys": modkeys.group(1).decode() if modkeys else None,
        "term": os.environ.get("TERM"),
        "raw": got.decode("latin-1"),
    }
    with open(out_path + ".tmp", "w") as f:
        json.dump(result, f)
    os.rename(out_path + ".tmp", out_path)


main()
