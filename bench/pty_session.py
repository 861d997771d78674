# SPDX-License-Identifier: MIT
"""A program in a pseudo-terminal of its own, for the benches that drive
bf-appl by bytes rather than by keys (bench/resize_storm.py,
bench/paste_bench.py): its output read as it comes, quiet detected, its
CPU time read from /proc (to the microsecond), the window resized as a
terminal would."""
import fcntl, os, select, struct, subprocess, tempfile, termios, time


class Session:
    def __init__(self, argv, rows=25, cols=80, term="xterm-256color"):
        self.master, slave = os.openpty()
        self.set_size(rows, cols)
        self.cwd = tempfile.mkdtemp(prefix="bf-bench-")
        env = dict(os.environ, TERM=term, LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=self.cwd,
                                     env=env, start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.data = bytearray()
        self.last = time.monotonic()

    def set_size(self, rows, cols):
        # The kernel tells the terminal's foreground process group (SIGWINCH).
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def cpu_ms(self):
        # The scheduler's run time is counted in nanoseconds; the clock
        # ticks of /proc/PID/stat (10 ms) are the fallback where it is not
        # kept.  The program has one thread.
        try:
            with open("/proc/%d/schedstat" % self.proc.pid) as fh:
                return int(fh.read().split()[0]) / 1e6
        except (OSError, ValueError, IndexError):
            pass
        with open("/proc/%d/stat" % self.proc.pid) as fh:
            f = fh.read().rsplit(")", 1)[1].split()
        return (int(f[11]) + int(f[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")

    def pump(self, timeout):
        """Reads what the program wrote within `timeout` seconds."""
        r, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not r:
            return False
        try:
            b = os.read(self.master, 65536)
        except OSError:
            return False
        self.data += b
        self.last = time.monotonic()
        return bool(b)

    def write(self, data):
        """Writes all of `data`, reading the program's output meanwhile so
        that neither side blocks."""
        view = memoryview(data)
        while view:
            _, w, _ = select.select([], [self.master], [], 0.01)
            if w:
                n = os.write(self.master, view[:4096])
                view = view[n:]
            self.pump(0)

    def quiet(self, ms, deadline_s):
        """Reads until `ms` of silence; False if the deadline came first."""
        end = time.monotonic() + deadline_s
        while time.monotonic() < end:
            self.pump(0.01)
            if time.monotonic() - self.last >= ms / 1000.0:
                return True
        return False

    def close(self):
        """Esc, then Esc again (save and quit); the exit status, or None."""
        for _ in range(2):
            self.write(b"\x1b")
            self.quiet(200, 5)
        try:
            return self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return None
