#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""test_emulator.py NAME: the form in a real terminal emulator (xterm,
urxvt, st, kitty, alacritty, mlterm) of its own defaults, on a private X display,
keys typed as X key events.  The same session runs first in tmux: fields
filled (an accented letter among them) with Alt-B between, F1 and a key
that closes it, PgDn to a second page filled in turn, PgUp, Esc Esc.  The emulator's saved file must be byte for byte tmux's, and what the
emulator answers about itself (cursor style, DEC private modes, keyboard
protocol) after the program must be what it answered before.

Every wait is for something the program shows or does, with a deadline
that only fails the test.  Exit 77 (a skip) where the emulator is not
installed or cannot open a window on the display, with the reason."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import bind_keysyms
from vterm_screen import Screen

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.abspath(os.environ.get("BF_BUILD_DIR", os.path.join(HERE, "../../build")))
BIN = os.path.join(BUILD, "bf-appl")
COLS, ROWS = 80, 26  # one row over the form: the status row shows the page
DEADLINE = 20.0      # seconds for any one thing the program should show
SKIP = 77


def emulator_command(name, session):
    """The command line that opens NAME at COLS x ROWS running SESSION,
    with none of the user's settings (HOME is a fresh folder)."""
    geometry = "%dx%d" % (COLS, ROWS)
    if name == "xterm":
        return ["xterm", "-geometry", geometry, "-e"] + session
    if name == "urxvt":
        return ["urxvt", "-geometry", geometry, "-e"] + session
    if name == "st":
        return ["stterm", "-g", geometry, "-e"] + session
    if name == "kitty":
        return ["kitty", "--config", "NONE", "-o", "initial_window_width=%dc" % COLS,
                "-o", "initial_window_height=%dc" % ROWS,
                "-o", "remember_window_size=no"] + session
    if name == "mlterm":  # Alt as the 8th bit, its default, unless the program asks
        return ["mlterm", "-g", geometry, "-e"] + session
    if name == "alacritty":
        return ["alacritty", "-o", "window.dimensions.columns=%d" % COLS,
                "-o", "window.dimensions.lines=%d" % ROWS, "-e"] + session
    raise SystemExit("unknown emulator " + name)


# What is typed, in xdotool's key names, and what the program shows after
# it (None: any output).  Tab goes one field on; a page is left only with
# its required fields (Alias, Abbreviation, Join as) filled.
TEXT, KEY = "text", "key"
STEPS = [
    (TEXT, "Zorro", "Zorro"),
    (KEY, "alt+b", None),                     # keeps the field and redraws, types nothing
    (KEY, "End", None),
    (KEY, "Tab", None),
    (TEXT, "ZG", "ZG"),
    (KEY, "Tab", None),
    (TEXT, "Zoé Ruiz", "Ruiz"),               # RealName
    (KEY, "Tab Tab Tab", None),
    (TEXT, "Leeds", "Leeds"),                 # City
    (KEY, "Tab Tab Tab", None),
    (TEXT, "painter", "painter"),             # Join as
    (KEY, "F1", "any key goes back to the form"),
    (KEY, "z", "Application 1 of 20"),        # closes the key table, types nothing
    (KEY, "Next", "Application 2 of 20"),   # a new page, at Join as
    (TEXT, "sculptor", "sculptor"),
    (KEY, "ctrl+Prior", None),                # to Alias
    (TEXT, "Two", "Two"),
    (KEY, "Tab", None),
    (TEXT, "T", None),
    (KEY, "Prior", "Application 1 of 20"),
    (KEY, "Escape", "Press Esc again to save the application"),
    (KEY, "Escape", None),
]
# The X keysym of each character typed that a US keyboard lacks: each is
# put on a key of its own before the emulator starts (bind_keysyms.py).
KEYSYMS = {"é": "eacute"}
TMUX_KEYS = {"alt+b": "M-b", "End": "End", "Tab": "Tab", "F1": "F1", "z": "z", "Next": "NPage", "Prior": "PPage",
             "ctrl+Prior": "C-PPage",
             "Escape": "Escape"}


def fail(msg, log=None):
    print("FAIL: " + msg, file=sys.stderr)
    if log and os.path.exists(log):
        screen = Screen(COLS, ROWS)
        screen.feed(open(log, "rb").read())
        print("--- the program's screen:\n" + screen.text(), file=sys.stderr)
    sys.exit(1)


def wait_until(what, cond, log=None, limit=DEADLINE):
    deadline = time.monotonic() + limit
    while not cond():
        if time.monotonic() > deadline:
            fail("waited %.0f s for %s" % (limit, what), log)
        time.sleep(0.02)


