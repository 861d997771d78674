// SPDX-License-Identifier: MIT
#include "ptyterm_proc.h"

#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/syscall.h>

namespace ptyterm {
namespace {

// State letter and session id from /proc/PID/stat; false once it is gone.
bool ReadStat(pid_t pid, char* state, long* sid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all;
  if (!std::getline(f, all)) return false;
  // The command name is in parentheses and may hold anything, so fields
  // are counted from the last ')'.
  size_t close = all.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(all.substr(close + 1));
  long ppid, pgrp;
  return static_cast<bool>(rest >> *state >> ppid >> pgrp >> *sid);
}

enum class Wait { kNone, kUntimed, kTimed };

// What the system call a sleeping (or stopped) process is in waits for:
// input or a child with no timeout of its own, input with a timeout, or
// neither.  /proc/PID/syscall: "NR ARG1 ... ARG6 SP PC".
Wait SyscallWait(pid_t pid, std::string* what) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(f >> first)) return Wait::kUntimed;  // gone meanwhile
  *what = first;
  if (first == "running") return Wait::kNone;
  long nr = std::strtol(first.c_str(), nullptr, 10);
  unsigned long long arg[6] = {};
  for (auto& a : arg) f >> std::hex >> a;
  auto timed = [](bool untimed) { return untimed ? Wait::kUntimed : Wait::kTimed; };
  switch (nr) {
    case SYS_read:
    case SYS_readv:
    case SYS_wait4:
    case SYS_waitid:
    case SYS_pause:
    case SYS_rt_sigsuspend:
    case SYS_nanosleep:
    case SYS_clock_nanosleep:
    case SYS_restart_syscall:
      return Wait::kUntimed;
#ifdef SYS_poll
    case SYS_poll:
#endif
    case SYS_epoll_wait:
    case SYS_epoll_pwait:
      return timed(static_cast<int>(arg[nr == SYS_epoll_wait || nr == SYS_epoll_pwait ? 3 : 2]) < 0);
    case SYS_ppoll:
      return timed(arg[2] == 0);
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_pselect6:
      return timed(arg[4] == 0);
    default:
      return Wait::kNone;
  }
}

}  // namespace

std::vector<pid_t> SessionMembers(pid_t sid) {
  std::vector<pid_t> out;
  DIR* d = opendir("/proc");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    char* end;
    long pid = std::strtol(e->d_name, &end, 10);
    if (*end || pid <= 0) continue;
    char state;
    long s;
    if (ReadStat(static_cast<pid_t>(pid), &state, &s) && s == sid && state != 'Z')
      out.push_back(static_cast<pid_t>(pid));
  }
  closedir(d);
  return out;
}

bool SessionWaiting(pid_t sid, std::string* why) {
  for (pid_t p : SessionMembers(sid)) {
    char state;
    long s;
    if (!ReadStat(p, &state, &s)) continue;
    if (state == 'T' || state == 't' || state == 'Z') continue;
    std::string what;
    if (state != 'S' || SyscallWait(p, &what) != Wait::kUntimed) {
      *why = "pid " + std::to_string(p) + " state " + state + " syscall " + what;
      return false;
    }
  }
  return true;
}

bool InTimedWait(pid_t pid) {
  char state;
  long sid;
  std::string what;
  return ReadStat(pid, &state, &sid) && (state == 'S' || state == 'T' || state == 't') &&
         SyscallWait(pid, &what) == Wait::kTimed;
}

}  // namespace ptyterm
