#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The form served over ssh as deploy/ssh/ sets it up, on a private sshd
(tests/deploy/private_sshd.py): 50 applicants at once, each logged in with
its key through `ssh -tt`, fill and save an application; each session has
a folder of its own holding exactly the file its keys make, private to
the account, beside a note of where the login came from.  A client asking
for a shell gets the form; a hang-up before saving leaves no folder; a login without a terminal gets the reason, a
login without the key is refused.  Exit 77 (a skip) where sshd or ssh is
not installed."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import private_sshd as ps  # noqa: E402

BUILD = os.path.abspath(os.environ.get("BF_BUILD_DIR", os.path.join(ps.SOURCE, "build")))
SESSIONS = 50


def fail(msg, server=None):
    print("FAIL: " + msg, file=sys.stderr)
    if server:
        print("--- sshd:\n" + server.errors(), file=sys.stderr)
    sys.exit(1)


def wait_until(what, cond, limit=30.0):
    deadline = time.monotonic() + limit
    while not cond():
        if time.monotonic() > deadline:
            fail("waited %.0f s for %s" % (limit, what))
        time.sleep(0.05)


def folders(root):
    return sorted(os.listdir(root)) if os.path.isdir(root) else []


def main():
    for tool in (ps.SSHD, shutil.which("ssh"), shutil.which("ssh-keygen")):
        if not tool or not os.access(tool, os.X_OK):
            print("SKIP: openssh-server or openssh-client is not installed (scripts/deps.sh test)")
            sys.exit(77)
    program = os.path.join(BUILD, "bf-appl")
    if not os.access(program, os.X_OK):
        fail("no program at " + program)
    tmp = tempfile.mkdtemp(prefix="bf-ssh-")
    sessions = os.path.join(tmp, "sessions")
    server = None
    try:
        server = ps.PrivateSshd(tmp, "BF_APPL=%s BF_APPL_SESSIONS=%s %s" % (
            program, sessions, ps.WRAPPER))

        # Without a terminal: the reason, and nothing made.
        got = subprocess.run(server.ssh("-T"), stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=60)
        if got.returncode != 1 or "needs a terminal" not in got.stderr:
            fail("ssh -T: status %d, %r" % (got.returncode, got.stderr), server)
        # Keys only: a client offering no key is refused before any command runs.
        got = subprocess.run(server.ssh("-T", "-o", "PubkeyAuthentication=no"),
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        if got.returncode != 255 or "Permission denied" not in got.stderr:
            fail("a login without the key: status %d, %r" % (got.returncode, got.stderr), server)
        if folders(sessions):
            fail("folders left by logins that ran no form: %s" % folders(sessions))

        # A client asking for a shell gets the form all the same; a hang-up
        # there ends the program, and the empty folder goes.
        hung = ps.Applicant(server, 0, command=["/bin/sh", "-i"])
        while "brackenfly artists application" not in hung.screen.text():
            if time.monotonic() > hung.deadline:
                fail("the form never showed:\n" + hung.screen.text(), server)
            time.sleep(0.02)
            hung.read()
        wait_until("the session's folder", lambda: len(folders(sessions)) == 1)
        hung.proc.send_signal(signal.SIGHUP)
        hung.proc.wait(30)
        os.close(hung.master)
        wait_until("the hung-up session's folder removed", lambda: not folders(sessions))

        try:
            applicants = ps.run_applicants(server, range(1, SESSIONS + 1))
        except ps.Failure as e:
            fail(str(e), server)
        bad = [a.n for a in applicants if a.status != 0]
        if bad:
            fail("sessions %s ended with a status other than 0" % bad, server)
        made = folders(sessions)
        if len(made) != SESSIONS:
            fail("%d session folders, not %d" % (len(made), SESSIONS))
        wanted = {ps.expected_file(n): n for n in range(1, SESSIONS + 1)}
        for name in made:
            folder = os.path.join(sessions, name)
            if sorted(os.listdir(folder)) != ["bf-appl.app", "session"]:
                fail("%s holds %s" % (name, sorted(os.listdir(folder))))
            path = os.path.join(folder, "bf-appl.app")
            data = open(path, "rb").read()
            if data not in wanted:
                fail("%s/bf-appl.app is no applicant's file (or a second copy of one)" % name)
            del wanted[data]
            if os.stat(path).st_mode & 0o077 or os.stat(folder).st_mode & 0o077:
                fail("%s is open to other accounts" % name)
            note = open(os.path.join(folder, "session")).read()
            if "\nfrom 127.0.0.1\n" not in note or "publickey ssh-ed25519 " not in note:
                fail("%s/session says: %r" % (name, note))
        print("ok: %d sessions at once, each file as its keys make it" % SESSIONS)
    finally:
        if server:
            server.stop()
        if not os.environ.get("BF_SSH_KEEP"):
            shutil.rmtree(tmp, ignore_errors=True)


main()
