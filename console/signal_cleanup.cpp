// SPDX-License-Identifier: MIT
#include "console/signal_cleanup.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace bfentry::con {

namespace {

// The handler reads `path` only while `armed` is set; a registration clears
// `armed` while it rewrites the name, so a signal in between sees nothing
// rather than half a name.
char path[kMaxCleanupPath + 1];
volatile sig_atomic_t armed = 0;

}  // namespace

bool RegisterFileToRemoveOnSignal(const char* name) {
  armed = 0;
  unsigned long n = 0;
  while (name[n] != '\0') {
    if (n == kMaxCleanupPath) return false;
    ++n;
  }
  for (unsigned long i = 0; i <= n; ++i) path[i] = name[i];
  std::atomic_signal_fence(std::memory_order_seq_cst);
  armed = 1;
  return true;
}

void ForgetFileToRemoveOnSignal() { armed = 0; }

void RemoveRegisteredFile() {
  if (!armed) return;
  armed = 0;
  ::unlink(path);
}

}  // namespace bfentry::con
