#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""ssh_measure.py OUT PROGRAM [ARG...]: runs PROGRAM as this process's child
on the same terminal and, when it ends, writes its own CPU time (user +
system, ms) as OUT/<pid>.json, from wait4's resource usage; its exit status is passed on.  For bench/ssh_sessions.py,
between sshd's session and the program measured; this process's own start
is not counted."""
import json
import os
import sys


def main():
    out, argv = sys.argv[1], sys.argv[2:]
    # posix_spawn (vfork and exec): the child never runs a copy of this
    # interpreter, whose time would count as its own.
    pid = os.posix_spawnp(argv[0], argv, os.environ)
    _, status, usage = os.wait4(pid, 0)
    result = {"program": os.path.basename(argv[0]),
              "cpu_ms": (usage.ru_utime + usage.ru_stime) * 1000.0,
              "status": os.waitstatus_to_exitcode(status)}
    with open(os.path.join(out, "%d.json" % pid), "w") as f:
        json.dump(result, f)
    code = result["status"]
    sys.exit(code if code >= 0 else 128 - code)


main()
