// SPDX-License-Identifier: MIT
#include "console/saved_screen.h"

#include <string_view>

namespace bfentry::con {

SavedScreen::SavedScreen(const Console& c)
    : x_(c.WhereX()), y_(c.WhereY()), shape_(c.CursorShape()), attr_(c.TextAttr()) {
  cells_.reserve(Console::kRows * Console::kCols);
  for (int row = 1; row <= Console::kRows; ++row)
    for (int col = 1; col <= Console::kCols; ++col) cells_.push_back(c.CellAt(row, col));
}

void SavedScreen::PutBack(Console& c) const {
  size_t i = 0;
  for (int row = 1; row <= Console::kRows; ++row)
    for (int col = 1; col <= Console::kCols; ++col, ++i)
      c.WriteText(row, col, std::string_view(reinterpret_cast<const char*>(&cells_[i].ch), 1),
                  cells_[i].attr);
  c.SetTextAttr(attr_);
  c.GotoXY(x_, y_);
  c.SetCursorShape(shape_);
}

}  // namespace bfentry::con
