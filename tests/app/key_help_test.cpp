// SPDX-License-Identifier: MIT
// The form's key table: it lists exactly the keys the engine's table binds,
// the README's key tables say the same, and F1 in the form shows it over
// the whole screen and puts the form back untouched.
#include "app/key_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/record.h"
#include "app_test_support.h"
#include "entry/keys.h"
#include "entry/screen.h"
#include "entry/state.h"
#include "session_console.h"

namespace {

namespace fs = std::filesystem;
using app_test::Batch;
using app_test::SessionConsole;
using app_test::Snapshot;
using bfentry::con::KeyWord;

constexpr KeyWord kTab = 0x0F09, kEsc = 0x011B, kPgDn = 0x5100, kF1 = 0x3B00, kCtrlK = 0x250B,
                  kIns = 0x5200;

struct ReadmeGroup {
  std::string name;
  std::vector<std::pair<std::string, std::string>> rows;
};

// The "### name" groups of the README's "## Keys" section with the rows of
// their two-column tables (header and rule rows left out).
std::vector<ReadmeGroup> ReadmeKeyGroups() {
  const char* src = std::getenv("BF_SOURCE_DIR");
  const fs::path root = src ? fs::path(src) : fs::path(__FILE__).parent_path() / ".." / "..";
  std::istringstream in(app_test::ReadFile(root / "README.md"));
  std::vector<ReadmeGroup> groups;
  bool in_keys = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) in_keys = line == "## Keys";
    if (!in_keys) continue;
    if (line.rfind("### ", 0) == 0) {
      groups.push_back({line.substr(4), {}});
    } else if (line.rfind("| ", 0) == 0 && !groups.empty() && line != "| Key | What it does |") {
      const size_t bar = line.find(" | ");
      groups.back().rows.emplace_back(line.substr(2, bar - 2),
                                      line.substr(bar + 3, line.size() - bar - 5));
    }
  }
  // Groups without a table (prose subsections) are not key groups.
  std::erase_if(groups, [](const ReadmeGroup& g) { return g.rows.empty(); });
  return groups;
}

TEST(KeyHelpTable, IsTheReadmesKeyTables) {
  const std::vector<ReadmeGroup> readme = ReadmeKeyGroups();
  const auto groups = app::KeyHelpGroups();
  ASSERT_EQ(readme.size(), groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(std::string(groups[g].name));
    EXPECT_EQ(readme[g].name, groups[g].name);
    ASSERT_EQ(readme[g].rows.size(), groups[g].rows.size());
    for (size_t r = 0; r < groups[g].rows.size(); ++r) {
      EXPECT_EQ(readme[g].rows[r].first, groups[g].rows[r].keys);
      EXPECT_EQ(readme[g].rows[r].second, groups[g].rows[r].action);
    }
  }
}

class KeyHelpSessionTest : public app_test::SessionTest {
 protected:
  const Snapshot& After(size_t batch) const { return console.Snapshots().at(batch); }
};

// After a run the engine's table is the one the form ran with.
TEST_F(KeyHelpSessionTest, ListsEveryKeyOfTheTableTheFormRunsWith) {
  ASSERT_EQ(Session({{kEsc}, {kEsc}}), 0);
  EXPECT_EQ(app::KeyHelpMismatches(bfentry::entry::engine.KeyCommandTable.data()),
            std::vector<std::string>{});
}

// A table that drifted from the help, in each way it can.
TEST_F(KeyHelpSessionTest, NamesEveryKeyWhereTheTableAndTheHelpDisagree) {
  using namespace bfentry::entry;
  constexpr KeyWord kF5 = 0x3F00, kCtrlT = 0x1414, kCtrlG = 0x2207, kCtrlD = 0x2004;
  struct Case {
    const char* name;
    uint8_t command;
    int count;
    KeyWord key1, key2;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"a key bound that no row lists", cmdUser3, 1, kF5, 0,
       {"F5 gives cmdUser3 but no row lists it"}},
      {"a listed key unbound", cmdNone, 1, kCtrlT, 0,
       {"Ctrl-T is listed for cmdDelWord but gives cmdNone"}},
      {"a listed key bound to another command", cmdDelLeft, 1, kCtrlG, 0,
       {"Ctrl-G is listed for cmdDelChar but gives cmdDelLeft"}},
      {"a listed sequence bound to another command", cmdQuit, 2, kCtrlK, kCtrlD,
       {"Ctrl-K D is listed for cmdDone but gives cmdQuit"}},
  };
  ASSERT_EQ(Session({{kEsc}, {kEsc}}), 0);
  const auto ran_with = engine.KeyCommandTable;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.KeyCommandTable = ran_with;
    ASSERT_TRUE(AddCommand(c.command, c.count, c.key1, c.key2));
    EXPECT_EQ(app::KeyHelpMismatches(engine.KeyCommandTable.data()), c.found);
  }
}

