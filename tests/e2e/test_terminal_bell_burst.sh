#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Refused input never waits on the bell, and a burst of it rings once: a
# paste of 20,000 characters the form cannot store and 2,000 PgDn with the
# required Alias blank (each refused) are through at once, the keys typed
# after them fill the form and Esc Esc saves it exactly; the terminal gets
# a BEL or two, not one for each refusal.  Read from a pty of its own, where
# every byte the program writes is seen.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$(dirname "$0")/form_lib.sh"
mkdir -p "$E2E_TMP/work"
expected_file "$E2E_TMP/expected" Alias=Z Abbreviation=AB Age=0 JoinAs=m

python3 - "$(cd "$BUILD_DIR" && pwd)/bf-appl" "$E2E_TMP/work" "$E2E_TMP/expected" <<'PY' || fail "see above"
import sys, time
sys.path.insert(0, "%s/tests/e2e" % __import__("os").environ.get("BF_SOURCE_DIR", "."))
from pty_lib import Pty, Failure
binary, work, expected = sys.argv[1:4]
p = Pty([binary], cwd=work)
try:
    p.wait_for(b"brackenfly")
    start = len(p.out)
    p.write(b"\x1b[200~" + "€".encode() * 20000 + b"\x1b[201~")
    p.write(b"\x1b[6~" * 2000)
    # Alias, Abbreviation, seven fields on to Join as, then Esc Esc.
    p.write(b"Z\tAB" + b"\t" * 7 + b"m\t\x1b\x1b")
    t0 = time.monotonic()
    status = p.wait_exit(20)
    took = time.monotonic() - t0
    bels = p.out.count(b"\a", start)
    print("refused input and the save took %.2f s; %d BEL" % (took, bels))
    if status != 0:
        sys.exit("exit status %d" % status)
    if not 1 <= bels <= 4:
        sys.exit("%d BEL bytes for two bursts of refused input" % bels)
    if open(work + "/bf-appl.app", "rb").read() != open(expected, "rb").read():
        sys.exit("the saved file differs from the expected page")
except Failure as e:
    sys.exit(str(e))
finally:
    p.stop()
PY
echo "ok"
