// SPDX-License-Identifier: MIT
#include "console/screen_layout.h"

#include <algorithm>
#include <cstdio>

namespace bfentry::con {

namespace {
constexpr int kCols = Console::kCols, kRows = Console::kRows;
}  // namespace

std::string PhysicalFrame::RowText(int row) const {
  std::string s;
  for (int c = 1; c <= cols; ++c) s.push_back(static_cast<char>(At(row, c).ch));
  return s;
}

std::string PhysicalFrame::RowAttrs(int row) const {
  std::string s;
  for (int c = 1; c <= cols; ++c) s.push_back(static_cast<char>(At(row, c).attr));
  return s;
}

bool IsEmptyCell(Cell c) { return c.attr == 0x07 && (c.ch == ' ' || c.ch == 0 || c.ch == 0xFF); }

bool ScreenLayout::Foldable(const Grid& grid, int row, int cursor_row) const {
  if (row == cursor_row) return false;
  const Cell* cells = &grid[(row - 1) * kCols];
  return std::all_of(cells, cells + kCols, IsEmptyCell);
}

int ScreenLayout::PhysicalRow(int row) const {
  if (notice_ || row < 1 || row > kRows || row == folded_) return 0;
  // With row 10 folded, row 9 stays on 9, row 11 moves to 10 and row 25 to 24.
  return folded_ != 0 && row > folded_ ? row - 1 : row;
}

void ScreenLayout::Compose(const Grid& grid, const GridChanges& grid_changed, int cursor_row,
                           int cursor_col, uint16_t shape, std::string_view status, int rows,
                           int cols, PhysicalFrame& out) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  const size_t size = static_cast<size_t>(rows) * cols;
  bool whole = !composed_ || out.rows != rows || out.cols != cols || out.cells.size() != size;
  out.rows = rows;
  out.cols = cols;
  out.cursor_row = out.cursor_col = 0;
  out.cursor_shape = kCursorHidden;

  folded_ = 0;
  notice_ = cols < kCols || rows < kRows - 1;
  if (!notice_ && rows == kRows - 1) {
    int keep = folded_before_;
    if (keep == 0 || !Foldable(grid, keep, cursor_row)) {
      keep = 0;
      for (int r = kRows; r >= 1 && keep == 0; --r)
        if (Foldable(grid, r, cursor_row)) keep = r;
    }
    folded_ = keep;
    notice_ = keep == 0;
  }
  // Remembered across a notice or a full-size spell, so coming back to 24
  // rows folds the row it folded before where it still can.
  if (folded_ != 0) folded_before_ = folded_;
  out.notice = notice_;
  // Another fold moves every row below it; the notice replaces everything.
  whole = whole || notice_ != notice_before_ || folded_ != fold_drawn_;
  composed_ = true;
  notice_before_ = notice_;
  fold_drawn_ = folded_;
  if (whole) {
    out.cells.assign(size, Cell{' ', 0x07});
    out.MarkAll();
    status_drawn_.clear();
  }
  if (notice_) {
    // 24 rows hold the form while one of its rows shows nothing.
    int need_rows = kRows;
    for (int r = 1; r <= kRows && need_rows == kRows; ++r)
      if (Foldable(grid, r, cursor_row)) need_rows = kRows - 1;
    ComposeNotice(rows, cols, need_rows, whole, out);
    return;
  }

  if (whole) {
    for (int r = 1; r <= kRows; ++r)
      if (int pr = PhysicalRow(r))
        std::copy_n(&grid[(r - 1) * kCols], kCols, &out.cells[(pr - 1) * out.cols]);
  } else {
    for (uint32_t left = grid_changed.rows; left != 0; left &= left - 1) {
      const int r = __builtin_ctz(left) + 1;
      const int pr = PhysicalRow(r);
      if (pr == 0) continue;
      const ColumnSpan span = grid_changed.cols[static_cast<size_t>(r - 1)];
      std::copy(&grid[(r - 1) * kCols + span.lo], &grid[(r - 1) * kCols + span.hi],
                &out.cells[(pr - 1) * out.cols + span.lo]);
      out.Mark(pr - 1, span.lo, span.hi);
    }
  }
  if (HasStatusRow(rows, cols)) ComposeStatus(status, out);
  out.cursor_row = PhysicalRow(cursor_row);
  out.cursor_col = out.cursor_row ? cursor_col : 0;
  out.cursor_shape = shape;
}

void ScreenLayout::ComposeStatus(std::string_view status, PhysicalFrame& out) {
  // Compared as the row shows it: the text cut to 80 columns.
  status = status.substr(0, std::min(status.size(), static_cast<size_t>(kCols)));
  if (status == status_drawn_) return;
  status_drawn_.assign(status);
  Cell* line = &out.cells[(kStatusRow - 1) * out.cols];
  if (status.empty()) {
    std::fill_n(line, kCols, Cell{' ', 0x07});
  } else {
    for (int c = 0; c < kCols; ++c)
      line[c] = Cell{c < static_cast<int>(status.size()) ? static_cast<uint8_t>(status[c])
                                                         : static_cast<uint8_t>(' '),
                     kStatusAttr};
  }
  out.Mark(kStatusRow - 1, 0, kCols);
}

void ScreenLayout::ComposeNotice(int rows, int cols, int need_rows, bool whole,
                                 PhysicalFrame& out) {
  char size[120];
  std::snprintf(size, sizeof size,
                "This form needs a terminal of at least %dx%d characters; this one is %dx%d. "
                "Please make the window larger",
                kCols, need_rows, cols, rows);
  std::string text(size);
  if (!hint_.empty()) text.append(", or ").append(hint_);
  text += '.';
  // Its text follows the grid (the size it needs) and the program (its
  // way out): drawn again, whole, only when that changed.
  if (!whole && text == notice_drawn_) return;
  notice_drawn_ = text;
  if (!whole) {
    out.cells.assign(out.cells.size(), Cell{' ', 0x07});
    out.MarkAll();
  }
  // Word-wrapped to the width there is.
  std::string_view rest(text);
  int row = 1;
  while (!rest.empty() && row <= rows && cols > 0) {
    size_t take = rest.size();
    if (take > static_cast<size_t>(cols)) {
      size_t space = rest.rfind(' ', static_cast<size_t>(cols));
      take = (space == std::string_view::npos || space == 0) ? static_cast<size_t>(cols) : space;
    }
    for (size_t i = 0; i < take; ++i)
      out.cells[(row - 1) * cols + i] = Cell{static_cast<uint8_t>(rest[i]), 0x07};
    ++row;
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
}

}  // namespace bfentry::con
