// SPDX-License-Identifier: MIT
// entry-showcase: one run of an entry screen that exercises the engine, then
// each field's value on standard output as Prompt=[value] and the command
// that ended the screen as exit=N.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/terminal_console.h"
#include "entry/form.h"
#include "examples/showcase/showcase.h"

namespace {

constexpr const char* kHelp =
    "Usage: entry-showcase [--read-only]\n"
    "Runs an 80x25 entry screen once, full screen in this terminal, starting at\n"
    "its first field, then prints each field's value as Prompt=[value], one a\n"
    "line, and exit=N with the command that ended the screen (43 Ctrl-Enter or\n"
    "Ctrl-K D, 44 Esc, 32 Enter on the protected field).\n"
    "\n"
    "      --read-only  show and navigate the fields without changing them\n"
    "  -h, --help       display this help and exit\n"
    "      --version    output version information and exit\n";

// Writes the value as it is: it may hold control characters entered with
// Ctrl-P.
void PrintLine(std::string_view prompt, std::string_view value) {
  std::fwrite(prompt.data(), 1, prompt.size(), stdout);
  std::fputs("=[", stdout);
  std::fwrite(value.data(), 1, value.size(), stdout);
  std::fputs("]\n", stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool read_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--read-only") == 0) {
      read_only = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("entry-showcase %s\n", BF_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    } else {
      std::fprintf(stderr,
                   "entry-showcase: unrecognized argument '%s' (try 'entry-showcase --help')\n",
                   argv[i]);
      return 2;
    }
  }

  std::string error;
  std::unique_ptr<bfentry::con::GridConsole> terminal = bfentry::con::OpenTerminalConsole(error);
  if (!terminal) {
    std::fprintf(stderr, "entry-showcase: %s\n", error.c_str());
    return 1;
  }
  bfentry::con::Install(terminal.get());

  bfentry::Form form;
  showcase::BuildForm(form, read_only);
  form.Run(read_only);

  // The terminal goes back to its normal state before anything is printed,
  // so the lines land on the ordinary screen, not inside the form.
  bfentry::con::Install(nullptr);
  terminal.reset();

  for (const std::string& name : form.names()) PrintLine(name, form.value(name));
  std::printf("exit=%d\n", form.command());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("entry-showcase: standard output");
    return 1;
  }
  return 0;
}
