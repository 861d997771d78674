// SPDX-License-Identifier: MIT
// A terminal backend test's child process on a pseudo-terminal of its own,
// so that what the backend does to its terminal (raw mode, a hang-up, the
// process ended by a signal) touches neither the test runner nor the
// others: standard input and output become the pty's slave, its master is
// kept non-blocking for the test to type into and drain, and TERM names a
// terminal every terminfo database has.  For the child only, after fork().
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {

// The pty as above, 80x25; `before` gets its settings before any backend
// opens it.  False when no pty can be had.
inline bool OnFreshPty(int& master, struct termios& before) {
  int slave = -1;
  struct winsize ws = {25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
  tcgetattr(slave, &before);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  setenv("TERM", "xterm-256color", 1);
  return true;
}

// Reads what the backend has written so far and drops it, so that its
// writes never wait on a full pty.
inline void Drain(int master) {
  char buf[4096];
  while (read(master, buf, sizeof buf) > 0) {
  }
}

}  // namespace testing_support
