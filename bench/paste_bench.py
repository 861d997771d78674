#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A bracketed paste of --bytes (1 MB) of text into bf-appl's first field
(20 characters: almost all of it cannot fit), in a pseudo-terminal
(TERM=xterm-256color, 80x25): the CPU time from the paste to quiet, and the
field as it then shows.  With --callgrind N, also the instructions a pasted
byte costs under callgrind, from a paste of N bytes against one of none.

    python3 bench/paste_bench.py --bf build/bf-appl [--bytes 1048576]
        [--callgrind 100000] [--json FILE]
"""
import argparse, json, os, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "keybench"))
sys.path.insert(0, HERE)
from term_model import Term  # noqa: E402
from pty_session import Session  # noqa: E402
from callgrind_keys import total_ir  # noqa: E402


def text(n):
    words = b"the quick brown fox jumps over a lazy dog "
    return (words * (n // len(words) + 1))[:n]


def paste(bf, n, prefix=()):
    """CPU ms from the paste's first byte to quiet, the field's text, the
    exit status.  (The paste is written as fast as the program reads it.)"""
    ses = Session(list(prefix) + [bf])
    if not ses.quiet(300 if not prefix else 2000, 120):
        sys.exit("bf-appl never went quiet after start-up")
    cpu0 = ses.cpu_ms()
    ses.write(b"\x1b[200~" + text(n) + b"\x1b[201~")
    quiet_ms = 300 if not prefix else 3000
    if not ses.quiet(quiet_ms, 600):
        sys.exit("bf-appl never went quiet after the paste")
    cpu = ses.cpu_ms() - cpu0
    t = Term(25, 80)
    t.feed(bytes(ses.data))
    field = "".join(c[0] for c in t.snapshot()[0][4][13:33])
    return cpu, field, ses.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bf", required=True)
    ap.add_argument("--bytes", type=int, default=1 << 20)
    ap.add_argument("--callgrind", type=int, default=0, metavar="N")
    ap.add_argument("--json")
    a = ap.parse_args()
    bf = os.path.abspath(a.bf)
    cpu, field, code = paste(bf, a.bytes)
    want = text(20).decode()
    result = {"bytes": a.bytes, "cpu_ms": round(cpu, 1),
              "field": field, "field_right": field == want, "exit": code}
    print("paste of %d bytes: %.0f ms CPU; the field shows %r (%s)"
          % (a.bytes, cpu, field, "right" if field == want else "WRONG, want %r" % want))
    if a.callgrind:
        out = tempfile.mkdtemp(prefix="paste-callgrind-")
        ir = {}
        for n in (0, a.callgrind):
            cg = os.path.join(out, "callgrind.paste-%d.out" % n)
            paste(bf, n, ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + cg])
            ir[n] = total_ir(cg)
        result["instructions_per_byte"] = (ir[a.callgrind] - ir[0]) / a.callgrind
        print("instructions per pasted byte (callgrind, %d bytes): %.0f"
              % (a.callgrind, result["instructions_per_byte"]))
    if a.json:
        with open(a.json, "w") as fh:
            json.dump(result, fh, indent=1)


if __name__ == "__main__":
    main()