class Run:
    """One session's files: OUT/{before,after}.json, log, status, done; the
    program saves in OUT/save."""

    def __init__(self, root, name):
        self.out = os.path.join(root, name)
        self.save = os.path.join(self.out, "save")
        os.makedirs(self.save)
        self.log = os.path.join(self.out, "log")
        self.screen = Screen(COLS, ROWS)
        self.fed = 0  # bytes of the log the screen has seen
        self.steps = 0
        self.session = ["bash", os.path.join(HERE, "session.sh"), self.out, self.save, BIN]

    def file(self, name):
        return os.path.join(self.out, name)

    def log_size(self):
        try:
            return os.path.getsize(self.log)
        except OSError:
            return 0

    def shows(self, text):
        """Whether the program's screen, as far as it has written it, shows TEXT."""
        try:
            with open(self.log, "rb") as f:
                f.seek(self.fed)
                data = f.read()
        except OSError:
            return False
        self.screen.feed(data)
        self.fed += len(data)
        return text in self.screen.text()

    def drive(self, send_text, send_keys):
        """Types STEPS with the two senders, waiting after each."""
        wait_until("the form", lambda: self.shows("Application 1 of 20"), self.log)
        for kind, what, expect in STEPS:
            offset = self.log_size()
            if kind == TEXT:
                send_text(what)
            else:
                send_keys(what.split())
            if expect:
                wait_until("'%s' after %s" % (expect, what),
                           lambda: self.shows(expect), self.log)
                if os.environ.get("BF_EMULATOR_KEEP") and "DISPLAY" in os.environ:
                    self.steps += 1  # what the emulator shows, to look at
                    subprocess.run(["import", "-window", "root", "-crop", "1024x768+0+0",
                                    self.file("step%02d.png" % self.steps)])
            else:  # the key was read: the program answered it with output
                wait_until("output after " + what, lambda: self.log_size() > offset, self.log)
        wait_until("the program's end", lambda: os.path.exists(self.file("status")), self.log)
        wait_until("the terminal asked again", lambda: os.path.exists(self.file("done")),
                   self.log)
        status = open(self.file("status")).read().strip()
        if status != "0":
            fail("exit status " + status, self.log)


def tmux_reference(root, env):
    run = Run(root, "tmux")
    sock = os.path.join(root, "tmux.sock")
    tmux = ["tmux", "-S", sock, "-f", "/dev/null"]
    subprocess.run(tmux + ["new-session", "-d", "-s", "bf", "-x", str(COLS), "-y", str(ROWS),
                           " ".join("'%s'" % a for a in run.session)], env=env, check=True)
    try:
        run.drive(lambda t: subprocess.run(tmux + ["send-keys", "-t", "bf", "-l", t], check=True),
                  lambda ks: subprocess.run(tmux + ["send-keys", "-t", "bf"] +
                                            [TMUX_KEYS[k] for k in ks], check=True))
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)
    return os.path.join(run.save, "bf-appl.app")


class Display:
    """A private Xvfb; every process started on it is ended by its id."""

    def __init__(self, root, env):
        self.procs = []
        r, w = os.pipe()
        # -noreset: the keyboard map bound below stays when its last client goes.
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[w], env=env,
                                stderr=open(os.path.join(root, "xvfb.log"), "wb"))
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(r, "rb") as f:
            number = f.readline().strip()  # Xvfb writes it once it listens
        if not number:
            fail("no X display: " + open(os.path.join(root, "xvfb.log")).read())
        env["DISPLAY"] = ":" + number.decode()
        os.environ["DISPLAY"] = env["DISPLAY"]  # for xdotool
        # The display takes clients once a client's request is answered.
        deadline = time.monotonic() + DEADLINE
        while xdotool("getmouselocation").returncode != 0:
            if time.monotonic() > deadline:
                fail("the X display %s takes no clients" % env["DISPLAY"])
            time.sleep(0.05)
        bind_keysyms.bind(sorted({KEYSYMS[c] for kind, what, _ in STEPS if kind == TEXT
                                  for c in what if ord(c) > 0x7f}))

    def start(self, argv, env, log):
        p = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True)


def window_of(proc, root, errlog):
    """The emulator's visible window, or why there is none."""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return None, "it exited with status %d at start: %s" % (
                proc.returncode, open(errlog, errors="replace").read().strip()[-600:])
        found = xdotool("search", "--onlyvisible", "--pid", str(proc.pid)).stdout.split()
        if found:
            return found[0], None
        time.sleep(0.05)
    return None, "no window in %.0f s" % DEADLINE


