// SPDX-License-Identifier: MIT
// The size policy as the terminal backend applies it: the terminal's size
// goes to the grid console, whose screen layout (screen_layout.h) composes
// the physical frame from it: the grid, with a row folded out on 24 rows
// and the status line on taller terminals, or the size notice alone.  The
// output side only sends what changed in that frame.
#include "console/terminal_internal.h"

namespace con::term {

void UnixTerminal::Resized() {
  ReadSize();
  SetTerminalSize(TermRows(), TermCols());
  RedrawAll();
}

void UnixTerminal::RedrawAll() {
  ClearShown();
  Flush();
}

void UnixTerminal::Flush() {
  if (g_open != this) return;
  HandleSignals();
  if (!g_sig.active) return;
  SendFrame(ComposeFrame());
}

}  // namespace con::term
