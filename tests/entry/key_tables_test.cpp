// SPDX-License-Identifier: MIT
// The line-editor key table through the reader, switching tables, and the
// key list made from the table in force.
#include "entry/key_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "entry/keys.h"
#include "support/memory_fixture.h"

namespace {

using namespace bfentry::entry;
using bfentry::con::KeyWord;

KeyWord Ch(char c) { return bfentry::con::CharKey(static_cast<uint8_t>(c)); }

class KeyTablesTest : public testing_support::MemoryConsoleTest {
 protected:
  uint8_t Read(const std::vector<KeyWord>& keys) {
    for (KeyWord k : keys) console.PushKey(k);
    KeyWord kw = 0;
    return ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, kw);
  }
  static std::string Keys(const std::vector<KeyListLine>& lines, std::string_view action) {
    for (const KeyListLine& l : lines)
      if (l.action == action) return l.keys;
    return "(no line '" + std::string(action) + "')";
  }
};

TEST_F(KeyTablesTest, LineEditorKeysAreReadlines) {
  UseKeyTable(KeyTable::kLineEditor);
  struct Case {
    const char* key;
    std::vector<KeyWord> words;
    uint8_t command;
  };
  const Case cases[] = {
      {"Ctrl-A", {0x1E01}, cmdHome},          {"Ctrl-E", {0x1205}, cmdEnd},
      {"Ctrl-B", {0x3002}, cmdLeft},          {"Ctrl-F", {0x2106}, cmdRight},
      {"Alt-B", {0x3000}, cmdWordLeft},       {"Alt-F", {0x2100}, cmdWordRight},
      {"Ctrl-Left", {0x7300}, cmdWordLeft},   {"Ctrl-Right", {0x7400}, cmdWordRight},
      {"Ctrl-U", {0x1615}, cmdDelBol},        {"Ctrl-K", {0x250B}, cmdDelEol},
      {"Ctrl-W", {0x1117}, cmdDelWordLeft},   {"Alt-Backspace", {0x0E00}, cmdDelWordLeft},
      {"Ctrl-D", {0x2004}, cmdDelChar},       {"Alt-D", {0x2000}, cmdDelWord},
      {"Backspace", {0x0E08}, cmdDelLeft},    {"Ctrl-V", {0x2F16}, cmdCtrlChar},
      {"Enter", {0x1C0D}, cmdEnterDone},      {"Ctrl-Enter", {0x1C0A}, cmdDone},
      {"Tab", {0x0F09}, cmdTab},              {"Shift-Tab", {0x0F00}, cmdBackTab},
      {"Esc", {0x011B}, cmdQuit},             {"Ctrl-C", {0x0000}, cmdQuit},
      {"F1", {0x3B00}, cmdHelp},              {"PgDn", {0x5100}, cmdNextRecord},
      // Free in this table: WordStar's Ctrl-Q and Ctrl-Y, and F10 (the program's).
      {"Ctrl-Q", {0x1011}, cmdNone},          {"Ctrl-Y", {0x1519}, cmdNone},
      {"F10", {0x4400}, cmdNone},
      // No choice keys: they type.
      {"Space", {Ch(' ')}, cmdChar},          {"+", {Ch('+')}, cmdChar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(CommandName(Read(c.words)), CommandName(c.command));
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

TEST_F(KeyTablesTest, EitherTableMayBeInstalledAndTheProgramsBindingsGoOnTop) {
  UseKeyTable(KeyTable::kLineEditor);
  EXPECT_TRUE(std::equal(LineEditorKeyTableImage().begin(), LineEditorKeyTableImage().end(),
                         engine.KeyCommandTable.begin()));
  EXPECT_TRUE(std::all_of(engine.KeyCommandTable.begin() + 148, engine.KeyCommandTable.end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(AddCommand(cmdDone, 1, 0x4400, 0));  // F10
  EXPECT_EQ(Read({0x4400}), cmdDone);
  // Ctrl-K deletes here, so a sequence it begins cannot be bound.
  EXPECT_FALSE(AddCommand(cmdDone, 2, 0x250B, Ch('D')));

  UseKeyTable(KeyTable::kEngine);
  EXPECT_TRUE(std::equal(DefaultKeyTableImage().begin(), DefaultKeyTableImage().end(),
                         engine.KeyCommandTable.begin()));
  EXPECT_EQ(Read({0x4400}), cmdNone);
  EXPECT_EQ(Read({0x250B, Ch('d')}), cmdDone);
}

const char* EntryFormWords(uint8_t command) {
  if (command == cmdUser1) return "delete the record";
  if (command == cmdNextRecord) return "";  // one record only
  return nullptr;
}

TEST_F(KeyTablesTest, TheListIsMadeFromTheTableInForce) {
  UseKeyTable(KeyTable::kLineEditor);
  ASSERT_TRUE(AddCommand(cmdDone, 1, 0x4400, 0));
  ASSERT_TRUE(AddCommand(cmdUser1, 1, 0x4200, 0));  // F8
  std::vector<KeyListLine> lines = DescribeKeyTable(engine.KeyCommandTable.data(), &EntryFormWords);
  EXPECT_EQ(Keys(lines, "start / end of the field"), "Home, Ctrl-A / End, Ctrl-E");
  EXPECT_EQ(Keys(lines, "word left / right"), "Ctrl-Left, Alt-B / Ctrl-Right, Alt-F");
  EXPECT_EQ(Keys(lines, "delete the word left of the cursor"), "Ctrl-W, Alt-Backspace");
  EXPECT_EQ(Keys(lines, "next field; on the last, done"), "Enter");
  EXPECT_EQ(Keys(lines, "done"), "Ctrl-J, F10");
  EXPECT_EQ(Keys(lines, "cancel"), "Esc, Ctrl-C");
  EXPECT_EQ(Keys(lines, "delete the record"), "F8");
  // A pair the program words on one side splits; the side left out goes.
  EXPECT_EQ(Keys(lines, "previous record"), "PgUp");
  EXPECT_EQ(Keys(lines, "next / previous record"), "(no line 'next / previous record')");
  EXPECT_EQ(Keys(lines, "next record"), "(no line 'next record')");
  // A binding removed is gone from the list.
  ASSERT_TRUE(AddCommand(cmdNone, 1, 0x4200, 0));
  lines = DescribeKeyTable(engine.KeyCommandTable.data(), &EntryFormWords);
  EXPECT_EQ(Keys(lines, "delete the record"), "(no line 'delete the record')");
  for (const KeyListLine& l : lines) EXPECT_EQ(l.keys.find("scan"), std::string::npos) << l.keys;

  UseKeyTable(KeyTable::kEngine);
  lines = DescribeKeyTable(engine.KeyCommandTable.data());
  EXPECT_EQ(Keys(lines, "done"), "Ctrl-J, Ctrl-K D, Ctrl-K Q");
  EXPECT_EQ(Keys(lines, "start / end of the field"), "Home, Ctrl-Q S / End, Ctrl-Q D");
  EXPECT_EQ(Keys(lines, "cancel"), "Ctrl-C, Esc");  // the pseudo-key is left out
  EXPECT_EQ(Keys(lines, "next / previous record"), "PgDn / PgUp");
}

// Words that depend on the program's own state, which the context carries.
struct RecordsShown {
  bool several;
};

const char* RecordWords(uint8_t command, const void* context) {
  const bool several = static_cast<const RecordsShown*>(context)->several;
  if (command == cmdUser1) return several ? "delete the record" : "";
  if (command == cmdNextRecord || command == cmdPrevRecord) return several ? nullptr : "";
  return nullptr;
}

std::vector<std::string> Lines(const std::vector<KeyListLine>& lines) {
  std::vector<std::string> out;
  for (const KeyListLine& l : lines) out.push_back(l.keys + " | " + l.action);
  return out;
}

TEST_F(KeyTablesTest, AContextReachesTheWordsHookAsGiven) {
  UseKeyTable(KeyTable::kLineEditor);
  ASSERT_TRUE(AddCommand(cmdUser1, 1, 0x4200, 0));  // F8
  const uint8_t* table = engine.KeyCommandTable.data();
  const RecordsShown several{true}, one{false};
  std::vector<KeyListLine> lines = DescribeKeyTable(table, &RecordWords, &several);
  EXPECT_EQ(Keys(lines, "delete the record"), "F8");
  EXPECT_EQ(Keys(lines, "next / previous record"), "PgDn / PgUp");
  lines = DescribeKeyTable(table, &RecordWords, &one);
  EXPECT_EQ(Keys(lines, "delete the record"), "(no line 'delete the record')");
  EXPECT_EQ(Keys(lines, "next record"), "(no line 'next record')");
  EXPECT_EQ(Keys(lines, "previous record"), "(no line 'previous record')");
  // Without a hook, the engine's words: the list the plain form gives.
  EXPECT_EQ(Lines(DescribeKeyTable(table, nullptr, &several)), Lines(DescribeKeyTable(table)));
}

}  // namespace
