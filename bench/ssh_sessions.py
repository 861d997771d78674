#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The cost of one applicant's session when many are served over ssh, for
bf-appl as deploy/ssh/ sets it up and for dialog --form (the same 14 fields,
bench/dialog-form.sh) behind the same sshd.

    python3 bench/ssh_sessions.py --bf build/bf-appl [--sessions 200] [--only bf-appl]

For each program: a private sshd on 127.0.0.1 (tests/deploy/private_sshd.py,
the snippet's settings), N applicants at once, each logged in with `ssh -tt`
from an 80x25 pty and typing the whole fill (bench/fill-form.keys, or
fill-form.dialog.keys for dialog) one key at a time, each once the program
has answered the one before.  Once every session has only its last key to
go, each program's proportional memory (PSS, from /proc/PID/smaps_rollup)
and RSS are read, with sshd's per-session processes and the wrapper's shell
beside it; after the last key each program's own CPU time (user + system)
comes from wait4 (bench/ssh_measure.py between the session and the
program).  Prints a table and writes JSON with --json.  Not a test: the
figures are for the README."""
import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "deploy"))
import private_sshd as ps  # noqa: E402

NAMED = {"TAB": b"\t", "ESC": b"\x1b", "ENTER": b"\r", "DOWN": b"\x1bOB", "UP": b"\x1bOA"}


def keys_from(path, question):
    """A fill file's keys as bytes; WAIT becomes waiting for QUESTION."""
    keys = []
    for line in open(path, encoding="utf-8").read().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("WAIT:"):
            keys.append((ps.UNTIL, question))
        elif line.strip() in NAMED:
            keys.append(NAMED[line.strip()])
        else:
            keys.extend(c.encode() for c in line)
    return keys


def dialog_argv():
    """dialog's command line as bench/dialog-form.sh builds it."""
    fake = tempfile.mkdtemp(prefix="bf-dialog-argv-")
    try:
        with open(os.path.join(fake, "dialog"), "w") as f:
            f.write("#!/bin/sh\nprintf '%s\\0' \"$@\"\n")
        os.chmod(os.path.join(fake, "dialog"), 0o755)
        env = dict(os.environ, PATH=fake + os.pathsep + os.environ["PATH"])
        out = subprocess.run(["bash", os.path.join(HERE, "dialog-form.sh")], env=env,
                             capture_output=True, check=True).stdout
    finally:
        shutil.rmtree(fake)
    return [shutil.which("dialog")] + out.decode().split("\0")[:-1]


def descendants(root_pid):
    """pid -> comm for every process under root_pid."""
    children = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                stat = open("/proc/%s/stat" % d).read()
            except OSError:
                continue
            comm = stat[stat.index("(") + 1:stat.rindex(")")]
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
            children.setdefault(ppid, []).append((int(d), comm))
    found, todo = {}, [root_pid]
    while todo:
        for pid, comm in children.get(todo.pop(), []):
            found[pid] = comm
            todo.append(pid)
    return found


def pss_kb(pid):
    try:
        for line in open("/proc/%d/smaps_rollup" % pid):
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def rss_kb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def cpu_ms(pid):
    """CPU so far in ms (clock ticks: 10 ms steps for one process)."""
    stat = open("/proc/%d/stat" % pid).read()
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def run(name, argv_of_session, keys, start, n, tmp):
    folder = os.path.join(tmp, name)
    measured = os.path.join(folder, "measured")
    os.makedirs(measured)
    server = ps.PrivateSshd(folder, argv_of_session(folder, measured))
    snap = {}

    def before_last(_):
        procs = descendants(server.proc.pid)
        program = os.path.basename(name)
        snap["program_pss"] = [pss_kb(p) for p, c in procs.items() if c == program]
        snap["program_rss"] = [rss_kb(p) for p, c in procs.items() if c == program]
        sshd = [p for p, c in procs.items() if c.startswith("sshd")]
        snap["sshd_pss"] = [pss_kb(p) for p in sshd]
        snap["sshd_cpu"] = [cpu_ms(p) for p in sshd]
        snap["shell_pss"] = [pss_kb(p) for p, c in procs.items() if c in ("sh", "bash", "dash", "bf-appl-session")]
    try:
        t0 = time.monotonic()
        applicants = ps.run_applicants(server, range(n), keys, start, limit=300.0,
                                       before_last=before_last)
        wall = time.monotonic() - t0
    finally:
        server.stop()
    bad = [a.n for a in applicants if a.status != 0]
    results = [json.load(open(os.path.join(measured, f))) for f in os.listdir(measured)]
    if bad or len(results) != n:
        raise SystemExit("%s: %d sessions failed, %d measured of %d" % (name, len(bad),
                                                                         len(results), n))
    cpu = [r["cpu_ms"] for r in results]
    return {
        "sessions": n, "wall_s": wall,
        "cpu_ms_mean": statistics.mean(cpu), "cpu_ms_median": statistics.median(cpu),
        "cpu_ms_max": max(cpu),
        "rss_kb_mean": statistics.mean(r for r in snap["program_rss"] if r is not None),
        "pss_kb_mean": statistics.mean(p for p in snap["program_pss"] if p is not None),
        "programs_seen": len(snap["program_pss"]),
        "sshd_pss_kb_per_session": sum(p or 0 for p in snap["sshd_pss"]) / n,
        "sshd_cpu_ms_per_session": sum(snap["sshd_cpu"]) / n,
        "shell_pss_kb_per_session": sum(p or 0 for p in snap["shell_pss"]) / n,
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bf", default=os.path.join(SOURCE, "build", "bf-appl"))
    ap.add_argument("--sessions", type=int, default=200)
    ap.add_argument("--only", choices=["bf-appl", "dialog"])
    ap.add_argument("--json")
    args = ap.parse_args()
    bf = os.path.abspath(args.bf)
    py = sys.executable
    measure = os.path.join(HERE, "ssh_measure.py")
    tmp = tempfile.mkdtemp(prefix="bf-ssh-bench-")
    figures = {}
    try:
        if args.only in (None, "bf-appl"):
            def bf_session(folder, measured):
                shim = os.path.join(folder, "bf-appl-measured")
                with open(shim, "w") as f:
                    f.write("#!/bin/sh\nexec %s %s %s %s\n" % tuple(
                        shlex.quote(a) for a in (py, measure, measured, bf)))
                os.chmod(shim, 0o755)
                return "BF_APPL=%s BF_APPL_SESSIONS=%s %s" % (
                    shlex.quote(shim), shlex.quote(os.path.join(folder, "sessions")),
                    shlex.quote(ps.WRAPPER))
            figures["bf-appl"] = run("bf-appl", bf_session,
                                     keys_from(os.path.join(HERE, "fill-form.keys"),
                                               "Press Esc again to save"),
                                     ps.FORM_TITLE, args.sessions, tmp)
        if args.only in (None, "dialog") and shutil.which("dialog"):
            argv = dialog_argv()

            def dialog_session(folder, measured):
                return " ".join(shlex.quote(a) for a in [py, measure, measured] + argv)
            figures["dialog"] = run("dialog", dialog_session,
                                    keys_from(os.path.join(HERE, "fill-form.dialog.keys"), ""),
                                    "Fill in the form", args.sessions, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d concurrent ssh sessions, each the whole fill; per session:" % args.sessions)
    # sshd ms: its session processes' CPU up to the last key, in clock ticks.
    print("%-8s %9s %9s %9s %10s %9s %10s %10s %9s" % (
        "program", "CPU ms", "median", "max", "PSS kB", "RSS kB", "sshd kB", "sshd ms",
        "shell kB"))
    for name, f in figures.items():
        print("%-8s %9.1f %9.1f %9.1f %10.0f %9.0f %10.0f %10.1f %9.0f" % (
            name, f["cpu_ms_mean"], f["cpu_ms_median"], f["cpu_ms_max"], f["pss_kb_mean"],
            f["rss_kb_mean"], f["sshd_pss_kb_per_session"], f["sshd_cpu_ms_per_session"],
            f["shell_pss_kb_per_session"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)


main()
