// SPDX-License-Identifier: MIT
// Shared by the form's session tests: key scripts in batches, as a person
// types them, a memory console that hands out one batch each time the
// program waits with nothing left to read, taking a snapshot of what the
// user sees (cells, cursor, status line) first, and the fixture that runs
// the form on it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app_test_support.h"
#include "console/memory_console.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace app_test {

using bfentry::con::KeyWord;

struct Key {
  std::vector<KeyWord> words;
  Key(KeyWord k) : words{k} {}  // NOLINT: scripts mix keys and text
  Key(const char* text) {       // NOLINT
    for (const char* p = text; *p; ++p) words.push_back(bfentry::con::CharKey(static_cast<uint8_t>(*p)));
  }
};
using Batch = std::vector<Key>;

// What the user sees while the program waits.
struct Snapshot {
  std::array<bfentry::con::Cell, bfentry::con::Console::kCols * bfentry::con::Console::kRows> cells;
  int col, row;
  uint16_t cursor_shape;
  std::string status;  // the status line ("" on a terminal of 25 rows)

  std::string Text(int r, int from, int count) const {
    std::string s;
    for (int c = from; c < from + count; ++c) s += static_cast<char>(At(r, c).ch);
    return s;
  }
  bfentry::con::Cell At(int r, int c) const { return cells[(r - 1) * bfentry::con::Console::kCols + (c - 1)]; }
};

// Hands out one batch of keys each time the program waits with none left,
// taking a snapshot of the screen first.
class SessionConsole : public bfentry::con::MemoryConsole {
 public:
  void AddBatch(const Batch& batch) {
    std::deque<KeyWord> keys;
    for (const Key& k : batch) keys.insert(keys.end(), k.words.begin(), k.words.end());
    batches_.push_back(keys);
  }
  bool KeyPressed() override { return !current_.empty(); }
  KeyWord ReadKey() override {
    while (current_.empty()) WaitForInput();
    KeyWord k = current_.front();
    current_.pop_front();
    KeyTaken();  // a refusal shown ends with the key read after it
    return k;
  }
  void WaitForInput() override {
    if (!current_.empty()) return;
    snapshots_.push_back({Cells(), WhereX(), WhereY(), CursorShape(), StatusLineText()});
    if (batches_.empty()) throw bfentry::con::ScriptExhausted();
    current_ = batches_.front();
    batches_.pop_front();
  }
  // Snapshot k is the screen after batch k; snapshot 0 the screen before
  // any key.
  const std::vector<Snapshot>& Snapshots() const { return snapshots_; }
  size_t BatchesLeft() const { return batches_.size(); }

 private:
  std::deque<std::deque<KeyWord>> batches_;
  std::deque<KeyWord> current_;
  std::vector<Snapshot> snapshots_;
};

// The form run on a SessionConsole in a scratch directory of its own (the
// form writes its file into the current one), the engine's state fresh.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_console_ = bfentry::con::Install(&console);
    bfentry::entry::ResetEngineState();
  }
  void TearDown() override {
    // A script that ran out left the screen built.
    if (app::ApplicationScreen.FieldCount) bfentry::entry::DisposeEntryScreen(app::ApplicationScreen);
    bfentry::con::Install(previous_console_);
    bfentry::entry::ResetEngineState();
  }

  // Runs the program over the batches; the last batch must end it.
  int Session(const std::vector<Batch>& batches) {
    for (const Batch& b : batches) console.AddBatch(b);
    try {
      return app::RunApplication();
    } catch (const bfentry::con::ScriptExhausted&) {
      ADD_FAILURE() << "the program was still waiting for keys after the last batch";
      return -1;
    }
  }

  SessionConsole console;
  ScratchDir scratch_;

 private:
  bfentry::con::Console* previous_console_ = nullptr;
};

}  // namespace app_test
