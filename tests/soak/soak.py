# SPDX-License-Identifier: MIT
"""The soak: bf-appl and then entry-form, each in a pty of its own, take
random keys, bracketed pastes and window resizes for BF_SOAK_SECONDS in
all (default 60, half each), and now and then the terminal stops reading
for a while, so the program's output fills the pty and its writes block,
while resizes go on and a few keys wait in the input.  Run against the
sanitizer build, where a memory fault, a leak or undefined behaviour ends
the program with a report.

Whatever the storm did, the program must still be running at its end and
then obey: every field is cleared and given a known value, and the save
(Esc Esc; entry-form's F10) must be exactly those values, with status 0.
Each run's storm starts from the same seed (BF_SOAK_SEED, default 29;
how far it gets depends on the machine's speed); what is checked does not
depend on its timing.  Usage: soak.py BUILD_DIR SOURCE_DIR."""
import os
import random
import sys
import tempfile
import time

build, source = (os.path.abspath(a) for a in sys.argv[1:3])
sys.path.insert(0, os.path.join(source, "tests", "e2e"))
from pty_lib import Pty, Failure  # noqa: E402

SECONDS = float(os.environ.get("BF_SOAK_SECONDS", "60"))
SEED = int(os.environ.get("BF_SOAK_SEED", "29"))

