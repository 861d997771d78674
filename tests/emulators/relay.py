#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""relay.py LOG STATUS CMD...: runs CMD in a pty of its own between this
terminal and it, passing every byte both ways unchanged (the terminal's
answers too) and the window size at start and at each SIGWINCH, and
appends what CMD writes to LOG as it comes, so that a test can wait for
what the program has shown in an emulator that keeps no log.  CMD's exit
status (128 + N for a signal) goes to STATUS, written whole by a rename."""
import errno
import fcntl
import os
import select
import signal
import sys
import termios
import tty


def copy_size(src, dst):
    try:
        size = fcntl.ioctl(src, termios.TIOCGWINSZ, b"\0" * 8)
        fcntl.ioctl(dst, termios.TIOCSWINSZ, size)
    except OSError:
        pass


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def main():
    log_path, status_path, cmd = sys.argv[1], sys.argv[2], sys.argv[3:]
    tty_in, tty_out = sys.stdin.fileno(), sys.stdout.fileno()
    master, slave = os.openpty()
    copy_size(tty_in, slave)  # before the program can ask for it
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(slave)
        os.execvp(cmd[0], cmd)
    os.close(slave)
    # A wake-up pipe: the handler only writes to it, the loop copies the size.
    wake_r, wake_w = os.pipe()
    os.set_blocking(wake_w, False)
    signal.set_wakeup_fd(wake_w)
    signal.signal(signal.SIGWINCH, lambda *_: None)
    saved = termios.tcgetattr(tty_in)
    tty.setraw(tty_in)
    log = open(log_path, "ab", buffering=0)
    try:
        while True:
            try:
                ready, _, _ = select.select([tty_in, master, wake_r], [], [])
            except InterruptedError:
                continue
            if wake_r in ready:
                os.read(wake_r, 512)
                copy_size(tty_in, master)
            if tty_in in ready:
                data = os.read(tty_in, 4096)
                if data:
                    write_all(master, data)
            if master in ready:
                try:
                    data = os.read(master, 65536)
                except OSError as e:  # EIO: the program and all on its pty are gone
                    if e.errno != errno.EIO:
                        raise
                    data = b""
                if not data:
                    break
                write_all(tty_out, data)
                log.write(data)
    finally:
        termios.tcsetattr(tty_in, termios.TCSADRAIN, saved)
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    with open(status_path + ".tmp", "w") as f:
        f.write("%d\n" % (code if code >= 0 else 128 - code))
    os.rename(status_path + ".tmp", status_path)


main()
