// bf-appl: the brackenfly artists' membership application form.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/driver.h"
#include "console/terminal_console.h"

namespace {

constexpr const char* kHelp =
    "Usage: bf-appl [OPTION]\n"
    "Fill in the brackenfly artists membership application form, full screen\n"
    "in this terminal.  Esc, then Esc again, writes the page on screen to\n"
    "'bf-appl.app' in the current directory.\n"
    "\n"
    "Keys:\n"
    "  Tab, Enter, Up, Down   next or previous field\n"
    "  PgDn, PgUp             next or previous application (up to 20)\n"
    "  Esc Esc                save the application on screen and quit\n"
    "  Ctrl-Enter             quit without saving\n"
    "Alias, Abbreviation and Join as must be filled in before a page can be\n"
    "left or the program ended with Ctrl-Enter.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

}  // namespace

int main(int argc, char** argv) {
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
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
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (version) {
    std::printf("bf-appl %s\n", BF_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  std::string error;
  std::unique_ptr<con::GridConsole> terminal = con::OpenTerminalConsole(error);
  if (!terminal) {
    std::fprintf(stderr, "bf-appl: %s\n", error.c_str());
    return 1;
  }
  con::Install(terminal.get());
  const int code = app::RunApplication();
  // Gives the terminal back, leaving the last screen in view.
  con::Get().Exit(code);
}
