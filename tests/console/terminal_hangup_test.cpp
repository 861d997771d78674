// SPDX-License-Identifier: MIT
// When the terminal backend takes a read of nothing for the terminal gone.
// Each case runs in a child on a pseudo-terminal of its own (the backend
// ends the process on a hang-up); the child's status tells what happened.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "console/key_decoder.h"
#include "console/terminal_console.h"
#include "support/pty_child.h"

namespace {

using testing_support::Drain;

constexpr int kKeyRead = 0, kNoKey = 1, kHungUp = 128 + SIGHUP;

// In a child: the backend opens on a fresh pty, `act` runs with the pty's
// master and the settings the terminal had before, and the child ends with
// kKeyRead when a typed "x" is then read as a key.
template <typename Act>
int InChild(Act act) {
  const pid_t pid = fork();
  if (pid == 0) {
    int master = -1;
    struct termios before {};
    if (!testing_support::OnFreshPty(master, before)) _exit(90);
    std::string error;
    std::unique_ptr<bfentry::con::TerminalConsole> t = bfentry::con::OpenTerminal(error);
    if (!t) _exit(91);
    Drain(master);
    act(master, before, *t);
    Drain(master);
    if (write(master, "x", 1) != 1) _exit(92);
    const bool key = t->ReadKey() == bfentry::con::CharKey('x');
    Drain(master);
    _exit(key ? kKeyRead : kNoKey);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(TerminalHangUp, AnEndReadFromALiveTerminalIsNoHangUpButAClosedOneIs) {
  // Another program on the same terminal puts it back into canonical mode,
  // where an end-of-file key reads as nothing: the form carries on, in raw
  // mode again.
  EXPECT_EQ(InChild([](int master, const struct termios& before, bfentry::con::TerminalConsole& t) {
              tcsetattr(STDIN_FILENO, TCSANOW, &before);
              if (write(master, "\x04", 1) != 1) _exit(93);
              while (!t.KeyPressed()) {
                struct termios now {};
                tcgetattr(STDIN_FILENO, &now);
                if (!(now.c_lflag & ICANON)) break;  // the end was read, raw mode is back
                usleep(1000);
              }
            }),
            kKeyRead);
  // The terminal itself gone (its master closed) ends the program as before.
  EXPECT_EQ(InChild([](int master, const struct termios&, bfentry::con::TerminalConsole& t) {
              close(master);
              t.KeyPressed();
              t.KeyPressed();
              _exit(kNoKey);
            }),
            kHungUp);
}

}  // namespace
