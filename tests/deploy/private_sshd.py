# SPDX-License-Identifier: MIT
"""A private sshd on 127.0.0.1 for tests and benchmarks of the ssh
deployment, and applicants driving the form through it.

PrivateSshd(folder, force_command) writes a host key, a client key and a
config made of deploy/ssh/bf-appl.conf (its Match names the current user,
its ForceCommand is the one given) after the lines a private server needs
(its own port, keys, PID file; no PAM), starts Debian's sshd in the
foreground on a free high port and ends it by its PID.  The system's sshd
and its files are never used.  As root, sshd needs its privilege-separation
folder /run/sshd, made (empty) when missing, as the package's service does.

Applicant(server, n) logs in with `ssh -tt` from a pty of 80x25 and fills
Alias, Abbreviation and Join as with values of its own, then Esc Esc;
expected_file(n) is the file that saves.  Every wait is for what the form
shows, with a deadline that only fails."""
import os
import pwd
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "../.."))
sys.path.insert(0, os.path.join(SOURCE, "tests", "emulators"))
from vterm_screen import Screen  # noqa: E402

SNIPPET = os.path.join(SOURCE, "deploy", "ssh", "bf-appl.conf")
WRAPPER = os.path.join(SOURCE, "deploy", "ssh", "bf-appl-session")
SSHD = "/usr/sbin/sshd"
BLANK_PAGE = os.path.join(SOURCE, "tests", "app", "fixtures", "blank-page.expected")
# The file's byte offset of each field filled (as tests/e2e/form_lib.sh).
OFFSETS = {"Alias": 145, "Abbreviation": 216, "Age": 368, "JoinAs": 722}
COLS, ROWS = 80, 25


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PrivateSshd:
    def __init__(self, folder, force_command):
        self.folder = folder
        self.user = pwd.getpwuid(os.getuid()).pw_name
        self.port = free_port()
        self.key = os.path.join(folder, "client_key")
        host_key = os.path.join(folder, "host_key")
        for path in (host_key, self.key):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", path],
                           check=True)
        with open(self.key + ".pub") as f, open(os.path.join(folder, "authorized_keys"), "w") as a:
            a.write(f.read())
        snippet = open(SNIPPET).read()
        snippet = snippet.replace("Match User applicant", "Match User " + self.user)
        snippet = "\n".join("    ForceCommand " + force_command
                            if line.strip().startswith("ForceCommand ") else line
                            for line in snippet.split("\n"))
        self.config = os.path.join(folder, "sshd_config")
        with open(self.config, "w") as f:
            f.write("Port %d\nListenAddress 127.0.0.1\nHostKey %s\nPidFile %s\n"
                    "AuthorizedKeysFile %s\nStrictModes no\nUsePAM no\nLogLevel ERROR\n\n" % (self.port, host_key, os.path.join(folder, "sshd.pid"),
                                           os.path.join(folder, "authorized_keys")))
            f.write(snippet)
        if os.getuid() == 0 and not os.path.isdir("/run/sshd"):
            os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        check = subprocess.run([SSHD, "-t", "-f", self.config], capture_output=True, text=True)
        if check.returncode != 0:
            raise Failure("sshd -t refuses the configuration: " + check.stderr)
        self.log = open(os.path.join(folder, "sshd.log"), "wb")
        self.proc = subprocess.Popen([SSHD, "-D", "-e", "-f", self.config],
                                     stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 20
        while True:
            if self.proc.poll() is not None:
                raise Failure("sshd ended at start: " + self.errors())
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise Failure("sshd does not listen on port %d" % self.port)
                time.sleep(0.02)

    def errors(self):
        self.log.flush()
        return open(self.log.name, errors="replace").read()[-2000:]

    def ssh(self, *options, command=()):
        """The client command line, with none of the user's or system's ssh
        settings; COMMAND is what the client asks the server to run."""
        return ["ssh", "-F", "/dev/null", "-i", self.key, "-p", str(self.port),
                "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
                "-o", "BatchMode=yes", "-o", "LogLevel=ERROR"] + list(options) + \
               ["%s@127.0.0.1" % self.user] + list(command)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


def values(n):
    return {"Alias": "Applicant %03d" % n, "Abbreviation": "%03d" % n, "JoinAs": "painter"}


def saved_values(n):
    """What the file holds: a number field passed with Tab holds 0."""
    return dict(values(n), Age="0")


def expected_file(n):
    data = bytearray(open(BLANK_PAGE, "rb").read())
    for field, value in saved_values(n).items():
        data[OFFSETS[field]:OFFSETS[field] + len(value)] = value.encode("cp437")
    return bytes(data)


def form_keys(n):
    """Applicant n's keys for bf-appl: Alias, Abbreviation, Join as, Esc Esc."""
    v = values(n)
    return ([c.encode() for c in v["Alias"]] + [b"\t"] + [c.encode() for c in v["Abbreviation"]]
            + [b"\t"] * 7 + [c.encode() for c in v["JoinAs"]]
            + [b"\t"]  # Esc keeps a field only once it is left
            + [b"\x1b", (UNTIL, "Press Esc again to save"), b"\x1b"])


UNTIL = "until"
FORM_TITLE = "brackenfly artists application"


class Applicant:
    """One session through `ssh -tt`, stepped by the caller so that many run
    at once from one thread.  Once the screen shows `start`, the keys go one
    at a time, each once the program has answered the one before (its
    output grew), as typed; (UNTIL, text) waits for the text instead."""

    def __init__(self, server, n, keys=None, start=FORM_TITLE, limit=60.0, command=()):
        import fcntl
        import struct
        import termios
        self.n = n
        self.keys = list(keys if keys is not None else form_keys(n))
        self.start = start
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = dict(os.environ, TERM="xterm-256color")
        self.proc = subprocess.Popen(server.ssh("-tt", command=command), stdin=slave, stdout=slave, stderr=slave,
                                     env=env, start_new_session=True)
        os.close(slave)
        os.set_blocking(self.master, False)
        self.screen = Screen(COLS, ROWS)
        self.out = bytearray()
        self.started = False
        self.answered = 0
        self.deadline = time.monotonic() + limit
        self.status = None

    def _send(self, data):
        os.write(self.master, data)

    def read(self):
        """Takes what came; False at the end of the session's output."""
        try:
            data = os.read(self.master, 65536)
        except BlockingIOError:
            return True
        except OSError:  # EIO: ssh has ended and closed the pty
            data = b""
        if not data:
            return False
        if b"\x1b[c" in data:  # the device attributes, answered as a vt220 would
            self._send(b"\x1b[?62;22c")
        self.out.extend(data)
        self.screen.feed(data)
        return True

    def at_last_key(self):
        return self.started and len(self.keys) == 1 and len(self.out) >= self.answered

    def step(self, hold_last=False):
        """Sends the next key when it is due (not the last one while hold_last)."""
        if time.monotonic() > self.deadline:
            raise Failure("applicant %d: stuck with %d keys to go; screen:\n%s" % (
                self.n, len(self.keys), self.screen.text()))
        if not self.started:
            if self.start not in self.screen.text():
                return
            self.started = True
            self.answered = len(self.out)
        if not self.keys or len(self.out) < self.answered:
            return
        key = self.keys[0]
        if isinstance(key, tuple):
            if key[1] in self.screen.text():
                self.keys.pop(0)
            return
        if hold_last and len(self.keys) == 1:
            return
        self._send(self.keys.pop(0))
        self.answered = len(self.out) + 1

    def finish(self):
        os.close(self.master)
        self.status = self.proc.wait(30)


def run_applicants(server, numbers, keys=None, start=FORM_TITLE, limit=120.0, before_last=None):
    """Runs an Applicant for each number at once until every one has ended;
    returns them.  before_last(applicants), when given, is called once every
    session is alive and has only its last key to go, before any sends it."""
    import selectors
    sel = selectors.DefaultSelector()
    applicants = [Applicant(server, n, keys, start, limit) for n in numbers]
    for a in applicants:
        sel.register(a.master, selectors.EVENT_READ, a)
    hold = before_last is not None
    live = set(applicants)
    try:
        while live:
            for key, _ in sel.select(timeout=0.05):
                a = key.data
                if not a.read():
                    sel.unregister(a.master)
                    a.finish()
                    live.discard(a)
            if hold and len(live) == len(applicants) and all(a.at_last_key() for a in live):
                before_last(applicants)
                hold = False
            for a in live:
                a.step(hold)
    finally:
        for a in live:
            a.proc.kill()
    return applicants
