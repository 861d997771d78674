#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A terminal that stops reading (a frozen link, a stopped tmux client) lets
# the form's output fill the pty until the program blocks in write.  A
# SIGTERM, SIGHUP or SIGINT then still ends it at once, by that signal, with
# the terminal's settings given back: giving back the screen may not wait
# for a reader that never comes.  Both programs, each signal.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
mkdir -p "$E2E_TMP/work"

BF_SOURCE_DIR=$SOURCE_DIR python3 - "$(cd "$BUILD_DIR" && pwd)" "$E2E_TMP/work" \
  "$SOURCE_DIR/examples/forms/new-user.toml" <<'PY' || fail "see above"
import os, signal, sys, termios, time
sys.path.insert(0, os.path.join(os.environ["BF_SOURCE_DIR"], "tests", "e2e"))
from pty_lib import Pty, Failure
build, work, description = sys.argv[1:4]
# The write system call's number, as /proc/PID/syscall shows it for a
# process asleep in a system call.
WRITE = {"x86_64": 1, "aarch64": 64, "riscv64": 64, "i686": 4, "armv7l": 4}.get(os.uname().machine)
if WRITE is None:
    print("skipped: no write system call number for %s" % os.uname().machine)
    sys.exit(0)

def in_write(pid):
    try:
        return int(open("/proc/%d/syscall" % pid).read().split()[0]) == WRITE
    except (OSError, ValueError, IndexError):
        return False

programs = [("bf-appl", [build + "/bf-appl"], b"brackenfly"),
            ("entry-form", [build + "/entry-form", description], b"F10: done")]
for name, argv, ready in programs:
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        what = "%s, %s" % (name, sig.name)
        p = Pty(argv, cwd=work)
        try:
            p.wait_for(ready, 30)
            p.hold_reading()
            # Each new size redraws the whole screen; the terminal reads
            # none of it, so the pty fills and the program's write blocks.
            deadline = time.monotonic() + 30
            n = 0
            while not in_write(p.proc.pid):
                if time.monotonic() > deadline or p.proc.poll() is not None:
                    raise Failure("%s: the program never blocked in write" % what)
                n += 1
                p.resize(25 + n % 2 * 20, 80 + n % 2 * 60)
                time.sleep(0.005)
            t0 = time.monotonic()
            os.kill(p.proc.pid, sig)
            status = p.wait_exit(5)
            took = time.monotonic() - t0
            print("%s: ended %.0f ms after the signal, %d resizes unread" % (what, took * 1000, n))
            if status != -sig:
                raise Failure("%s: ended with %d, not by the signal" % (what, status))
            # The settings are the terminal's own again (the pty's master
            # reads its slave's): the restore did not wait for the bytes.
            lflag = termios.tcgetattr(p.master)[3]
            for flag in ("ICANON", "ECHO", "ISIG"):
                if not lflag & getattr(termios, flag):
                    raise Failure("%s: %s not given back" % (what, flag))
        except Failure as e:
            sys.exit(str(e))
        finally:
            p.stop()
PY
echo "ok"
