#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Instructions per key of bf-appl under callgrind, a count that does not
depend on the machine's load or speed.

    python3 bench/callgrind_keys.py --bf build/bf-appl [--pages 20] [--out DIR]
        [--frames build/bench/frame_flushes]

Runs bf-appl twice under `valgrind --tool=callgrind` through
bench/keybench/keybench.py (80x25 pty, TERM=xterm-256color, one key at a
time, waiting for quiet after each): once only Esc Esc (start-up and the
save), once the fill of bench/fill-form.keys on every page (PgDn between
them) and then Esc Esc.  Instructions per key are the difference of the two
totals over the keys of the fill.  The callgrind files are kept in --out, so
`callgrind_annotate` shows where the instructions go.

With --frames, also the instructions of one flush of each kind that
bench/frame_flushes.cpp makes (one with nothing new, one after a typed
character, one after a whole page), from runs of 0 and of --flushes flushes.
"""
import argparse, json, os, re, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
KB = os.path.join(HERE, "keybench")
sys.path.insert(0, KB)
from keybench import parse_keys  # noqa: E402


def page_keys():
    """The fill of one page, without its closing Esc, Esc."""
    lines = open(os.path.join(HERE, "fill-form.keys")).read().splitlines()
    while lines and (lines[-1].strip() in ("ESC", "") or lines[-1].startswith("WAIT:")):
        lines.pop()
    return lines


def fill_script(pages):
    lines = []
    for p in range(pages):
        lines += page_keys()
        if p + 1 < pages:
            lines.append("PGDN")
    return "\n".join(lines) + "\nESC\nWAIT:300\nESC\n"


def total_ir(path):
    with open(path) as fh:
        for line in fh:
            m = re.match(r"(summary|totals):\s+(\d+)", line)
            if m:
                return int(m.group(2))
    raise RuntimeError("no total in " + path)


def run(bf, name, script, out, extra=()):
    keys = os.path.join(out, name + ".keys")
    with open(keys, "w") as fh:
        fh.write(script)
    cg = os.path.join(out, "callgrind.%s.out" % name)
    work = tempfile.mkdtemp(prefix="cg-", dir=out)
    cmd = [sys.executable, os.path.join(KB, "keybench.py"), "--runs", "1", "--keys", keys,
           "--idle-ms", "40", "--first-ms", "3000", "--startup-timeout", "60",
           "--exit-timeout", "30", "--total-timeout", "3000", "--no-pyte", "--quiet",
           "--json", os.path.join(out, name + ".json"), "--cwd", work, "--",
           "valgrind", "--tool=callgrind", "--callgrind-out-file=" + cg] + list(extra) + [bf]
    subprocess.run(cmd, check=True, capture_output=True, text=True)
    with open(os.path.join(out, name + ".json")) as fh:
        r = json.load(fh)["runs"][0]
    if not r.get("exited_by_itself"):
        raise RuntimeError("%s: bf-appl did not end by itself" % name)
    return total_ir(cg), len([k for k in parse_keys(script) if k["cls"] != "wait"])


def flush_ir(frames, kind, count, out):
    cg = os.path.join(out, "callgrind.flushes-%s-%d.out" % (kind, count))
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + cg, frames, kind,
                    str(count)], check=True, capture_output=True, text=True)
    return total_ir(cg)


def per_flush(frames, count, out):
    return {kind: (flush_ir(frames, kind, count, out) - flush_ir(frames, kind, 0, out)) / count
            for kind in ("nothing", "typed", "page")}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bf", required=True)
    ap.add_argument("--pages", type=int, default=20)
    ap.add_argument("--out", default=None)
    ap.add_argument("--frames", help="bench/frame_flushes, to count one flush of each kind")
    ap.add_argument("--flushes", type=int, default=2000)
    a = ap.parse_args()
    bf = os.path.abspath(a.bf)  # the runs happen in a folder of their own
    out = a.out or tempfile.mkdtemp(prefix="callgrind-keys-")
    os.makedirs(out, exist_ok=True)
    base_ir, base_keys = run(bf, "esc-esc", "ESC\nWAIT:300\nESC\n", out)
    fill_ir, fill_keys = run(bf, "fill", fill_script(a.pages), out)
    keys = fill_keys - base_keys
    per_key = (fill_ir - base_ir) / keys
    print("start-up and save: %d instructions" % base_ir)
    print("fill of %d pages: %d keys, %d instructions" % (a.pages, keys, fill_ir - base_ir))
    print("instructions per key: %.0f" % per_key)
    result = {"pages": a.pages, "keys": keys, "base_ir": base_ir, "fill_ir": fill_ir,
              "per_key": per_key}
    if a.frames:
        result["per_flush"] = per_flush(os.path.abspath(a.frames), a.flushes, out)
        for kind, ir in result["per_flush"].items():
            print("instructions per flush (%s): %.0f" % (kind, ir))
    print("callgrind files in %s" % out)
    with open(os.path.join(out, "callgrind_keys.json"), "w") as fh:
        json.dump(result, fh, indent=1)


if __name__ == "__main__":
    main()
