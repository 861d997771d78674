// SPDX-License-Identifier: MIT
// Test support: a memory console installed as the current console and the
// engine state put back to its start-up values, for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_console.h"
#include "entry/state.h"

namespace testing_support {

class MemoryConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = bfentry::con::Install(&console);
    bfentry::entry::ResetEngineState();
  }
  void TearDown() override {
    bfentry::con::Install(previous_);
    bfentry::entry::ResetEngineState();
  }

  // Asserts rows of the screen: `text` rows compared cell for cell from
  // `first_row`, columns 1..length of each expected row.
  void ExpectRows(int first_row, const std::vector<std::string>& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      int row = first_row + static_cast<int>(i);
      EXPECT_EQ(console.RowText(row).substr(0, text[i].size()), text[i]) << "row " << row;
    }
  }
  // Asserts attributes of one row from `col` on: `map` holds one character
  // per cell, looked up in `legend` (e.g. {{'.', 0x07}, {'#', 0x8F}}).
  void ExpectAttrs(int row, int col, const std::string& map,
                   const std::vector<std::pair<char, uint8_t>>& legend) {
    for (size_t i = 0; i < map.size(); ++i) {
      uint8_t want = 0;
      bool known = false;
      for (auto& [c, a] : legend)
        if (c == map[i]) { want = a; known = true; }
      ASSERT_TRUE(known) << "legend lacks '" << map[i] << "'";
      int c = col + static_cast<int>(i);
      EXPECT_EQ(console.CellAt(row, c).attr, want) << "row " << row << " col " << c;
    }
  }

  bfentry::con::MemoryConsole console;

 private:
  bfentry::con::Console* previous_ = nullptr;
};

}  // namespace testing_support
