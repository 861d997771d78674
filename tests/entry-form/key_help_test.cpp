// SPDX-License-Identifier: MIT
// F1's key list: made from the table in force, drawn over the form and
// taken away again cell for cell; and entry-form(1) lists both tables as
// the program does.
#include "tools/entry-form/key_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/keys.h"
#include "entry/state.h"
#include "support/memory_fixture.h"

namespace entry_form {
namespace {

// The screen when the list waits for its key.
std::vector<std::string> g_rows;
bfentry::con::KeyWord RememberScreen() {
  auto& grid = static_cast<bfentry::con::GridConsole&>(bfentry::con::Get());
  g_rows.clear();
  for (int r = 1; r <= bfentry::con::Console::kRows; ++r) g_rows.push_back(grid.RowText(r));
  return bfentry::con::Get().ReadKey();
}

class KeyHelpTest : public testing_support::MemoryConsoleTest {};

bool Shows(const std::vector<std::string>& rows, const std::string& keys, const std::string& action) {
  for (const std::string& r : rows)
    if (r.find(keys) != std::string::npos && r.find(action) != std::string::npos) return true;
  return false;
}

TEST_F(KeyHelpTest, ListsTheTableInForceOverTheFormAndPutsItBack) {
  for (int r = 1; r <= bfentry::con::Console::kRows; ++r)
    console.WriteText(r, 1, "form row " + std::to_string(r), static_cast<uint8_t>(0x10 + r));
  console.GotoXY(12, 5);
  console.CursorThick();
  std::vector<bfentry::con::Cell> before;
  for (int r = 1; r <= bfentry::con::Console::kRows; ++r)
    for (int c = 1; c <= bfentry::con::Console::kCols; ++c) before.push_back(console.CellAt(r, c));

  const Colours colours;
  for (bool several : {false, true}) {
    SCOPED_TRACE(several ? "records" : "one record");
    bfentry::entry::ResetEngineState();
    bfentry::entry::engine.GetKeyHook = &RememberScreen;
    InstallFormKeys(Keys::kReadline, several);
    console.PushKey(0x1E61);  // 'a': taken by the list, never typed
    ShowKeysAndHelp("The shelf code.", colours, several);
    EXPECT_EQ(console.PendingKeys(), 0u);
    ASSERT_EQ(g_rows.size(), 25u);
    EXPECT_NE(g_rows[0].find("Keys"), std::string::npos);
    EXPECT_TRUE(Shows(g_rows, "Ctrl-W, Alt-Backspace", "delete the word left of the cursor"));
    EXPECT_TRUE(Shows(g_rows, "Enter", "next field; on the last, done"));
    EXPECT_TRUE(Shows(g_rows, "Ctrl-J, F10", "done"));
    EXPECT_EQ(Shows(g_rows, "F8", "delete the record on screen"), several);
    EXPECT_EQ(Shows(g_rows, "PgDn / PgUp", "next / previous record"), several);
    EXPECT_EQ(g_rows[24].substr(0, 17), " The shelf code. ");
    size_t i = 0;
    for (int r = 1; r <= bfentry::con::Console::kRows; ++r)
      for (int c = 1; c <= bfentry::con::Console::kCols; ++c, ++i) {
        ASSERT_EQ(console.CellAt(r, c).ch, before[i].ch) << r << "," << c;
        ASSERT_EQ(console.CellAt(r, c).attr, before[i].attr) << r << "," << c;
      }
    EXPECT_EQ(console.WhereX(), 12);
    EXPECT_EQ(console.WhereY(), 5);
    EXPECT_EQ(console.CursorShape(), bfentry::con::kCursorThick);
  }
}

// The .TP items that follow `heading` in the man page, up to the next
// heading, roff's escapes undone: "keys\taction".
std::vector<std::string> ManList(const std::string& page, const std::string& heading) {
  std::vector<std::string> rows;
  size_t at = page.find(heading);
  if (at == std::string::npos) return rows;
  at = page.find('\n', at) + 1;
  const size_t end = std::min(page.find("\n.S", at), page.size());
  std::istringstream in(page.substr(at, end - at));
  auto plain = [](const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\-") == 0) {
        out += '-';
        ++i;
      } else {
        out += line[i];
      }
    }
    return out;
  };
  std::string tp, keys, action;
  while (std::getline(in, tp) && tp == ".TP" && std::getline(in, keys) && std::getline(in, action))
    rows.push_back(plain(keys) + "\t" + plain(action));
  return rows;
}

TEST_F(KeyHelpTest, TheManPageListsBothTablesAsTheProgramHasThem) {
  namespace fs = std::filesystem;
  const char* src = std::getenv("BF_SOURCE_DIR");
  const fs::path path = (src ? fs::path(src) : fs::path(__FILE__).parent_path() / ".." / "..") /
                        "man" / "entry-form.1.in";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::stringstream page;
  page << file.rdbuf();
  const struct {
    Keys keys;
    const char* heading;
  } tables[] = {{Keys::kReadline, ".SS The readline keys"}, {Keys::kWordStar, ".SS The WordStar keys"}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.heading);
    bfentry::entry::ResetEngineState();
    InstallFormKeys(t.keys, true);
    std::vector<std::string> want;
    for (const bfentry::entry::KeyListLine& l : FormKeyList(true)) want.push_back(l.keys + "\t" + l.action);
    EXPECT_EQ(ManList(page.str(), t.heading), want);
  }
}

}  // namespace
}  // namespace entry_form
