#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The terminal figures of bf-appl beside its peers, from one run.

Builds the peers (the same 14-field form over ncurses libform, newt and
Python curses; dialog --form), the raw-echo floor and a static program that
writes bf-appl's own first screen in one write (the start-up floor), runs each
through bench/keybench/keybench.py with the same fill (80x25 pseudo-terminal,
TERM=xterm-256color, one key at a time, waiting for quiet after each), prices
the physical minimum of bf-appl's fill with bench/keybench/minbytes.py, and
prints each figure with its ratio to the floor and to every peer.

    python3 bench/figures.py --bf build/bf-appl [--runs 3] [--pair-runs 9] [--out DIR]
        [--goals] [--frames build/bench/frame_flushes]

Start-up and CPU per key are ratios of timings that drift by up to 2x over
seconds on a small machine, so they do not come from the --runs runs: bf-appl
and its floor run one after the other, one run each, for --pair-runs rounds
(bf-appl Esc Esc, the start-up floor Esc Esc, bf-appl's fill, the raw echo's
fill), and each figure is the median of its program's rounds; rounds.json in
--out holds every round.

Needs cc, libncurses-dev (libform), libnewt-dev and dialog
(scripts/deps.sh test).  A peer that cannot be built or run is left out and
said so.  Everything it writes goes to --out (default: a temporary
directory).

With --goals it also runs the benches of the CPU goals and says of each
whether it is met: instructions per key of the 20-page fill and per flush
with nothing new (bench/callgrind_keys.py, under valgrind), a 1 MB paste
(bench/paste_bench.py) and a resize storm (bench/resize_storm.py), beside
the CPU per key against the raw echo's from the rounds."""
GOALS = {
    "CPU per key over the raw echo's (median of the rounds)": 1.3,
    "callgrind instructions per key, 20-page fill": 6000,
    "callgrind instructions per flush with nothing new": 500,
    "1 MB paste, CPU ms": 30,
    "1 MB paste, callgrind instructions per byte": 500,
    "repaints in 1,000 resizes in 2 s (the last one right)": 50,
}
import argparse, json, os, shutil, statistics, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
KB = os.path.join(HERE, "keybench")
PEERS = os.path.join(KB, "peers")
sys.path.insert(0, KB)
import minbytes  # noqa: E402
from keybench import parse_keys  # noqa: E402
from term_model import Term, DEFAULT  # noqa: E402

# Field widths in fill order; a field typed full (or a number field filled)
# is left by itself, as a Tab would.
WIDTHS = [20, 4, 25, 2, 10, 20, 29, 29, 29, 25, 2, 2, 13, 22]
NUMBER_FIELDS = {3, 10, 11}   # Age, Years, Pix


