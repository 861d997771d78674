#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A resize storm: bf-appl in a pseudo-terminal (TERM=xterm-256color)
resized N times in S seconds, as a window being dragged is, then left
still.  Counts the repaints (whole-screen clears) the storm cost, the bytes
and CPU time, and checks the last screen: the form as it shows at 80x25,
at the top left of the final size.

    python3 bench/resize_storm.py --bf build/bf-appl [--resizes 1000]
        [--seconds 2] [--json FILE]
"""
import argparse, json, os, sys, time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "keybench"))
sys.path.insert(0, HERE)
from term_model import Term  # noqa: E402
from pty_session import Session  # noqa: E402

CLEAR = b"\x1b[H\x1b[2J"   # xterm-256color's clear
FINAL = (30, 100)
# Sizes a drag passes through, the notice's (below 80x25) and 24 rows
# (a row folded) among them.
SIZES = [(25 + i % 9, 80 + (i * 7) % 41) for i in range(20)] + [(24, 80), (20, 70), (25, 79)]


def screen(data, rows, cols):
    t = Term(rows, cols)
    t.feed(bytes(data))
    scr = t.snapshot()[0]
    return ["".join(c[0] for c in row[:80]) for row in scr[:25]]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bf", required=True)
    ap.add_argument("--resizes", type=int, default=1000)
    ap.add_argument("--seconds", type=float, default=2.0)
    ap.add_argument("--json")
    a = ap.parse_args()
    ses = Session([os.path.abspath(a.bf)])
    if not ses.quiet(300, 20):
        sys.exit("bf-appl never went quiet after start-up")
    first = screen(ses.data, 25, 80)
    start = len(ses.data)
    cpu0 = ses.cpu_ms()
    t0 = time.monotonic()
    for i in range(a.resizes):
        ses.set_size(*(FINAL if i == a.resizes - 1 else SIZES[i % len(SIZES)]))
        due = t0 + (i + 1) * a.seconds / a.resizes
        while time.monotonic() < due:  # reading meanwhile: the program never blocks on output
            ses.pump(due - time.monotonic())
    storm_s = time.monotonic() - t0
    if not ses.quiet(300, 20):
        sys.exit("bf-appl never went quiet after the storm")
    cpu = ses.cpu_ms() - cpu0
    out = bytes(ses.data[start:])
    repaints = out.count(CLEAR)
    last = out.rfind(CLEAR)
    final = screen(out[last:], *FINAL) if last >= 0 else None
    right = final == first
    code = ses.close()
    result = {"resizes": a.resizes, "storm_s": round(storm_s, 3), "repaints": repaints,
              "bytes": len(out), "cpu_ms": round(cpu, 1), "last_right": right,
              "exit": code}
    print("%d resizes in %.2f s: %d repaints, %d bytes, %.0f ms CPU; last screen %s"
          % (a.resizes, storm_s, repaints, len(out), cpu, "right" if right else "WRONG"))
    if not right and final:
        print("\n".join(final))
    if a.json:
        with open(a.json, "w") as fh:
            json.dump(result, fh, indent=1)


if __name__ == "__main__":
    main()