# Bytes that may end the programs legitimately stay out of the storm:
# Esc (cancel, or half of Esc Esc; Esc comes only at the start of the
# sequences below), Ctrl-C, LF (Ctrl-Enter, done) and Ctrl-K (Ctrl-K D,
# Ctrl-K Q), and for entry-form, whose keys are readline's, CR (Enter on
# the last field is done).  F10 (done) is not among the sequences.
ENDING = {0x1b, 0x03, 0x0a, 0x0b}
ENDING_ENTRY_FORM = ENDING | {0x0d}
SEQUENCES = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[H", b"\x1b[F",
             b"\x1b[1;5C", b"\x1b[1;5D", b"\x1b[1;2A", b"\x1b[5~", b"\x1b[6~",
             b"\x1b[2~", b"\x1b[3~", b"\x1b[5;5~", b"\x1b[6;5~", b"\x1bOP",
             b"\x1bOQ", b"\x1b[15~", b"\x1b[24~", b"\x1b[Z", b"\x1bOH", b"\x1bOF"]
CTRL_PGUP, TAB = b"\x1b[5;5~", b"\t"
CLEAR_WORDSTAR = b"\x19"  # Ctrl-Y
CLEAR_READLINE = b"\x01\x0b"  # Ctrl-A, Ctrl-K: to the start, delete to the end
# The write system call's number, as /proc/PID/syscall shows it for a
# process asleep in one: to count the stalls that blocked the program.
WRITE = {"x86_64": 1, "aarch64": 64, "riscv64": 64}.get(os.uname().machine)


def in_write(pid):
    try:
        return int(open("/proc/%d/syscall" % pid).read().split()[0]) == WRITE
    except (OSError, ValueError, IndexError):
        return False


def chunk(rng, ending, size=48):
    """About `size` bytes of keys, whole sequences and pastes, none of the
    bytes in `ending`."""
    out = bytearray()
    while len(out) < size:
        r = rng.random()
        if r < 0.12:
            out += rng.choice(SEQUENCES)
        elif r < 0.14:
            out += b"\x1b" + bytes([rng.choice(b"abcdefghijklmnopqrstuvwxyz")])
        elif r < 0.16:
            text = bytes(b for b in rng.randbytes(rng.randrange(1, 200)) if b not in ending)
            out += b"\x1b[200~" + text + b"\x1b[201~"
        else:
            b = rng.randrange(256)
            if b not in ending:
                out.append(b)
    return bytes(out)


def storm(p, rng, ending, seconds, what):
    """Keys, pastes, resizes and stalls for `seconds`; fails if the program
    ends meanwhile."""
    end = time.monotonic() + seconds
    stalls = blocked = resizes = sent = 0
    while time.monotonic() < end:
        if p.proc.poll() is not None:
            raise Failure("%s ended during the storm (status %d) after %d bytes"
                          % (what, p.proc.returncode, sent))
        r = rng.random()
        if r < 0.015:
            # The terminal stops reading; resizes (each a whole new screen)
            # and a few keys (well within the input buffer, which a blocked
            # program does not empty) go on until the program blocks in
            # write, and a moment longer.
            stalls += 1
            p.hold_reading()
            more = None
            for _ in range(150):
                if rng.random() < 0.7:
                    p.resize(rng.randrange(10, 70), rng.randrange(30, 220))
                    resizes += 1
                else:
                    data = chunk(rng, ending, 16)
                    p.write(data)
                    sent += len(data)
                time.sleep(0.02)  # paces the storm; nothing checked depends on it
                if more is None and in_write(p.proc.pid):
                    blocked += 1
                    more = rng.randrange(1, 10)
                if more is not None:
                    more -= 1
                    if more < 0:
                        break
            p.resume_reading()
        elif r < 0.10:
            p.resize(rng.randrange(10, 70), rng.randrange(30, 220))
            resizes += 1
        else:
            data = chunk(rng, ending)
            p.write(data)
            sent += len(data)
        time.sleep(0.01)  # paces the storm; nothing checked depends on it
    p.resize(25, 80)
    print("%s: %d bytes of keys, %d resizes, %d stalls (%d with the program blocked in write)"
          % (what, sent, resizes, stalls, blocked))


def fill(values, clear):
    """A paste the storm left cut (its end mark read too late) ends with an
    end mark, else the keys below would count as its rest; whatever key
    it left pending (Ctrl-P or Ctrl-V, Ctrl-Q, F1's list) takes an x.  Then to the
    first field from whichever field the storm left, even one that cannot
    be left as it is: a "y" satisfies a required field and a Y/N picture
    (and the login pattern); a field whose pattern refuses it gives way
    once blank, which passes any pattern.  Then every field, cleared (by
    the keys `clear`) and typed."""
    keys = b"\x1b[201~x" + clear + b"y" + CTRL_PGUP + clear + CTRL_PGUP
    for v in values:
        keys += clear + v.encode() + TAB
    return keys


def finish(p, what, keys, timeout=60):
    p.write(keys)
    status = p.wait_exit(timeout)
    if b"Sanitizer" in p.out:
        at = p.out.find(b"Sanitizer")
        raise Failure("%s: a sanitizer report: %r" % (what, bytes(p.out[at - 20:at + 400])))
    if status != 0:
        raise Failure("%s: exit status %d" % (what, status))


def soak_form(rng, seconds, work):
    # Each shorter than its field, which a full field would leave for the next.
    values = ["Soak", "SK", "Sam Soak", "4", "Ohio", "Dayton", "1 Main St", "s@x.org",
              "member", "none", "7", "9", "Turner", "oils"]
    p = Pty([build + "/bf-appl"], cwd=work)
    try:
        p.wait_for(b"brackenfly", 30)
        storm(p, rng, ENDING, seconds, "bf-appl")
        finish(p, "bf-appl", fill(values, CLEAR_WORDSTAR) + b"\x1b\x1b")
    finally:
        p.stop()
    # Each value at the start of its slot on the blank page.
    offsets = [145, 216, 292, 368, 444, 523, 602, 678, 722, 803, 881, 981, 1049, 1111]
    want = bytearray(open(os.path.join(source, "tests/app/fixtures/blank-page.expected"), "rb").read())
    for off, v in zip(offsets, values):
        want[off:off + len(v)] = v.encode("cp437")
    got = open(os.path.join(work, "bf-appl.app"), "rb").read()
    if got != bytes(want):
        raise Failure("bf-appl: the saved page differs from the values typed:\n%r" % got)


def soak_entry_form(rng, seconds, work):
    values = ["soak", "Sam Soak", "s@x.org", "secret", "/bin/sh", "Y"]
    out_path = os.path.join(work, "values")
    out = os.open(out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    p = Pty([build + "/entry-form", "--output-fd=%d" % out,
             os.path.join(source, "examples/forms/new-user.toml")], cwd=work, pass_fds=(out,))
    os.close(out)
    try:
        p.wait_for(b"F10", 30)
        storm(p, rng, ENDING_ENTRY_FORM, seconds, "entry-form")
        finish(p, "entry-form", fill(values, CLEAR_READLINE) + b"\x1b[21~")
    finally:
        p.stop()
    got = open(out_path, encoding="utf-8").read()
    if got != "".join(v + "\n" for v in values):
        raise Failure("entry-form: the values written differ from those typed:\n%r" % got)


def main():
    print("soak for %.0f s, seed %d" % (SECONDS, SEED))
    with tempfile.TemporaryDirectory() as work:
        try:
            soak_form(random.Random(SEED), SECONDS / 2, work)
            soak_entry_form(random.Random(SEED + 1), SECONDS / 2, work)
        except Failure as e:
            sys.exit("FAIL: %s" % e)
    print("ok")


main()
