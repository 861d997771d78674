#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The last screen, reprinted onto the normal screen once the terminal has its
# settings back, ends each line with exactly one CR: where the terminal turns
# a line feed into CR LF itself (the usual setting) the program sends a bare
# line feed, and where it does not (stty -opost) the program sends CR LF.
# Read from a pty of its own, where every byte the program writes is seen.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
mkdir -p "$E2E_TMP/work"

BF_SOURCE_DIR=$SOURCE_DIR python3 - "$(cd "$BUILD_DIR" && pwd)/bf-appl" "$E2E_TMP/work" <<'PY' || fail "see above"
import os, sys
sys.path.insert(0, os.path.join(os.environ["BF_SOURCE_DIR"], "tests", "e2e"))
from pty_lib import Pty, Failure
binary, work = sys.argv[1:3]
banner = b"brackenfly artists application ver 2.00"
for setting in ("onlcr", "-opost"):
    p = Pty(["sh", "-c", 'stty %s && exec "$0"' % setting, binary], cwd=work)
    try:
        p.wait_for(b"brackenfly")
        p.write(b"\x1b")
        p.wait_for(b"Press Esc again")
        p.write(b"\x1b")
        status = p.wait_exit(20)
        if status != 0:
            sys.exit("%s: exit status %d" % (setting, status))
        p.wait_for(b"send your", 10, p.out.rfind(b"\x1b[?1049l"))
        tail = bytes(p.out[p.out.rfind(b"\x1b[?1049l"):])
        at = tail.find(banner)
        if at < 0:
            sys.exit("%s: the banner is not reprinted after the alternate screen" % setting)
        # The banner's row, its colour reset and the line end as the terminal got it.
        line = tail[at + len(banner):tail.find(b"\n", at) + 1]
        if not line.endswith(b"\r\n") or line.endswith(b"\r\r\n"):
            sys.exit("%s: the banner's line ends %r, not one CR LF" % (setting, line))
        if b"\r\r\n" in tail:
            sys.exit("%s: a reprinted line ends with two CRs: %r" % (setting, tail))
        if tail.count(b"\r\n") < 10:
            sys.exit("%s: %d line ends, not one for each of the ten rows" % (setting, tail.count(b"\r\n")))
    except Failure as e:
        sys.exit("%s: %s" % (setting, e))
    finally:
        p.stop()
PY
echo "ok"
