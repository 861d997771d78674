// SPDX-License-Identifier: MIT
// bf-appl: the brackenfly artists' membership application form.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/key_help.h"
#include "console/terminal_console.h"

namespace {

// Printed in three parts: this text, the table from KeyHelpText under its last line, then
// kOptions.
constexpr const char* kUsage =
    "Usage: bf-appl [OPTION]\n"
    "Fill in the brackenfly artists membership application form, full screen\n"
    "in this terminal.  Esc, then Esc again, writes the application on screen\n"
    "to 'bf-appl.app' in the current directory.  Alias, Abbreviation and Join\n"
    "as must be filled in before an application can be left or the form ended\n"
    "without saving.\n"
    "\n"
    "Keys (F1 in the form shows them too):\n";

constexpr const char* kOptions =
    "\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n";

}  // namespace

int main(int argc, char** argv) {
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      help = true;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      version = true;
    } else {
      std::fprintf(stderr, "bf-appl: unrecognized argument '%s' (try 'bf-appl --help')\n",
                   argv[i]);
      return 2;
    }
  }
  if (help) {
    std::fputs(kUsage, stdout);
    std::fputs(app::KeyHelpText().c_str(), stdout);
    std::fputs(kOptions, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (version) {
    std::printf("bf-appl %s\n", BF_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  std::string error;
  std::unique_ptr<bfentry::con::GridConsole> terminal = bfentry::con::OpenTerminalConsole(error);
  if (!terminal) {
    std::fprintf(stderr, "bf-appl: %s\n", error.c_str());
    return 1;
  }
  bfentry::con::Install(terminal.get());
  const int code = app::RunApplication();
  // Gives the terminal back, leaving the last screen in view.
  bfentry::con::Get().Exit(code);
}