# DEC private modes as a new window of each emulator here has them (True:
# set): cursor keys normal, a steady cursor shown, keypad normal, autowrap
# on, the main screen, no bracketed paste.
NEW_WINDOW_MODES = {"1": False, "7": True, "12": False, "25": True, "66": False,
                    "1049": False, "2004": False}


def final_modes(data):
    """mode -> the state the program's output leaves it in (True: set)."""
    modes = {}
    for params, op in re.findall(rb"\x1b\[\?([0-9;]+)([hl])", data):
        for mode in params.decode().split(";"):
            modes[mode] = op == b"h"
    return modes


def compare_state(name, before, after, log):
    """What the terminal answered about itself is the same after the program."""
    if before is None or after is None:
        fail("the terminal was not asked before and after the program")
    for key in ("style", "modes", "kitty", "modify_other_keys"):
        if before[key] != after[key]:
            fail("%s after the program: %r, before: %r" % (key, after[key], before[key]))
    data = open(log, "rb").read()
    if before["style"] is None and re.search(rb"\x1b\[[0-9]* q", data):
        # No answer to DECRQSS: only terminfo's Se could give it back, and
        # the emulators here that do not answer have none.
        entry = subprocess.run(["infocmp", "-x", before["term"] or "dumb"],
                               capture_output=True).stdout
        if not re.search(rb"[\s,]Se=", entry):
            fail("the cursor style was changed in a terminal that did not say what it was")
    # Modes the terminal would not report: the program's last word on each
    # is the state a new window of the emulator starts in.
    answered = before["modes"] or {}
    for mode, state in final_modes(data).items():
        if mode not in answered:
            if mode not in NEW_WINDOW_MODES:
                fail("mode %s changed in a terminal that does not report it" % mode)
            if state != NEW_WINDOW_MODES[mode]:
                fail("mode %s left %s" % (mode, "set" if state else "reset"))
    keypad = re.findall(rb"\x1b([=>])", data)
    if keypad and keypad[-1] != b">":
        fail("the keypad left in application mode")
    answered = sorted(answered.items())
    print("%s: cursor style %s, modes %s, kitty flags %s, modifyOtherKeys %s" % (
        name, before["style"], answered or "not answered", before["kitty"],
        before["modify_other_keys"]))


def main():
    name = sys.argv[1]
    emulator = emulator_command(name, ["true"])[0]
    for tool in ("Xvfb", "xdotool", "tmux", emulator):
        if not shutil.which(tool):
            if tool == emulator:
                print("SKIP: %s is not installed (scripts/deps.sh test)" % emulator)
                sys.exit(SKIP)
            fail("%s is missing (scripts/deps.sh test)" % tool)
    if not os.access(BIN, os.X_OK):
        fail("no program at " + BIN)
    root = tempfile.mkdtemp(prefix="bf-emu-")
    home = os.path.join(root, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               LC_ALL="C.UTF-8")
    env.pop("TMUX", None)
    display = None
    try:
        reference = tmux_reference(root, dict(env))
        display = Display(root, env)
        # An emulator that ends at start is started again, twice: alacritty
        # now and then fails to open the display it is given, once.
        for attempt in range(3):
            run = Run(root, "%s.%d" % (name, attempt))
            errlog = run.file("emulator.log")
            with open(errlog, "wb") as log:
                proc = display.start(emulator_command(name, run.session), env, log)
            window, why = window_of(proc, root, errlog)
            if window is not None or proc.poll() is None:
                break
            print("%s ended at start (attempt %d): %s" % (name, attempt + 1, why))
        if window is None:
            print("SKIP: %s does not start under Xvfb: %s" % (name, why))
            sys.exit(SKIP)
        xdotool("windowfocus", "--sync", window)
        run.drive(lambda t: xdotool("type", "--delay", "30", t),
                  lambda ks: xdotool("key", "--delay", "30", *ks))
        saved = os.path.join(run.save, "bf-appl.app")
        if not os.path.exists(saved):
            fail("%s: nothing saved" % name)
        if open(saved, "rb").read() != open(reference, "rb").read():
            subprocess.run(["cmp", "-l", saved, reference])
            fail("%s saved a file that differs from tmux's" % name)
        before = json.load(open(run.file("before.json"))) if os.path.exists(
            run.file("before.json")) else None
        after = json.load(open(run.file("after.json"))) if os.path.exists(
            run.file("after.json")) else None
        compare_state(name, before, after, run.log)
        print("ok")
    finally:
        if display:
            display.stop()
        if os.environ.get("BF_EMULATOR_KEEP"):
            print("kept " + root)
        else:
            shutil.rmtree(root, ignore_errors=True)


main()
