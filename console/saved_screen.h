// SPDX-License-Identifier: MIT
// The whole screen as it stands (every cell, the cursor, its shape and the
// text attribute), taken before something is drawn over the form (a key
// list, a help screen) and put back cell for cell afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "console.h"

namespace bfentry::con {

class SavedScreen {
 public:
  explicit SavedScreen(const Console& c);
  // Writes every saved cell back, then the attribute, cursor and shape.
  void PutBack(Console& c) const;

 private:
  std::vector<Cell> cells_;  // row by row, Console::kRows x Console::kCols
  int x_, y_;
  uint16_t shape_;
  uint8_t attr_;
};

}  // namespace bfentry::con
