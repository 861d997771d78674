#include "console/terminal_console.h"

namespace con {

// Temporary body: replaced by the terminal backend work.
std::unique_ptr<GridConsole> OpenTerminalConsole(std::string& error) {
  error = "terminal backend not built yet";
  return nullptr;
}

}  // namespace con
