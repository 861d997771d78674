// SPDX-License-Identifier: MIT
// How the 80x25 grid is shown on a terminal of whatever size: the physical
// frame (what every terminal cell shows, and where the cursor is), composed
// from the grid, the cursor and the status line.  Both backends compose
// through this, so the memory console shows what a terminal would; the
// output side only turns a frame's changes into bytes.
//
// - 80 columns or more and 25 rows or more: the grid at the top left.  A
//   terminal taller than 25 rows shows the status line on row 26, columns
//   1-80, in kStatusAttr (black on light grey reads on dark and light
//   themes alike).
// - 80 columns or more and exactly 24 rows: one grid row that shows nothing
//   (blanks in attribute 7) and does not hold the cursor is left out, and
//   the rows below it move up one.  The folded row stays while it still
//   qualifies, so a write elsewhere never shifts the screen; otherwise the
//   lowest row that qualifies is taken.
// - Anything smaller, or 24 rows with no such row: the size notice alone,
//   with no cursor; the form is hidden then.  It names the size the form
//   needs as it is (80x24 while a row could be left out, else 80x25) and
//   ends with the program's way out, if it set one.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace bfentry::con {

// Columns [lo, hi) of a row (0-based); empty when lo >= hi.
struct ColumnSpan {
  int lo = 0, hi = 0;
  bool empty() const { return lo >= hi; }
  void Add(int from, int to) {
    if (empty()) {
      lo = from;
      hi = to;
    } else {
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    }
  }
};

struct PhysicalFrame {
  int rows = 0, cols = 0;
  std::vector<Cell> cells;  // rows * cols, row-major
  // Terminal position of the cursor (1-based); 0 while no cursor shows.
  int cursor_row = 0, cursor_col = 0;
  uint16_t cursor_shape = kCursorHidden;
  bool notice = false;  // the size notice shows instead of the form
  // For each row (0-based), the columns that may differ from the frame as
  // it stood when the marks were last cleared: cells outside them are as
  // they were.  `changes` tells whether any row has some, so a flush that
  // finds nothing new looks at no cell; rows outside [first_changed,
  // end_changed) have none, so a key that changed one row looks at that
  // row alone.  Composing only widens the marks: whoever shows the frame
  // clears them (ClearChanges).
  std::vector<ColumnSpan> changed;
  bool changes = false;
  int first_changed = 0, end_changed = 0;

  void Mark(int row, int lo, int hi) {  // 0-based row, columns [lo, hi)
    changed[static_cast<size_t>(row)].Add(lo, hi);
    if (!changes) {
      first_changed = row;
      end_changed = row + 1;
      changes = true;
    } else {
      first_changed = std::min(first_changed, row);
      end_changed = std::max(end_changed, row + 1);
    }
  }
  // Every cell of the frame's `rows` x `cols` marked changed.
  void MarkAll() {
    changed.assign(static_cast<size_t>(rows), ColumnSpan{0, cols});
    changes = rows > 0;
    first_changed = 0;
    end_changed = rows;
  }
  void ClearChanges() {
    if (!changes) return;
    std::fill(changed.begin() + first_changed, changed.begin() + end_changed, ColumnSpan{});
    changes = false;
    first_changed = end_changed = 0;
  }

  Cell At(int row, int col) const { return cells[static_cast<size_t>((row - 1) * cols + (col - 1))]; }
  std::string RowText(int row) const;   // code page 437 bytes, `cols` of them
  std::string RowAttrs(int row) const;
};

using Grid = std::array<Cell, Console::kCols * Console::kRows>;

// A cell that shows nothing on the terminal's own background: a blank
// (0x00, 0x20 or 0xFF) in the start-up attribute, the terminal's default
// colours.
bool IsEmptyCell(Cell c);

class ScreenLayout {
 public:
  static constexpr uint8_t kStatusAttr = 0x70;
  static constexpr int kStatusRow = Console::kRows + 1;

  // Whether a terminal of `rows` x `cols` shows a status line.
  static bool HasStatusRow(int rows, int cols) {
    return rows > Console::kRows && cols >= Console::kCols;
  }

  // The columns of each grid row (index r-1 for row r) written since the
  // last compose, and a mask of the rows with any (bit r-1).
  struct GridChanges {
    uint32_t rows = 0;
    std::array<ColumnSpan, Console::kRows> cols{};
    // Columns first..last of `row`, all 1-based, as the grid counts.
    void Add(int row, int first, int last) {
      rows |= uint32_t{1} << (row - 1);
      cols[static_cast<size_t>(row - 1)].Add(first - 1, last);
    }
    void Clear() {
      for (uint32_t left = rows; left != 0; left &= left - 1)
        cols[static_cast<size_t>(__builtin_ctz(left))] = ColumnSpan{};
      rows = 0;
    }
  };

  // Composes `out` for a terminal of `rows` x `cols`.  The cursor is at grid
  // (`cursor_row`, `cursor_col`) in `shape`.  `out` is the frame this
  // layout composed last (or a fresh one), and only the cells in
  // `grid_changed` may differ from the grid it was composed from: others
  // are not copied again.  The size, a fold or the notice changing, or the
  // status text, recompose what they touch.  What was written is marked in
  // `out.changed`.
  void Compose(const Grid& grid, const GridChanges& grid_changed, int cursor_row, int cursor_col,
               uint16_t shape, std::string_view status, int rows, int cols, PhysicalFrame& out);

  // The last sentence of the size notice ("press Esc to cancel"), or "".
  void SetNoticeHint(std::string_view cp437_hint) { hint_.assign(cp437_hint); }

  // The grid row left out by the last Compose (0: none).
  int FoldedRow() const { return folded_; }
  // The terminal row grid row `row` showed on in the last Compose; 0 when
  // it was left out or the form was hidden.
  int PhysicalRow(int row) const;

 private:
  bool Foldable(const Grid& grid, int row, int cursor_row) const;
  void ComposeNotice(int rows, int cols, int need_rows, bool whole, PhysicalFrame& out);
  void ComposeStatus(std::string_view status, PhysicalFrame& out);

  // What the last Compose drew, so the next need draw only what differs.
  bool composed_ = false;
  bool notice_before_ = false;
  int fold_drawn_ = 0;
  std::string status_drawn_;
  std::string notice_drawn_;

  int folded_ = 0;         // in the last Compose
  int folded_before_ = 0;  // the last row folded at all
  bool notice_ = false;
  std::string hint_;
};

}  // namespace bfentry::con
