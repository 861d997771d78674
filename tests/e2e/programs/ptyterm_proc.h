// SPDX-License-Identifier: MIT
// Contract: what the processes of one session are doing, read from /proc.
// SessionMembers lists the pids whose session is `sid`.  SessionWaiting
// is true when every one of them is asleep waiting for input with no
// timer of its own running (a blocking read, a poll or select without a
// timeout, waiting for a child, a plain sleep) or is stopped; a process
// that runs, waits on a disk, writes, or polls with a timeout (an Esc or
// a paste still being timed) is not waiting.  *why names the first one
// that is not.  InTimedWait is true when `pid`, asleep or stopped, is in
// a wait for input with a timer of its own (a poll or select with a
// timeout): an Esc or a paste being timed.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ptyterm {

std::vector<pid_t> SessionMembers(pid_t sid);
bool SessionWaiting(pid_t sid, std::string* why);
bool InTimedWait(pid_t pid);

}  // namespace ptyterm
