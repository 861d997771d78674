// The terminal backend: the console over a real Unix terminal.  Output goes
// through S-Lang's screen management, which sends only the cells that
// changed; keys are read from the terminal's file descriptor and decoded by
// our own decoder into PC key words.  The terminal is given back in good
// order on every way out.
#pragma once

#include <memory>
#include <string>

#include "console/grid_console.h"

namespace con {

// Opens the controlling terminal (standard input and output must both be
// terminals).  On failure returns nullptr and a one-line reason in `error`;
// nothing has been drawn then.
std::unique_ptr<GridConsole> OpenTerminalConsole(std::string& error);

}  // namespace con
