# SPDX-License-Identifier: MIT
"""A program in a pseudo-terminal of its own, for end-to-end tests that
need what tmux hides: the raw bytes the program writes (each BEL), and a
terminal that stops reading (a frozen link).  The reader runs in a thread
and can be held, so the program's output fills the pty and its writes
block.  Every wait has a deadline that only fails."""
import fcntl
import os
import struct
import subprocess
import termios
import threading
import time


class Failure(Exception):
    pass


class Pty:
    def __init__(self, argv, cwd, rows=25, cols=80, env=None, reading=True, pass_fds=()):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        e = dict(os.environ if env is None else env)
        e.setdefault("TERM", "xterm-256color")
        e.setdefault("LANG", "C.UTF-8")

        def controlling_tty():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(argv, cwd=cwd, env=e, stdin=slave, stdout=slave,
                                     stderr=slave, start_new_session=True,
                                     preexec_fn=controlling_tty, pass_fds=pass_fds)
        os.close(slave)
        self.master = master
        self.out = bytearray()
        self.lock = threading.Condition()
        self.reading = threading.Event()
        if reading:
            self.reading.set()
        self.closed = False
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            self.reading.wait()
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            with self.lock:
                if not data:
                    self.closed = True
                    self.lock.notify_all()
                    return
                self.out += data
                self.lock.notify_all()

    def hold_reading(self):
        """The terminal stops reading (after the read in progress, if any)."""
        self.reading.clear()

    def resume_reading(self):
        self.reading.set()

    def write(self, data):
        os.write(self.master, data)

    def resize(self, rows, cols):
        """A new window size; the kernel sends the program SIGWINCH."""
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def unread(self):
        """Bytes written by the program that the terminal has not read."""
        buf = fcntl.ioctl(self.master, termios.FIONREAD, b"\0\0\0\0")
        return struct.unpack("i", buf)[0]

    def wait_for(self, text, timeout=10, start=0):
        deadline = time.monotonic() + timeout
        with self.lock:
            while self.out.find(text, start) < 0:
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    raise Failure("no %r in the output" % text)
                self.lock.wait(left)
            return self.out.find(text, start)

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %s s" % timeout)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        # The reader ends at the pty's end (EIO once the program has gone)
        # before the master closes: a read after the close could take the
        # bytes of another pty that got the same descriptor.
        self.resume_reading()
        self.thread.join(5)
        try:
            os.close(self.master)
        except OSError:
            pass
