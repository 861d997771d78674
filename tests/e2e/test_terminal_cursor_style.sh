#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The user's cursor style given back: the program asks for it (DECRQSS for
# DECSCUSR) with the keyboard-protocol and device-attributes queries, and
# at the end, normal or by a signal, gives back exactly the style the
# terminal reported; without a report, terminfo's Se; with neither (as
# rxvt-unicode), it never changes the style at all.  The program runs in a
# pty of its own here, a stand-in terminal answering the queries as told.
set -euo pipefail
BUILD_DIR=${BF_BUILD_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/build}
BIN="$(cd "$BUILD_DIR" && pwd)/bf-appl"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

python3 - "$BIN" "$WORK" <<'PY'
import os, pty, re, select, signal, struct, sys, time, fcntl, termios

BIN, WORK = sys.argv[1], sys.argv[2]
QUERY = b"\x1bP$q q\x1b\\"
STYLE = re.compile(rb"\x1b\[(\d*) q")

def run(term, answer, end):
    """Runs the form; answers the queries with `answer`; ends it by `end`
    ('save': the required fields and Esc Esc, or 'signal'); returns the
    DECSCUSR parameters it sent before the answer and after it, and its
    exit status."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(WORK)
        os.environ["TERM"] = term
        os.execv(BIN, [BIN])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 26, 80, 0, 0))
    out = bytearray()

    def wait_for(pred, what, limit=10.0):
        deadline = time.monotonic() + limit
        while not pred():
            left = deadline - time.monotonic()
            if left <= 0:
                sys.exit(f"FAIL: {term}: never {what}; output ends {bytes(out[-200:])!r}")
            r, _, _ = select.select([fd], [], [], left)
            if r:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    return False
                out.extend(data)
        return True

    wait_for(lambda: b"\x1b[c" in out, "asked for the device attributes")
    if QUERY not in out[: out.index(b"\x1b[c")]:
        sys.exit(f"FAIL: {term}: the cursor style not asked for before the device attributes")
    wait_for(lambda: b"brackenfly artists application" in out, "drew the form")
    before = len(out)
    os.write(fd, answer)
    if end == "save":
        for keys in (b"Zo\t", b"BF\t", b"\t" * 7, b"painter", b"\x1b", b"\x1b"):
            os.write(fd, keys)
            time.sleep(0.05)  # paces the typing only; every result is waited for
    else:
        os.write(fd, b"\x1b[2~")  # Insert: overtype, another cursor
        # The frame after the answer: its cursor sent (or, untouched, the
        # status line's "Overtype").
        wait_for(lambda: b"Overtype" in out[before:], "showed Overtype")
        os.kill(pid, signal.SIGTERM)
    wait_for(lambda: False, "ended")  # until the pty closes
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    styles = lambda b: [m.group(1).decode() for m in STYLE.finditer(bytes(b))]
    return styles(out[:before]), styles(out[before:]), os.waitstatus_to_exitcode(status)

DA = b"\x1b[?62;22c"
cases = [
    # term, answer, end, the style given back at the end (None: no style
    # ever sent)
    ("xterm-256color", b"\x1bP1$r4 q\x1b\\" + DA, "signal", "4"),
    ("xterm-256color", b"\x1bP1$r6 q\x1b\\" + DA, "save", "6"),
    ("xterm-256color", b"\x1bP0$r\x1b\\" + DA, "signal", "2"),  # refused: Se
    ("xterm-256color", DA, "save", "2"),                          # no report: Se
    ("rxvt-unicode-256color", DA, "signal", None),                # neither: untouched
    ("rxvt-unicode-256color", DA, "save", None),
    ("rxvt-unicode-256color", b"\x1bP1$r0 q\x1b\\" + DA, "signal", "0"),
]
for term, answer, end, want in cases:
    for f in os.listdir(WORK):
        os.unlink(os.path.join(WORK, f))
    early, late, code = run(term, answer, end)
    what = f"{term}, answer {answer!r}, {end}"
    if early:
        sys.exit(f"FAIL: {what}: cursor styles {early} sent before the answer")
    if want is None and late:
        sys.exit(f"FAIL: {what}: cursor styles {late} sent, want none")
    if want is not None and (len(late) < 2 or late[-1] != want):
        sys.exit(f"FAIL: {what}: cursor styles {late}, want the form's, then {want} at the end")
    if end == "save" and (code != 0 or not os.path.exists(os.path.join(WORK, "bf-appl.app"))):
        sys.exit(f"FAIL: {what}: Esc, Esc did not save and end (status {code})")
print("ok")
PY
