// SPDX-License-Identifier: MIT
// A signal the program handles itself (a timer's SIGALRM), arriving while
// the form runs: the program's handler runs and the program goes on, the
// terminal in raw mode again by the next wait for a key, and closing gives
// back exactly the settings found.  In a child on a pseudo-terminal of its
// own; the child's status tells what happened.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "console/keyboard.h"
#include "console/terminal_console.h"
#include "support/pty_child.h"

namespace {

using testing_support::Drain;

enum Status { kFine = 0, kNoPty = 90, kNoOpen, kHandlerNotRun, kNotRawAgain, kNoKey, kNotGivenBack };

volatile sig_atomic_t g_ticks = 0;
void OnTick(int) { g_ticks = g_ticks + 1; }

bool Same(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int RunChild() {
  int master = -1;
  struct termios before {};
  if (!testing_support::OnFreshPty(master, before)) return kNoPty;
  struct sigaction tick {};
  tick.sa_handler = OnTick;
  sigemptyset(&tick.sa_mask);
  sigaction(SIGALRM, &tick, nullptr);
  {
    std::string error;
    std::unique_ptr<bfentry::con::TerminalConsole> t = bfentry::con::OpenTerminal(error);
    if (!t) return kNoOpen;
    Drain(master);
    raise(SIGALRM);
    if (g_ticks != 1) return kHandlerNotRun;
    t->KeyPressed();  // a look for a key, as the form's loop makes
    struct termios now {};
    tcgetattr(STDIN_FILENO, &now);
    if (now.c_lflag & (ICANON | ECHO)) return kNotRawAgain;
    Drain(master);
    if (write(master, "x", 1) != 1 || t->ReadKey() != bfentry::con::CharKey('x')) return kNoKey;
    Drain(master);
  }
  Drain(master);
  struct termios after {};
  tcgetattr(STDIN_FILENO, &after);
  return Same(before, after) ? kFine : kNotGivenBack;
}

TEST(TerminalProgramSignal, TheFormGoesOnInRawModeAfterTheProgramsOwnHandler) {
  const pid_t pid = fork();
  if (pid == 0) _exit(RunChild());
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kFine);
}

}  // namespace
