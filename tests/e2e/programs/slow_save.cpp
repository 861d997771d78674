// SPDX-License-Identifier: MIT
// The form with a save that takes seconds: every write of the application
// file waits first, so a test can signal the program while the temporary
// file exists.  BF_SAVE_DELAY_MS sets the wait (default 10000).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/driver.h"
#include "app/file_writer.h"
#include "console/terminal_console.h"

namespace {

long delay_ms = 10000;

ssize_t SlowWrite(int fd, const void* data, size_t size) {
  struct timespec ts{delay_ms / 1000, (delay_ms % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0) {
  }
  return ::write(fd, data, size);
}

}  // namespace

int main() {
  if (const char* d = std::getenv("BF_SAVE_DELAY_MS")) delay_ms = std::atol(d);
  app::SetWriteBytes(&SlowWrite);
  std::string error;
  std::unique_ptr<bfentry::con::GridConsole> terminal = bfentry::con::OpenTerminalConsole(error);
  if (!terminal) {
    std::fprintf(stderr, "bf-slow-save: %s\n", error.c_str());
    return 1;
  }
  bfentry::con::Install(terminal.get());
  const int code = app::RunApplication();
  bfentry::con::Get().Exit(code);
}
