// SPDX-License-Identifier: MIT
// bfentry::testing::Terminal: the script it builds, as the program reads
// it, the screen read back as UTF-8, and a script that runs out.
#include "console/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/code_page.h"

namespace {

using bfentry::con::KeyWord;
using bfentry::testing::Ctrl;
using bfentry::testing::OutOfScript;
using bfentry::testing::Terminal;
namespace keys = bfentry::testing::keys;

std::vector<KeyWord> ReadAll(Terminal& term) {
  std::vector<KeyWord> read;
  while (term.Pending() > 0 && bfentry::con::Get().KeyPressed()) read.push_back(bfentry::con::Get().ReadKey());
  return read;
}

TEST(TestingTerminal, ScriptsKeysAsAKeyboardTypesThem) {
  Terminal term;
  term.Type("aé\t\n").Press({keys::kF10, Ctrl('K'), 'D'}).Type("中x");
  // é is code page 437 byte 0x82; 中 is refused by the console and never read.
  EXPECT_EQ(ReadAll(term), (std::vector<KeyWord>{0x1E61, 0x0082, keys::kTab, keys::kCtrlEnter,
                                                 keys::kF10, 0x250B, 0x2044, 0x2D78}));
  EXPECT_EQ(term.Pending(), 0u);

  // On a growing page a character takes a byte of its own as it is typed.
  term.console().SetPage(std::shared_ptr<bfentry::con::CodePage>(bfentry::con::CodePage::Growing()));
  term.Type("Ł");
  const KeyWord k = bfentry::con::Get().ReadKey();
  EXPECT_EQ(term.console().Page().ToUnicode(static_cast<uint8_t>(k & 0xFF)), U'Ł');
}

TEST(TestingTerminal, ReadsTheScreenAsUtf8AndAttributes) {
  Terminal term;
  term.console().WriteText(2, 3, "Gr\x94\xE1" "e", 0x1E);
  EXPECT_EQ(term.Row(2), "  Größe");
  EXPECT_EQ(term.Row(1), "");
  EXPECT_EQ(term.Attr(2, 3), 0x1E);
  EXPECT_EQ(term.Attr(2, 8), 0x07);
  EXPECT_EQ(term.Text().rfind("\n  Größe\n", 0), 0u);
  term.console().GotoXY(7, 4);
  EXPECT_EQ(term.CursorRow(), 4);
  EXPECT_EQ(term.CursorCol(), 7);

  // Too small a terminal shows the size notice in place of the screen.
  // (The resize comes when the program next looks for a key.)
  term.Resize(10, 40).Press(keys::kEsc);
  bfentry::con::Get().KeyPressed();
  const std::string shown = term.Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 10);
  EXPECT_EQ(shown.find("Größe"), std::string::npos);
}

TEST(TestingTerminal, ARunOutScriptShowsTheScreenAndTheConsoleIsGivenBack) {
  bfentry::con::Console* before = bfentry::con::Install(nullptr);
  bfentry::con::Install(before);
  {
    Terminal term;
    EXPECT_EQ(&bfentry::con::Get(), &term.console());
    term.console().WriteText(5, 1, "Name: Ada", 0x07);
    term.Type("x");
    bfentry::con::Get().ReadKey();
    try {
      bfentry::con::Get().ReadKey();
      ADD_FAILURE() << "no exception";
    } catch (const OutOfScript& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("ran out"), std::string::npos) << what;
      EXPECT_NE(what.find("\nName: Ada\n"), std::string::npos) << what;
    }
    // Code that knows only the memory console's exception catches it too.
    EXPECT_THROW(bfentry::con::Get().WaitForInput(), bfentry::con::ScriptExhausted);
  }
  EXPECT_EQ(bfentry::con::Install(before), before);
}

}  // namespace
