// SPDX-License-Identifier: MIT
// libFuzzer target: the terminal backend's input side, the real one, on a
// pseudo-terminal of its own (the backend needs a terminal's settings, so a
// pty pair stands in for the pair of pipes: its master is the terminal).
// Bytes typed, gaps, signals (resize, continue) and new window sizes come
// interleaved while the program reads keys; each input opens the terminal
// and gives it back.  Checked, besides what the sanitizers find:
//   - a key is read only when KeyPressed says one waits, and then ReadInput
//     returns at once with a key (nothing in between blocks);
//   - every key has bytes behind it, and the keys' bytes together are never
//     more than the bytes typed;
//   - once given back, the terminal has exactly the settings it had before.
//
// Input format: steps, each an operation byte and its operand.  The low two
// bits of the operation: 0 types the next (op >> 2) + 1 bytes; 1 a signal
// or a size ((op >> 2) % 4: SIGWINCH, SIGCONT, the size kSizes[(op >> 4) %
// 4] and SIGWINCH, both signals); 2 a gap of kGapsUs[(op >> 2) % 4]; 3 reads
// every key that waits (ReadInput, as the key viewer does).
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sanitizer/common_interface_defs.h>

#include "console/terminal_console.h"

namespace {

int g_master = -1;
bool g_in_input = false;  // an exit now is the backend's, not libFuzzer's

// Around the Esc delay (set to 3 ms below): before it, past it.
constexpr useconds_t kGapsUs[4] = {0, 1000, 4000, 10000};
constexpr struct winsize kSizes[4] = {{25, 80, 0, 0}, {40, 132, 0, 0}, {10, 40, 0, 0},
                                      {24, 80, 0, 0}};

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "terminal input rule broken: %s\n", what);
  std::abort();
}

// The program's output is read as a terminal would, so it never fills the pty.
void DrainOutput() {
  char buf[4096];
  while (read(g_master, buf, sizeof buf) > 0) {
  }
}

void Type(const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(g_master, p, n);
    if (w <= 0) return;  // the input buffer is full: the rest is not typed
    p += w;
    n -= static_cast<size_t>(w);
  }
}

bool SameSettings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int slave = -1;
  struct winsize ws = kSizes[0];
  if (openpty(&g_master, &slave, nullptr, nullptr, &ws) != 0) Broken("no pty");
  // Standard input and output are the terminal; libFuzzer reports on
  // standard error, which stays.
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  close(slave);
  fcntl(g_master, F_SETFL, O_NONBLOCK);
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("ESCDELAY", "3", 1);
  // libFuzzer says only that the target exited; this says from where.
  std::atexit([] {
    if (!g_in_input) return;
    std::fprintf(stderr, "the terminal backend ended the process during an input:\n");
    __sanitizer_print_stack_trace();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct termios before {};
  if (tcgetattr(STDIN_FILENO, &before) != 0) Broken("no terminal settings");
  size_t typed = 0, keyed = 0;
  g_in_input = true;
  {
    std::string error;
    std::unique_ptr<bfentry::con::TerminalConsole> t = bfentry::con::OpenTerminal(error);
    if (!t) Broken(error.c_str());
    for (size_t i = 0; i < size;) {
      const uint8_t op = data[i++];
      const unsigned arg = op >> 2;
      switch (op & 3) {
        case 0: {
          const size_t n = std::min<size_t>(arg + 1, size - i);
          Type(data + i, n);
          typed += n;
          i += n;
          break;
        }
        case 1:
          if (arg % 4 == 2) ioctl(g_master, TIOCSWINSZ, &kSizes[(arg / 4) % 4]);
          if (arg % 4 != 1) raise(SIGWINCH);
          if (arg % 4 == 1 || arg % 4 == 3) raise(SIGCONT);
          break;
        case 2:
          usleep(kGapsUs[arg % 4]);
          break;
        default:
          while (t->KeyPressed()) {
            const bfentry::con::DecodedInput d = t->ReadInput();
            if (d.kind != bfentry::con::DecodedInput::kKey &&
                d.kind != bfentry::con::DecodedInput::kText)
              Broken("KeyPressed, but no key came");
            if (d.bytes.empty()) Broken("a key without bytes");
            keyed += d.bytes.size();
            if (keyed > typed) Broken("the keys' bytes are more than those typed");
          }
      }
      DrainOutput();
    }
  }  // given back here
  g_in_input = false;
  DrainOutput();
  struct termios after {};
  if (tcgetattr(STDIN_FILENO, &after) != 0) Broken("no terminal settings after");
  if (!SameSettings(before, after)) Broken("the terminal's settings were not given back");
  // Whatever stayed unread goes with this input.
  tcflush(STDIN_FILENO, TCIFLUSH);
  return 0;
}
