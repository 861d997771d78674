// SPDX-License-Identifier: MIT
// The terminal backend: the console over a real Unix terminal.  Output goes
// through our cell encoder over the terminal's terminfo entry, which sends
// only the cells that look changed; keys are read from the terminal's file descriptor and decoded by
// our own decoder into PC key words.  The terminal is given back in good
// order on every way out: a normal end, Exit(code), the terminating and
// crash signals, and an uncaught exception.  Such a signal that the program
// handles itself (a timer's SIGALRM) gets the terminal given back while its
// handler runs; when the handler returns, the terminal is taken again at
// the next wait for a key, as after a stop.
//
// The logical screen stays 80x25 whatever the terminal's size: a larger
// terminal shows it at the top left; a smaller one shows only a notice of
// the size needed until it is large enough again.
#pragma once

#include <memory>
#include <string>

#include "grid_console.h"
#include "keyboard.h"

namespace bfentry::con {

class TerminalConsole : public GridConsole {
 public:
  // The next thing that arrived from the terminal, key or not, with the
  // bytes that made it (for the key viewer).  Waits like ReadKey; keys
  // read here are not seen by ReadKey.
  virtual DecodedInput ReadInput() = 0;
  // Whether the terminal runs the kitty keyboard protocol for us.
  virtual bool KittyKeyboard() const = 0;
  // Whether the last screen stays readable on the terminal once the console
  // is given back (the default: reprinted onto the normal screen after the
  // alternate one, left standing without one).  Off, the terminal shows
  // what it showed before: the alternate screen is left as it is, and
  // without one the screen is cleared.
  virtual void SetKeepLastScreen(bool keep) = 0;
};

// Opens the terminal: standard input and output when both are terminals,
// otherwise the controlling terminal (/dev/tty) for both, so a program whose
// output is captured still shows its screen.  On failure (no controlling
// terminal among them) returns nullptr and a one-line reason in `error`;
// nothing has been drawn then.  Only one terminal console can be open.
std::unique_ptr<TerminalConsole> OpenTerminal(std::string& error);
std::unique_ptr<GridConsole> OpenTerminalConsole(std::string& error);

}  // namespace bfentry::con
