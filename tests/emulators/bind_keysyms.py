#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""bind_keysyms.py KEYSYM...: gives each X keysym that the keyboard map
of $DISPLAY lacks a key of its own, before anything is typed.

xdotool would otherwise map a missing character onto a spare key for the
moment of the key press and map it back at once; an emulator that reads
the press after that (on a busy machine) looks it up in the changed map
and gets another character.  With the map fixed for the whole test, what
is typed does not depend on how fast the emulator is.  The map is read,
extended and loaded with xkbcomp (the X server's own keymap compiler;
Xvfb ignores a plain core map change here)."""
import os
import re
import subprocess
import sys
import tempfile


def bind(keysyms, display=None):
    display = display or os.environ["DISPLAY"]
    dump = subprocess.run(["xkbcomp", "-xkb", display, "-"], check=True,
                          capture_output=True, text=True).stdout
    start = dump.index("xkb_symbols")
    # The symbols section ends at the first line that is only "};" after it.
    end = dump.index("\n};", start)
    symbols = dump[start:end]
    keycodes = dump[dump.index("xkb_keycodes"):dump.index("\n};", dump.index("xkb_keycodes"))]
    used = set(re.findall(r"key\s+<([^>]+)>", symbols))
    spare = [name for name, code in re.findall(r"<([^>]+)>\s*=\s*(\d+);", keycodes)
             if name not in used and int(code) > 8]
    missing = [s for s in keysyms if not re.search(r"[\[,]\s*%s\s*[,\]]" % re.escape(s), symbols)]
    if not missing:
        return
    if len(missing) > len(spare):
        raise SystemExit("bind_keysyms: no unused key left for %s" % missing[len(spare)])
    added = "".join("\n    key <%s> { [ %s ] };" % (k, s) for k, s in zip(spare, missing))
    with tempfile.NamedTemporaryFile("w", suffix=".xkb") as f:
        f.write(dump[:end] + added + dump[end:])
        f.flush()
        subprocess.run(["xkbcomp", "-w", "0", f.name, display], check=True,
                       stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    bind(sys.argv[1:])
