// SPDX-License-Identifier: MIT
// A program that names its own OnResize, OnStop, OnContinue and
// OnEndingSignal, as a host program with signal handlers of its own may,
// links the terminal backend beside them: the engine's handlers have
// internal linkage.  Building this test is the proof; running it checks
// that the backend is truly in the link.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "console/terminal_console.h"

extern "C" void OnResize(int) {}
extern "C" void OnStop(int) {}
extern "C" void OnContinue(int) {}
extern "C" void OnEndingSignal(int, siginfo_t*, void*) {}

int main() {
  // Taking the backend's address pulls its objects, the signal handlers'
  // among them, out of the archive.
  auto open = &bfentry::con::OpenTerminalConsole;
  std::printf("backend at %p\n", reinterpret_cast<void*>(open));
  return open != nullptr ? 0 : 1;
}