def sh(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def build(out):
    """The peers that build here: name -> (argv, keys file)."""
    got, missing = {}, []
    def cc(name, srcs, libs, static=False):
        exe = os.path.join(out, name)
        try:
            sh(["cc", "-O2", "-o", exe] + srcs + (["-static"] if static else []) + libs)
            return exe
        except (subprocess.CalledProcessError, FileNotFoundError) as e:
            missing.append("%s (%s)" % (name, getattr(e, "stderr", e)))
            return None
    fill = os.path.join(HERE, "fill-form.keys")
    # The same values with a Tab after every field.
    keybench_fill = os.path.join(KB, "fill-form.peers.keys")
    e = cc("libform_peer", [os.path.join(PEERS, "libform_peer.c")], ["-lformw", "-lncursesw"])
    if e: got["libform"] = ([e], keybench_fill)
    e = cc("newt_peer", [os.path.join(PEERS, "newt_peer.c")], ["-lnewt"])
    if e: got["newt"] = ([e], os.path.join(PEERS, "fill-form.newt.keys"))
    got["curses"] = ([sys.executable, os.path.join(PEERS, "curses_peer.py")], keybench_fill)
    if shutil.which("dialog"):
        got["dialog"] = (["bash", os.path.join(HERE, "dialog-form.sh")],
                         os.path.join(HERE, "fill-form.dialog.keys"))
    else:
        missing.append("dialog (not installed)")
    rawecho = cc("rawecho", [os.path.join(PEERS, "rawecho.c")], [], static=True)
    return got, rawecho, fill, missing




def keybench(name, argv, keys, runs, out, cwd):
    j = os.path.join(out, name + ".json")
    t = os.path.join(out, name + ".jsonl")
    cmd = [sys.executable, os.path.join(KB, "keybench.py"), "--runs", str(runs), "--json", j,
           "--transcript", t, "--stderr", os.path.join(out, name + ".stderr")]
    if keys:
        cmd += ["--keys", keys]
    r = subprocess.run(cmd + ["--"] + argv, cwd=cwd, capture_output=True, text=True)
    if not os.path.exists(j):
        raise RuntimeError("%s: keybench failed: %s" % (name, r.stderr[-500:]))
    return json.load(open(j)), t


def med(v):
    v = [x for x in v if x is not None]
    return statistics.median(v) if v else None


def first_screen(transcript):
    for line in open(transcript):
        r = json.loads(line)
        if r["run"] == 1 and r["key"] == "<startup>":
            return r["data"].encode("latin-1")
    raise RuntimeError("no start-up in " + transcript)


def floor_program(screen, out):
    hdr = os.path.join(out, "startup_bytes.h")
    with open(hdr, "w") as f:
        f.write("static const unsigned char kScreen[%d] = {%s};\n"
                % (len(screen), ",".join(str(b) for b in screen)))
    exe = os.path.join(out, "floor")
    shutil.copy(os.path.join(PEERS, "floor.c"), os.path.join(out, "floor.c"))
    sh(["cc", "-O2", "-static", "-o", exe, os.path.join(out, "floor.c")])
    return exe


def classify(result, keys_file, auto):
    """Per run 1 key: (name, bytes, field index, first in field).  `auto`: a
    field typed full is left without a Tab (bf-appl's script)."""
    keys = [k for k in parse_keys(open(keys_file).read()) if k["cls"] != "wait"]
    rows, field, typed = [], 0, 0
    for k, rec in zip(keys, result["runs"][0]["keys"]):
        if k["cls"] == "char":
            first = typed == 0
            typed += 1
            leaves = auto and field < len(WIDTHS) and typed == WIDTHS[field]
            # A character that fills the field also pays for leaving it.
            rows.append((k["name"], rec["bytes"], field, first, leaves))
            if leaves:
                field, typed = field + 1, 0
        else:
            rows.append((k["name"], rec["bytes"], field, False, False))
            if k["name"] in ("TAB", "DOWN", "ENTER"):
                field, typed = field + 1, 0
    return rows


def figures(result, keys_file, transcript=None, auto=False):
    runs = result["runs"]
    rows = classify(result, keys_file, auto)
    chars = [b for n, b, f, first, leaves in rows if len(n) == 1 and not leaves]
    firsts = [b for n, b, f, first, leaves in rows if len(n) == 1 and first and not leaves]
    spaces = [b for n, b, f, first, leaves in rows if n == " "]
    digits = [b for n, b, f, first, leaves in rows
              if n.isdigit() and f in NUMBER_FIELDS and not leaves]
    moves = [b for n, b, f, first, leaves in rows if n in ("TAB", "DOWN")]
    # The fill: every key before the first Esc (which asks to save).
    def fill_bytes(r):
        total = 0
        for k in r["keys"]:
            if k["key"] == "ESC":
                break
            total += k["bytes"]
        return total
    fig = {
        "fill bytes": med([fill_bytes(r) for r in runs]),
        "first char of a field (median/max)": (med(firsts), max(firsts) if firsts else None),
        "typed char (median)": med(chars),
        "typed space (max)": max(spaces) if spaces else None,
        "number-field digit (max)": max(digits) if digits else None,
        "Tab (median/max)": (med(moves), max(moves) if moves else None),
        "first screen bytes": med([r.get("startup_bytes") for r in runs]),
        "start-up ms": med([r.get("startup_ms") for r in runs]),
        "CPU ms": med([r.get("cpu_ms") for r in runs]),
        "keys": len(runs[0]["keys"]),
    }
    if transcript:
        fig["minimum fill bytes"] = minimum(transcript)
    return fig


def minimum(transcript):
    """The priced minimum of run 1's keys before the first Esc."""
    t = Term()
    attr, total = None, 0
    for line in open(transcript):
        r = json.loads(line)
        if r["run"] != 1:
            continue
        data = r["data"].encode("latin-1")
        if r["key"] == "<startup>":
            before = [[(" ", DEFAULT)] * 80 for _ in range(25)]
            t.feed(data)
            scr, cur, hid, _ = t.snapshot()
            _, attr = minbytes.encode_key(before, scr, (0, 0), cur, False, hid, DEFAULT, 80)
            continue
        if r["key"] == "ESC":
            break
        b_scr, b_cur, b_hid, _ = t.snapshot()
        t.feed(data)
        a_scr, a_cur, a_hid, _ = t.snapshot()
        m, attr = minbytes.encode_key(b_scr, a_scr, b_cur, a_cur, b_hid, a_hid, attr, 80)
        total += m
    return total


def ratio(a, b):
    if a is None or b in (None, 0):
        return "-"
    return "%.2f" % (a / b)


def pair(v):
    return "%s / %s" % (fmt(v[0]), fmt(v[1])) if isinstance(v, tuple) else fmt(v)


def fmt(v):
    if v is None:
        return "-"
    if isinstance(v, float):
        return "%.2f" % v if v < 10 else "%.0f" % v
    return str(v)


def ended_well(run, lone_esc_ends=False):
    """Why a run cannot be used, or None.  A program that ends on the first
    lone Esc (the floors) meets the script's second Esc already gone; that
    is its ordinary end, not a fault."""
    if run.get("startup_ms") is None or run.get("cpu_ms") is None:
        return "no start-up or CPU time"
    if not run.get("exited_by_itself"):
        return "killed"
    why = run.get("aborted")
    if why and not (lone_esc_ends and why.startswith("program exited before key")):
        return why
    return None


def rounds(bf, floor, screen_len, rawecho, fill, esc, n, out, work):
    """n rounds of bf-appl beside its floors, each program once a round, so
    that the machine's drift falls on both sides of each ratio alike.  The
    Esc-Esc run gives bf-appl's start-up and the CPU its fill run pays before
    the first key, both for the same round.  Times in ms, CPU per key in us."""
    rdir = os.path.join(out, "rounds")
    os.makedirs(rdir, exist_ok=True)
    got = []
    for i in range(1, n + 1):
        def one(name, argv, keys):
            return keybench("%s.%d" % (name, i), argv, keys, 1, rdir, work)[0]["runs"][0]
        s = one("bf-appl-start", [bf], esc)
        f = one("floor", [floor], esc)
        k = one("bf-appl-fill", [bf], fill)
        e = one("rawecho", [rawecho], fill) if rawecho else None
        why = []
        for who, run, lone_esc in (("bf-appl Esc Esc", s, False), ("floor", f, True),
                                   ("bf-appl fill", k, False), ("raw echo", e, True)):
            w = ended_well(run, lone_esc) if run else None
            if w:
                why.append("%s: %s" % (who, w))
        if f.get("startup_bytes") != screen_len:
            why.append("floor: first screen %s bytes, not %d" % (f.get("startup_bytes"), screen_len))
        r = {"round": i,
             "bf-appl start-up ms": s.get("startup_ms"),
             "floor start-up ms": f.get("startup_ms"),
             "bf-appl Esc Esc CPU ms": s.get("cpu_ms"),
             "bf-appl fill CPU ms": k.get("cpu_ms"),
             "bf-appl keys": len(k["keys"]),
             "raw echo CPU ms": e.get("cpu_ms") if e else None,
             "raw echo keys": len(e["keys"]) if e else None,
             "left out": "; ".join(why) or None}
        if not why:
            r["bf-appl CPU per key us"] = (k["cpu_ms"] - s["cpu_ms"]) / len(k["keys"]) * 1e3
            r["start-up ratio"] = r["bf-appl start-up ms"] / r["floor start-up ms"]
            if e:
                r["raw echo CPU per key us"] = e["cpu_ms"] / len(e["keys"]) * 1e3
                if r["raw echo CPU per key us"]:
                    r["CPU per key ratio"] = r["bf-appl CPU per key us"] / r["raw echo CPU per key us"]
        got.append(r)
        sys.stderr.write("round %d/%d: start-up %s / %s ms, CPU per key %s / %s us%s\n"
                         % (i, n, fmt(r["bf-appl start-up ms"]), fmt(r["floor start-up ms"]),
                            fmt(r.get("bf-appl CPU per key us")), fmt(r.get("raw echo CPU per key us")),
                            " (left out: %s)" % r["left out"] if why else ""))
    used = [r for r in got if not r["left out"]]
    medians = {key: med([r.get(key) for r in used]) for key in
               ("bf-appl start-up ms", "floor start-up ms",
                "bf-appl CPU per key us", "raw echo CPU per key us")}
    with open(os.path.join(out, "rounds.json"), "w") as fh:
        json.dump({"rounds": got, "used": len(used), "medians": medians}, fh, indent=1)
    return got, used, medians


def quartiles(v):
    """The lower and upper quartile of sorted `v` (the median for one value)."""
    if len(v) < 2:
        return v[0], v[0]
    q = statistics.quantiles(v, n=4)
    return q[0], q[2]


def spread(used, key):
    v = [r[key] for r in used if r.get(key) is not None]
    return "%.2f-%.2f" % (min(v), max(v)) if v else "-"


def run_json(cmd, out, name):
    """Runs a bench script that writes --json; its result, or the reason
    it has none."""
    j = os.path.join(out, name + ".json")
    r = subprocess.run(cmd + ["--json", j], capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(j):
        return None, (r.stderr or r.stdout)[-300:]
    return json.load(open(j)), None


def goals(bf, frames, ratio_median, out):
    """(figure, value, goal, met) for each goal; a bench that could not
    run has value None."""
    rows, notes = [], []
    cg_out = os.path.join(out, "callgrind")
    cmd = [sys.executable, os.path.join(HERE, "callgrind_keys.py"), "--bf", bf, "--out", cg_out]
    if frames and os.path.exists(frames):
        cmd += ["--frames", frames]
    cg = None
    if shutil.which("valgrind"):
        r = subprocess.run(cmd, capture_output=True, text=True)
        path = os.path.join(cg_out, "callgrind_keys.json")
        if r.returncode == 0 and os.path.exists(path):
            cg = json.load(open(path))
        else:
            notes.append("callgrind_keys: " + r.stderr[-300:])
    else:
        notes.append("valgrind not installed")
    paste, why = run_json([sys.executable, os.path.join(HERE, "paste_bench.py"), "--bf", bf]
                          + (["--callgrind", "100000"] if shutil.which("valgrind") else []),
                          out, "paste")
    if why:
        notes.append("paste_bench: " + why)
    storm, why = run_json([sys.executable, os.path.join(HERE, "resize_storm.py"), "--bf", bf],
                          out, "resize-storm")
    if why:
        notes.append("resize_storm: " + why)
    values = {
        "CPU per key over the raw echo's (median of the rounds)": ratio_median,
        "callgrind instructions per key, 20-page fill": cg and cg["per_key"],
        "callgrind instructions per flush with nothing new":
            cg and cg.get("per_flush", {}).get("nothing"),
        "1 MB paste, CPU ms": paste and paste["field_right"] and paste["cpu_ms"],
        "1 MB paste, callgrind instructions per byte": paste and paste.get("instructions_per_byte"),
        "repaints in 1,000 resizes in 2 s (the last one right)":
            storm and (storm["repaints"] if storm["last_right"] else float("inf")),
    }
    for name, goal in GOALS.items():
        v = values[name]
        v = None if v is False else v
        rows.append((name, v, goal, v is not None and v <= goal))
    return rows, notes


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bf", default=os.path.join(HERE, "..", "build", "bf-appl"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--pair-runs", type=int, default=9,
                    help="rounds of bf-appl beside its floor for start-up and CPU per key (default 9)")
    ap.add_argument("--out")
    ap.add_argument("--goals", action="store_true", help="also run the benches of the CPU goals")
    ap.add_argument("--frames", default=os.path.join(HERE, "..", "build", "bench", "frame_flushes"),
                    help="bench/frame_flushes, for the flush with nothing new (with --goals)")
    a = ap.parse_args()
    if a.pair_runs < 1:
        ap.error("--pair-runs must be at least 1")
    out = a.out or tempfile.mkdtemp(prefix="bf-figures-")
    os.makedirs(out, exist_ok=True)
    work = os.path.join(out, "cwd")   # where the programs write their .app files
    os.makedirs(work, exist_ok=True)
    bf = os.path.abspath(a.bf)

    peers, rawecho, fill, missing = build(out)
    res, tr = keybench("bf-appl", [bf], fill, a.runs, out, work)
    ours = figures(res, fill, tr, auto=True)
    # Start-up alone: Esc asks to save, the second Esc saves and quits; the
    # floor quits on the first.
    esc = os.path.join(out, "esc-esc.keys")
    open(esc, "w").write("ESC\nESC\n")
    screen = first_screen(tr)
    floor = floor_program(screen, out)
    allr, used, m = rounds(bf, floor, len(screen), rawecho, fill, esc, a.pair_runs, out, work)
    for r in allr:
        if r["left out"]:
            missing.append("round %d (%s)" % (r["round"], r["left out"]))
    ours["start-up ms"] = m["bf-appl start-up ms"]
    floor_ms = m["floor start-up ms"]
    our_cpu_key, echo_cpu = m["bf-appl CPU per key us"], m["raw echo CPU per key us"]
    others = {}
    for name, (argv, keys) in peers.items():
        try:
            pres, ptr = keybench(name, argv, keys, a.runs, out, work)
            others[name] = figures(pres, keys)
        except (RuntimeError, IndexError, KeyError, ValueError) as e:
            missing.append("%s (%s)" % (name, e))

    names = list(others)
    print("One run, %d runs each (medians), start-up and CPU per key from %d of %d alternating"
          " rounds (medians), TERM=xterm-256color, 80x25; results in %s"
          % (a.runs, len(used), a.pair_runs, out))
    if missing:
        print("left out: " + "; ".join(missing))
    print()
    print("| Figure | bf-appl | floor / minimum | ratio | %s |" % " | ".join(names))
    print("|---|---|---|---|%s" % ("---|" * len(names)))

    def line(label, key, floor_v=None, is_pair=False):
        v = ours[key]
        cells = []
        for n in names:
            pv = others[n].get(key)
            if is_pair:
                cells.append("%s (%s)" % (pair(pv), ratio(v[0], pv[0] if pv else None)))
            else:
                cells.append("%s (%s)" % (fmt(pv), ratio(v, pv)))
        fl = fmt(floor_v) if floor_v is not None else ""
        r = ratio(v[0] if is_pair else v, floor_v) if floor_v is not None else ""
        print("| %s | %s | %s | %s | %s |" % (label, pair(v), fl, r, " | ".join(cells)))

    line("whole fill, bytes", "fill bytes", ours["minimum fill bytes"])
    line("first character of a field, bytes (median / max)", "first char of a field (median/max)",
         is_pair=True)
    line("typed space, bytes (max)", "typed space (max)", 1)
    line("digit in a number field, bytes (max)", "number-field digit (max)", 2)
    line("Tab to the next field, bytes (median / max)", "Tab (median/max)", is_pair=True)
    line("first screen, bytes", "first screen bytes")
    line("start-up to the first quiet screen, ms", "start-up ms", floor_ms)
    print("| CPU per key, us (start-up taken off) | %.0f | %.0f (raw echo) | %s | |"
          % (our_cpu_key if our_cpu_key is not None else float("nan"),
             echo_cpu if echo_cpu is not None else float("nan"), ratio(our_cpu_key, echo_cpu)))
    print()
    print("Peer cells: the peer's figure (bf-appl's / the peer's).  The floor of start-up is a static"
          " program writing bf-appl's own first screen in one write; the minimum is the fill's"
          " visible changes priced by bench/keybench/minbytes.py.")
    print("Rounds (rounds.json): bf-appl's start-up over the floor's %s, CPU per key over the raw"
          " echo's %s (lowest-highest of the rounds used)."
          % (spread(used, "start-up ratio"), spread(used, "CPU per key ratio")))
    key_ratios = sorted(r["CPU per key ratio"] for r in used if r.get("CPU per key ratio"))
    if key_ratios:
        print("CPU per key over the raw echo's, round by round (sorted): %s; median %.2f,"
              " quartiles %.2f-%.2f." % (", ".join("%.2f" % v for v in key_ratios),
                                         statistics.median(key_ratios),
                                         *quartiles(key_ratios)))
    if a.goals:
        rows, notes = goals(bf, os.path.abspath(a.frames),
                            statistics.median(key_ratios) if key_ratios else None, out)
        print()
        print("| Goal | bf-appl | at most | met |")
        print("|---|---|---|---|")
        for name, v, goal, met in rows:
            print("| %s | %s | %s | %s |" % (name, fmt(v) if v is not None else "-", fmt(goal),
                                            "yes" if met else "NO"))
        if notes:
            print("not measured: " + "; ".join(notes))


if __name__ == "__main__":
    main()
