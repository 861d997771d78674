#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Measures full-screen terminal programs in an 80x25 pseudo-terminal.

Runs each program with a key script, one key at a time, waiting after every
key until the program's output has been quiet for --idle-ms, and reports:
startup time to the first quiet screen, bytes written per key (median, p95,
max; typed characters and named keys apart, and the Tab moves), latency from
key to last byte (median, p95), peak RSS, CPU time, and, with --idle, CPU
time and wake-ups over an idle stretch.  Several programs given in one run
are measured one after another on the same machine, so their figures can be
read as ratios.

    ptybench.py --keys bench/fill-form.keys --name bf-appl -- build/bf-appl \
        --peer --keys bench/fill-form.dialog.keys --name dialog -- bash bench/dialog-form.sh

A program that cannot be run, or that ends before its first key, is named
on standard error and the run ends with status 1 before any figure is
printed: a missing peer never shows up as a column of zeros.

Key script: one key per line; '#' comments and blank lines are skipped.
Named keys (case-insensitive): TAB BTAB ENTER ESC SPACE BS DEL INS HOME END
PGUP PGDN UP DOWN LEFT RIGHT F1..F12, C-x for Ctrl-x, M-x for Alt-x,
HEX:1b5b41 for raw bytes, WAIT:ms for a pause; any other line is text typed
one character per key.
"""
import argparse
import fcntl
import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import termios
import time

NAMED = {
    "TAB": b"\t", "BTAB": b"\x1b[Z", "ENTER": b"\r", "LF": b"\n", "ESC": b"\x1b",
    "SPACE": b" ", "BS": b"\x7f", "DEL": b"\x1b[3~", "INS": b"\x1b[2~",
    "HOME": b"\x1b[H", "END": b"\x1b[F", "PGUP": b"\x1b[5~", "PGDN": b"\x1b[6~",
    "UP": b"\x1b[A", "DOWN": b"\x1b[B", "RIGHT": b"\x1b[C", "LEFT": b"\x1b[D",
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
    "F5": b"\x1b[15~", "F6": b"\x1b[17~", "F7": b"\x1b[18~", "F8": b"\x1b[19~",
    "F9": b"\x1b[20~", "F10": b"\x1b[21~", "F11": b"\x1b[23~", "F12": b"\x1b[24~",
}
# Cursor keys in application mode (DECCKM on), as a real xterm sends them.
APP_CURSOR = {b"\x1b[A": b"\x1bOA", b"\x1b[B": b"\x1bOB", b"\x1b[C": b"\x1bOC",
              b"\x1b[D": b"\x1bOD", b"\x1b[H": b"\x1bOH", b"\x1b[F": b"\x1bOF"}


def parse_script(path):
    """Returns [(kind, label, bytes or wait ms)], kind 'char', 'named' or 'wait'."""
    keys = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            word = line.strip()
            up = word.upper()
            if up.startswith("WAIT:"):
                keys.append(("wait", word, int(word[5:])))
            elif up.startswith("HEX:"):
                keys.append(("named", word, bytes.fromhex(word[4:])))
            elif up in NAMED:
                keys.append(("named", up, NAMED[up]))
            elif len(word) == 3 and up[:2] in ("C-", "^-") or (len(word) == 2 and word[0] == "^"):
                ch = word[-1].upper()
                keys.append(("named", "C-" + ch, bytes([ord(ch) & 0x1F])))
            elif len(word) == 3 and up.startswith("M-"):
                keys.append(("named", word, b"\x1b" + word[2].encode()))
            else:
                for ch in line.rstrip():
                    keys.append(("char", ch, ch.encode("utf-8")))
    return keys


def percentile(values, p):
    if not values:
        return None
    s = sorted(values)
    k = (len(s) - 1) * p / 100.0
    lo, hi = int(k), min(int(k) + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def summary(values):
    if not values:
        return None
    return {"n": len(values), "median": statistics.median(values),
            "p95": percentile(values, 95), "max": max(values)}


def proc_status(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def proc_cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime
    except OSError:
        return None


class Run:
    def __init__(self, argv, rows, cols, term, idle_ms, cwd):
        self.idle = idle_ms / 1000.0
        self.app_cursor = False
        env = dict(os.environ, TERM=term)
        env.pop("LINES", None)
        env.pop("COLUMNS", None)
        self.start = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.peak_rss = 0
        self.exited = None
        self.startup_text = ""  # the first output, for a program that fails at once
        self.eof = False  # the program's side of the terminal has closed
        self.status = None

    def ended(self):
        """The exit code if the program has ended, else None.  Once its
        terminal has closed, waits (up to 2 s) for it to be gone."""
        end = time.monotonic() + (2.0 if self.eof else 0.0)
        while True:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                return os.waitstatus_to_exitcode(status)
            if time.monotonic() >= end:
                return None
            time.sleep(0.02)

    def read_until_quiet(self, first_wait):
        """Reads until no output for the idle time; returns (bytes, t_first, t_last)."""
        total, t_first, t_last = 0, None, None
        deadline = time.monotonic() + first_wait
        while True:
            now = time.monotonic()
            wait = (deadline - now) if t_first is None else (t_last + self.idle - now)
            if wait <= 0:
                break
            r, _, _ = select.select([self.fd], [], [], wait)
            if not r:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                self.eof = True
                break
            t = time.monotonic()
            if t_first is None:
                t_first = t
            t_last = t
            total += len(data)
            if len(self.startup_text) < 4096:
                self.startup_text += data.decode("utf-8", "replace")
            if b"\x1b[?1h" in data:
                self.app_cursor = True
            if b"\x1b[?1l" in data:
                self.app_cursor = False
        return total, t_first, t_last

    def sample_rss(self):
        v = proc_status(self.pid, "VmHWM")
        if v:
            self.peak_rss = max(self.peak_rss, v)

    def send(self, data):
        if self.app_cursor:
            data = APP_CURSOR.get(data, data)
        os.write(self.fd, data)

    def finish(self, timeout=3.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                return status, usage
            try:
                select.select([self.fd], [], [], 0.05)
                os.read(self.fd, 65536)
            except OSError:
                time.sleep(0.05)
        os.kill(self.pid, signal.SIGTERM)
        _, status, usage = os.wait4(self.pid, 0)
        return status, usage


class ProgramFailed(Exception):
    """A program that could not be measured; the message says why."""


def check_runnable(name, cmd):
    """Raises ProgramFailed when the command, or the script an interpreter
    is given, cannot be found."""
    if os.sep in cmd[0]:
        if not os.access(cmd[0], os.X_OK):
            raise ProgramFailed(f"{name}: {cmd[0]} is missing or not executable")
    elif shutil.which(cmd[0]) is None:
        raise ProgramFailed(f"{name}: {cmd[0]} is not installed")
    interpreters = ("sh", "bash", "dash", "python3", "python")
    if os.path.basename(cmd[0]) in interpreters and len(cmd) > 1 and not cmd[1].startswith("-") \
            and not os.path.exists(cmd[1]):
        raise ProgramFailed(f"{name}: {cmd[1]} is missing")


def measure(argv, keys, args, cwd):
    run = Run(argv, args.rows, args.cols, args.term, args.idle_ms, cwd)
    n, t_first, t_last = run.read_until_quiet(10.0)
    ended = run.ended()
    if ended is not None or n == 0:
        output = run.startup_text.strip().splitlines()
        why = f"ended with status {ended}" if ended is not None else "showed nothing"
        raise ProgramFailed(f"{' '.join(argv)} {why} before its first key"
                            + (f": {output[-1]}" if output else ""))
    startup_ms = ((t_last or time.monotonic()) - run.start) * 1000.0
    run.sample_rss()
    idle = None
    if args.idle:
        ticks0 = proc_cpu_ticks(run.pid)
        sw0 = (proc_status(run.pid, "voluntary_ctxt_switches") or 0) + \
              (proc_status(run.pid, "nonvoluntary_ctxt_switches") or 0)
        time.sleep(args.idle)
        ticks1 = proc_cpu_ticks(run.pid)
        sw1 = (proc_status(run.pid, "voluntary_ctxt_switches") or 0) + \
              (proc_status(run.pid, "nonvoluntary_ctxt_switches") or 0)
        hz = os.sysconf("SC_CLK_TCK")
        idle = {"seconds": args.idle, "cpu_ms": (ticks1 - ticks0) * 1000.0 / hz,
                "wakeups": sw1 - sw0}
    per_key = []
    for number, (kind, label, payload) in enumerate(keys, 1):
        if kind == "wait":
            time.sleep(payload / 1000.0)
            continue
        t0 = time.monotonic()
        try:
            run.send(payload)
        except OSError:
            pass  # the program is gone; said below
        nbytes, tf, tl = run.read_until_quiet(args.first_ms / 1000.0)
        if run.eof and number < len(keys):
            ended = run.ended()
            if ended is not None:
                raise ProgramFailed(f"{' '.join(argv)} ended with status {ended} at key "
                                    f"{number} ({label}) of {len(keys)}")
        run.sample_rss()
        per_key.append({"kind": kind, "key": label, "bytes": nbytes,
                        "first_ms": None if tf is None else (tf - t0) * 1000.0,
                        "last_ms": None if tl is None else (tl - t0) * 1000.0})
    status, usage = run.finish()
    os.close(run.fd)
    chars = [k["bytes"] for k in per_key if k["kind"] == "char"]
    named = [k["bytes"] for k in per_key if k["kind"] == "named"]
    moves = [k["bytes"] for k in per_key if k["key"] in ("TAB", "DOWN")]
    lat = [k["last_ms"] for k in per_key if k["last_ms"] is not None]
    return {
        "argv": argv, "startup_ms": startup_ms, "startup_bytes": n,
        "bytes_per_key": summary([k["bytes"] for k in per_key]),
        "bytes_typed_char": summary(chars), "bytes_named_key": summary(named),
        "bytes_field_move": summary(moves),
        "latency_last_ms": summary(lat),
        "peak_rss_kb": run.peak_rss,
        "cpu_ms": (usage.ru_utime + usage.ru_stime) * 1000.0,
        "exit_status": os.waitstatus_to_exitcode(status),
        "idle": idle, "keys": per_key,
    }


def median_of_runs(results, path):
    vals = []
    for r in results:
        v = r
        for p in path:
            v = v.get(p) if isinstance(v, dict) else None
            if v is None:
                break
        if isinstance(v, (int, float)):
            vals.append(v)
    return statistics.median(vals) if vals else None


FIGURES = [
    ("startup ms", ("startup_ms",)),
    ("bytes/typed char (median)", ("bytes_typed_char", "median")),
    ("bytes/typed char (p95)", ("bytes_typed_char", "p95")),
    ("bytes/typed char (max)", ("bytes_typed_char", "max")),
    ("bytes/named key (median)", ("bytes_named_key", "median")),
    ("bytes/named key (p95)", ("bytes_named_key", "p95")),
    ("bytes/named key (max)", ("bytes_named_key", "max")),
    ("bytes/field move (median)", ("bytes_field_move", "median")),
    ("bytes/field move (max)", ("bytes_field_move", "max")),
    ("latency ms (median)", ("latency_last_ms", "median")),
    ("latency ms (p95)", ("latency_last_ms", "p95")),
    ("peak RSS kB", ("peak_rss_kb",)),
    ("CPU ms", ("cpu_ms",)),
    ("idle CPU ms", ("idle", "cpu_ms")),
    ("idle wake-ups", ("idle", "wakeups")),
]


def main():
    # Split "--name N --keys K -- argv..." groups: the first group is ours,
    # each "--peer-..." group after it a peer.
    argv = sys.argv[1:]
    groups, cur = [], []
    for a in argv:
        if a == "--peer":
            groups.append(cur)
            cur = []
        else:
            cur.append(a)
    groups.append(cur)

    common = argparse.ArgumentParser(add_help=True, description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    common.add_argument("--keys", required=True)
    common.add_argument("--name", default=None)
    common.add_argument("--runs", type=int, default=3)
    common.add_argument("--rows", type=int, default=25)
    common.add_argument("--cols", type=int, default=80)
    common.add_argument("--term", default="xterm-256color")
    common.add_argument("--idle-ms", type=int, default=150)
    common.add_argument("--first-ms", type=int, default=1000)
    common.add_argument("--idle", type=float, default=0.0,
                        help="seconds of idle measured after startup")
    common.add_argument("--json", default=None)
    common.add_argument("cmd", nargs=argparse.REMAINDER)

    programs = []
    for g in groups:
        ns = common.parse_args(g)
        cmd = ns.cmd[1:] if ns.cmd and ns.cmd[0] == "--" else ns.cmd
        if not cmd:
            common.error("a program to run is needed after --")
        programs.append((ns, cmd))

    report = {}
    import tempfile
    try:
        for ns, cmd in programs:
            check_runnable(ns.name or os.path.basename(cmd[-1]), cmd)
        for ns, cmd in programs:
            name = ns.name or os.path.basename(cmd[-1])
            keys = parse_script(ns.keys)
            # The program runs in a scratch directory: paths given relative
            # to here must still reach it.
            argv = [os.path.abspath(a) if os.path.exists(a) else a for a in cmd]
            results = []
            for _ in range(ns.runs):
                with tempfile.TemporaryDirectory() as cwd:
                    results.append(measure(argv, keys, ns, cwd))
            report[name] = {"runs": results,
                            "summary": {label: median_of_runs(results, path)
                                        for label, path in FIGURES}}
    except ProgramFailed as e:
        print(f"ptybench: {e}", file=sys.stderr)
        sys.exit(1)

    names = list(report)
    width = max(len(label) for label, _ in FIGURES)
    print(f"{'figure (median of runs)':<{width}}  " + "  ".join(f"{n:>12}" for n in names)
          + ("  " + "  ".join(f"{names[0] + '/' + n:>14}" for n in names[1:]) if len(names) > 1 else ""))
    for label, _ in FIGURES:
        vals = [report[n]["summary"][label] for n in names]
        if all(v is None for v in vals):
            continue
        row = f"{label:<{width}}  " + "  ".join(
            f"{v:>12.1f}" if isinstance(v, (int, float)) else f"{'-':>12}" for v in vals)
        for v in vals[1:]:
            if isinstance(vals[0], (int, float)) and isinstance(v, (int, float)) and v:
                row += f"  {vals[0] / v:>14.2f}"
            else:
                row += f"  {'-':>14}"
        print(row)
    if programs[0][0].json:
        with open(programs[0][0].json, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