void ExpectSameScreen(const Snapshot& got, const Snapshot& want) {
  for (int row = 1; row <= bfentry::con::Console::kRows; ++row)
    for (int col = 1; col <= bfentry::con::Console::kCols; ++col)
      ASSERT_EQ(got.At(row, col), want.At(row, col)) << "row " << row << " col " << col;
  EXPECT_EQ(got.col, want.col);
  EXPECT_EQ(got.row, want.row);
  EXPECT_EQ(got.cursor_shape, want.cursor_shape);
}

TEST_F(KeyHelpSessionTest, F1ShowsEveryGroupOverTheWholeScreen) {
  console.SetTerminalSize(30, 80);
  Session({{"ann", kF1}, {kEsc}, {kEsc}, {kEsc}});
  const Snapshot& help = After(1);
  EXPECT_EQ(help.status, "Keys \xFA any key goes back to the form");
  EXPECT_EQ(After(2).status, After(0).status);
  EXPECT_EQ(help.cursor_shape, bfentry::con::kCursorHidden);
  const std::string title = "brackenfly artists application \xFA keys";
  EXPECT_EQ(help.Text(1, 1, 80), " " + bfentry::con::Centre(title, 78) + " ");
  EXPECT_EQ(help.Text(25, 1, 80), " " + bfentry::con::Centre("any key goes back to the form", 78) + " ");
  EXPECT_EQ(help.At(1, 40).attr, app::MessageAttr);
  EXPECT_EQ(help.Text(2, 1, 80), std::string(80, ' '));
  // One screen row per key row from row 3, the group's name on its first;
  // nothing of the form shows through.
  int row = 3;
  for (const app::KeyHelpGroup& g : app::KeyHelpGroups()) {
    SCOPED_TRACE(std::string(g.name));
    for (size_t r = 0; r < g.rows.size(); ++r, ++row) {
      const std::string group = r == 0 ? std::string(g.name) : "";
      std::string line = " " + group + std::string(9 - group.size(), ' ') +
                         std::string(g.rows[r].keys) +
                         std::string(42 - g.rows[r].keys.size(), ' ') + std::string(g.rows[r].action);
      line.resize(80, ' ');
      EXPECT_EQ(help.Text(row, 1, 80), line);
      EXPECT_EQ(help.At(row, 2).attr, r == 0 ? app::MessageAttr : 0x07);
      EXPECT_EQ(help.At(row, 11).attr, 0x07);
      EXPECT_EQ(help.At(row, 53).attr, 0x07);
    }
  }
  EXPECT_LE(row, 25);
  for (; row <= 24; ++row) EXPECT_EQ(help.Text(row, 1, 80), std::string(80, ' '));
}

// Whatever key closes the help, the form is back cell for cell with its
// cursor, that key does nothing else, and the field goes on being edited
// where it was.
TEST_F(KeyHelpSessionTest, AnyKeyClosesF1AndTheFormComesBackUntouched) {
  struct Case {
    const char* name;
    KeyWord closing;
  };
  const Case cases[] = {
      {"a character", bfentry::con::CharKey('x')}, {"Esc", kEsc},   {"PgDn", kPgDn},
      {"Ins", kIns},                      {"F1", kF1},     {"Ctrl-K", kCtrlK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bfentry::entry::ResetEngineState();
    console = SessionConsole();
    // Alias "ann" (a string field), then Age "1" (a number field): F1 in
    // each, closed by the key, then one more character (the full Age moves
    // on by itself).
    const int code = Session({
        {"ann"}, {kF1}, {c.closing}, {"e", kTab, "ab", kTab, kTab, "1"},
        {kF1}, {c.closing}, {"2", kTab, kTab, kTab, kTab, "m", kTab},
        {kEsc}, {kEsc},
    });
    EXPECT_EQ(code, 0);
    ExpectSameScreen(After(3), After(1));
    ExpectSameScreen(After(6), After(4));
    EXPECT_TRUE(bfentry::entry::engine.InsertMode);
    // Saved from page 1 (a closing PgDn did not move on), as typed.
    EXPECT_EQ(app::PageNumber, 1);
    EXPECT_EQ(app::CurrentRecord.Alias.View(), "anne");
    EXPECT_EQ(app::CurrentRecord.Abbreviation.View(), "ab");
    EXPECT_EQ(app::CurrentRecord.Age.View(), "12");
    EXPECT_EQ(app::CurrentRecord.JoinAs.View(), "m");
    EXPECT_TRUE(console.Tones().empty());
    bfentry::entry::DisposeEntryScreen(app::ApplicationScreen);
  }
}

}  // namespace
