// SPDX-License-Identifier: MIT
// The physical frame of a GridConsole, for the library's own backends, its
// tests and benchmarks: composing it, the last one composed, marking it
// shown, the layout that composed it, and the size notice it may show with
// the notice's way out.  Not installed, as the frame and layout types
// (screen_layout.h) are not: a backend outside the library draws the grid
// itself (Cells, StatusLineText) and never hides the form.
#pragma once

#include "grid_console.h"
#include "screen_layout.h"

namespace bfentry::con {

struct GridFrame {
  // Composes the frame the terminal should show now; backends call it
  // where they flush, so a fold follows the screen as the user sees it.
  static const PhysicalFrame& Compose(GridConsole& c);
  static const PhysicalFrame& Last(const GridConsole& c);
  // The composed frame is on the terminal: its change marks are cleared.
  static void Shown(GridConsole& c);
  static const ScreenLayout& Layout(const GridConsole& c);
  // Whether the terminal is too small for the grid as it is, so that the
  // layout may fold a row or hide the form; at 80x25 or more it does
  // neither, and composing can wait until the frame is wanted.
  static bool TerminalShort(const GridConsole& c) {
    return c.term_rows_ < Console::kRows || c.term_cols_ < Console::kCols;
  }
  // The last composed frame shows the size notice: keys must not act.
  static bool FormHidden(const GridConsole& c);
  // A key that came while the form is hidden, which it never reaches: true
  // when it completes the notice's way out (the caller then calls
  // LeaveFromNotice, after taking the key off its queue); false for any
  // other key, which is dropped.
  static bool NoticeWayOutKey(GridConsole& c, KeyWord k);
  [[noreturn]] static void LeaveFromNotice(GridConsole& c);
};

}  // namespace bfentry::con
