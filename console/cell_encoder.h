// SPDX-License-Identifier: MIT
// The cell encoder: from what the terminal shows and what it should show (a
// physical frame of PC cells), the bytes that bring it there, few as can be.
// A pure function of its arguments: no terminal, no terminfo state, so it is
// tested against a terminal emulator.
//
// What it saves, and why it may:
// - a cell is sent only when it looks different (a blank shows only its
//   background), except the cell under the cursor where the terminal
//   colours its cursor with that cell's foreground;
// - one SGR per attribute change, with only the parameters that differ, or
//   a reset with the new ones where that is shorter;
// - the shortest cursor motion among the absolute, column, row and relative
//   moves, backspaces, CR and LF, and rewriting a few unchanged cells (the
//   typed space is then the space itself);
// - runs of blanks erased (ECH, or EL at the end of a row) where the
//   terminal erases in the background wanted.
// It assumes output post-processing is off (LF does not return the
// carriage), as in the terminal backend's raw mode.
#pragma once

#include <string>
#include <vector>

#include "console.h"
#include "screen_layout.h"
#include "terminfo.h"

namespace bfentry::con {

// What the encoder knows the terminal shows.  A fresh one (rows 0) stands
// for an unknown screen: the next frame starts by clearing it.
struct TermScreen {
  int rows = 0, cols = 0;
  // The cells as written: the character and the pen's attribute.  A cell
  // skipped for looking alike keeps what it had.
  std::vector<Cell> cells;
  int pen = -1;           // PC attribute the terminal writes in; -1 unknown
  int row = -1, col = -1; // cursor; -1 unknown; col == cols: after the last column
  void Forget() { *this = TermScreen(); }
};

// Appends to `out` the bytes that turn `shown` into `frame`'s cells and
// cursor position (left where it is when the frame has none) and updates
// `shown` to match.  A frame of another size than `shown` is drawn on a
// cleared screen.  The cursor's shape is not the encoder's.  With
// `only_changed`, the frame's cells not marked changed (PhysicalFrame::
// changed) are taken to be as they were when `shown` was last brought to
// them, and are not looked at: the bytes are the same as if they were.
void EncodeFrame(const TermCaps& caps, const PhysicalFrame& frame, TermScreen& shown,
                 std::string& out, bool only_changed = false);

// EncodeFrame with `only_changed`, unless nothing is to be done: no cell
// marked changed on a screen of the frame's size, and the cursor where the
// frame has it (or the frame has none).  That case, a flush with nothing
// new, looks at no cell and returns false.
bool EncodeChanges(const TermCaps& caps, const PhysicalFrame& frame, TermScreen& shown,
                   std::string& out);

// The SGR sequence from pen `from` (-1: unknown) to `to` on `caps`'s
// terminal; empty when nothing changes.
std::string SgrChange(const TermCaps& caps, int from, int to);

}  // namespace bfentry::con
