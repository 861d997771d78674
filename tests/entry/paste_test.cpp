// SPDX-License-Identifier: MIT
// Pasted characters fill the field they land in and go no further: a paste
// can never carry the user on to another field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/numeric_editor.h"
#include "entry/screen.h"
#include "entry/string_editor.h"
#include "support/memory_fixture.h"

namespace {

using namespace bfentry::entry;

class PasteTest : public testing_support::MemoryConsoleTest {
 protected:
  void TearDown() override {
    DisposeEntryScreen(screen_);
    MemoryConsoleTest::TearDown();
  }
  EntryField& Add(uint8_t width, bool numeric) {
    InitEntryScreen(screen_);
    SetNumericOption(numeric);
    SetClearFirstOption(true);
    AddStringField(screen_, "F", 1, 1, "", 1, 3, width, 0, nullptr, var_.Var());
    EntryField& f = *screen_.FirstField;
    screen_.CurField = &f;
    f.Converter(f, false);
    engine.CurrentCommand = cmdNone;  // as the edit loop leaves it before every field
    return f;
  }
  EntryScreen screen_;
  ShortString<20> var_;
};

TEST_F(PasteTest, TextFieldKeepsWhatFitsAndStaysUntilAKeyLeavesIt) {
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "overtype");
    engine.InsertMode = insert;
    EntryField& f = Add(4, false);
    console.Paste("abcdefgh");
    console.PushKey(0x0F09);  // Tab, typed
    EXPECT_EQ(EditStringField(0, screen_, f), cmdTab);
    EXPECT_EQ(f.EditBuf->Str(), "abcd");
    EXPECT_EQ(console.PendingKeys(), 0u);
    DisposeEntryScreen(screen_);
  }
}

TEST_F(PasteTest, TypedCharactersStillLeaveAFullTextField) {
  EntryField& f = Add(4, false);
  console.Paste("ab");
  console.Type("cd");
  EXPECT_EQ(EditStringField(0, screen_, f), cmdEnter);
  EXPECT_EQ(f.EditBuf->Str(), "abcd");
}

// What the field showed each time a key was asked for, and whether that
// key came from a paste.
struct Asked {
  std::string shown;
  bool pasted;
};
std::vector<Asked> g_asked;

bfentry::con::KeyWord ObservingRead() {
  bfentry::con::Console& c = bfentry::con::Get();
  std::string shown;
  for (int col = 3; col <= 4; ++col) shown += static_cast<char>(c.CellAt(1, col).ch);
  const bfentry::con::KeyWord k = c.ReadKey();
  g_asked.push_back({shown, c.LastKeyPasted()});
  return k;
}

// A paste's characters are read while they fit; the rest of the paste goes
// in one step, never read key by key, and the field is drawn once after
// the run, not for each character of it.
TEST_F(PasteTest, AFieldTakesAPasteAsOneRun) {
  for (bool numeric : {false, true}) {
    SCOPED_TRACE(numeric ? "number" : "text");
    EntryField& f = Add(2, numeric);
    engine.GetKeyHook = &ObservingRead;
    g_asked.clear();
    console.Paste(numeric ? "4321" : "abcdefgh");
    console.PushKey(0x0F09);
    EXPECT_EQ(numeric ? EditNumericField(screen_, f) : EditStringField(0, screen_, f), cmdTab);
    ASSERT_EQ(g_asked.size(), 3u) << "the two characters that fit, then Tab";
    EXPECT_TRUE(g_asked[0].pasted && g_asked[1].pasted && !g_asked[2].pasted);
    EXPECT_EQ(g_asked[1].shown, g_asked[0].shown) << "drawn in the middle of the run";
    EXPECT_EQ(g_asked[2].shown, numeric ? "43" : "ab");
    DisposeEntryScreen(screen_);
  }
}

TEST_F(PasteTest, NumericFieldFillsButDoesNotAdvance) {
  EntryField& f = Add(2, true);
  console.Paste("4321");
  console.PushKey(0x0F09);
  EXPECT_EQ(EditNumericField(screen_, f), cmdTab);
  EXPECT_EQ(f.EditBuf->Str(), "43");
  EXPECT_EQ(console.PendingKeys(), 0u);
}

}  // namespace
