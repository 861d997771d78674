// SPDX-License-Identifier: MIT
// A host program's own global names beside the engine's: signal handlers
// with C linkage (OnResize, OnStop, OnContinue, OnEndingSignal), functions
// named as the console's (Get, Install), and variables named as the
// library's layers (entry, console).  It links the terminal backend, the
// engine, the form and the headless terminal, whose objects hold every
// handler and global the library has: a name of theirs outside the bfentry
// namespace with external linkage would make this link fail ("multiple
// definition") or quietly bind the program's symbol.  Building it is most
// of the proof; running it checks that the program's own definitions are
// the ones its names reach and that the library's still work.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include <bfentry/bfentry.h>

namespace {
int g_calls = 0;
}

extern "C" void OnResize(int) { ++g_calls; }
extern "C" void OnStop(int) { ++g_calls; }
extern "C" void OnContinue(int) { ++g_calls; }
extern "C" void OnEndingSignal(int, siginfo_t*, void*) { ++g_calls; }

int Get() { return 7; }
int Install(int x) { return x + 1; }

int entry = 3;
int console = 4;

int main() {
  OnResize(0);
  OnStop(0);
  OnContinue(0);
  OnEndingSignal(0, nullptr, nullptr);
  // Taking the backend's address pulls its objects, the signal handlers'
  // among them, out of the archive.
  auto open = &bfentry::con::OpenTerminalConsole;

  // The library's own Get and Install, the engine and the form, on the
  // headless terminal.
  bfentry::testing::Terminal term;
  term.Type("Ada").Press(bfentry::testing::keys::kCtrlEnter);
  bfentry::Form form;
  form.Add({.name = "name", .prompt = "Name", .picture = "XXXXXXXXXX"});
  const bool done = form.Run() == bfentry::Outcome::kDone && form.value("name") == "Ada";
  const bool library_console = &bfentry::con::Get() != nullptr;

  const bool own = g_calls == 4 && Get() == 7 && Install(1) == 2 && entry == 3 && console == 4;
  std::printf("bfentry %s, backend at %p, form %s, own names %s\n", bfentry::Version(),
              reinterpret_cast<void*>(open), done ? "done" : "not done", own ? "kept" : "lost");
  return open != nullptr && done && library_console && own ? 0 : 1;
}
