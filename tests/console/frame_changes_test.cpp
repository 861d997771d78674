// SPDX-License-Identifier: MIT
// The cells the grid and the layout mark changed are all that a flush
// composes and encodes: whatever was written, scrolled, folded, resized or
// put on the status line, the frame is the grid as it is, encoding only the
// marked cells gives the very bytes that looking at every row gives, and a
// flush with nothing new gives none.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/cell_encoder.h"
#include "console/grid_frame.h"
#include "console/memory_console.h"
#include "fuzz/cell_encoder_harness.h"

namespace {

using bfentry::con::GridFrame;

void RandomStep(bfentry::con::MemoryConsole& con, std::mt19937& rng) {
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const uint8_t attrs[] = {0x07, 0x1F, 0x70, 0x8F, 0x4E, 0x07};
  const uint8_t attr = attrs[below(6)];
  switch (below(12)) {
    case 0:
    case 1:
    case 2: {  // text, sometimes written over with what it already is
      std::string text(static_cast<size_t>(1 + below(20)), 'x');
      for (char& c : text) c = static_cast<char>(below(3) == 0 ? ' ' : 'a' + below(26));
      con.WriteText(1 + below(25), 1 + below(80), text, attr);
      break;
    }
    case 3:
      con.WriteRepeat(1 + below(25), 1 + below(80), ' ', 1 + below(80), 0x07);
      break;
    case 4:
      con.GotoXY(1 + below(80), 1 + below(25));
      break;
    case 5:  // at the bottom row a line feed scrolls the whole grid
      con.GotoXY(1, 25);
      con.PutChar('\n');
      break;
    case 6:
      if (below(4) == 0) con.ClearScreen();
      break;
    case 7:
      con.SetStatusLine(below(3) == 0 ? "" : std::string(static_cast<size_t>(below(90)), 'S'));
      break;
    case 8:
      con.ShowRefusal(below(2) == 0 ? "" : "refused");
      break;
    case 9: {  // the fold on 24 rows and the notice below it included
      const int sizes[][2] = {{25, 80}, {24, 80}, {26, 90}, {30, 80}, {20, 70}};
      const auto& s = sizes[below(5)];
      con.SetTerminalSize(s[0], s[1]);
      break;
    }
    case 10:
      con.SetCursorShape(below(2) ? bfentry::con::kCursorUnderline : bfentry::con::kCursorHidden);
      break;
    default:
      break;  // a flush with nothing new
  }
}

TEST(FrameChanges, EncodingOnlyTheMarkedCellsGivesTheBytesOfEveryRow) {
  for (int term : {0, 4}) {  // xterm-256color; linux, where the cursor's cell is exact
    const bfentry::con::TermCaps* caps = cell_encoder_harness::Caps(term, true);
    ASSERT_NE(caps, nullptr);
    std::mt19937 rng(1234u + static_cast<unsigned>(term));
    bfentry::con::MemoryConsole con;
    bfentry::con::TermScreen marked, whole;
    int rows = 0, cols = 0;
    for (int step = 0; step < 4000; ++step) {
      for (int n = static_cast<int>(rng() % 4); n > 0; --n) RandomStep(con, rng);
      const bfentry::con::PhysicalFrame& f = GridFrame::Compose(con);
      if (f.rows != rows || f.cols != cols) {  // the backend redraws a new size whole
        marked.Forget();
        whole.Forget();
        rows = f.rows;
        cols = f.cols;
      }
      // What composing copied is the grid as it is now.
      for (int r = 1; r <= bfentry::con::Console::kRows && !f.notice; ++r) {
        const int pr = GridFrame::Layout(con).PhysicalRow(r);
        for (int c = 1; pr != 0 && c <= bfentry::con::Console::kCols; ++c)
          ASSERT_EQ(f.At(pr, c), con.CellAt(r, c)) << "step " << step << ", row " << r;
      }
      if (!f.notice && con.HasStatusLine()) {
        ASSERT_EQ(f.RowText(bfentry::con::ScreenLayout::kStatusRow).substr(0, 80),
                  bfentry::con::PadRight(con.StatusLineText().substr(0, 80), 80))
            << "step " << step;
      }
      std::string by_marks, by_rows;
      bfentry::con::EncodeChanges(*caps, f, marked, by_marks);
      GridFrame::Shown(con);  // as the terminal backend does once the frame is sent
      bfentry::con::EncodeFrame(*caps, f, whole, by_rows);
      ASSERT_EQ(by_marks, by_rows) << "terminal " << term << ", step " << step;
      ASSERT_EQ(marked.cells, whole.cells) << "terminal " << term << ", step " << step;

      std::string again;
      EXPECT_FALSE(bfentry::con::EncodeChanges(*caps, GridFrame::Compose(con), marked, again));
      EXPECT_EQ(again, "");
    }
  }
}

}  // namespace
