// SPDX-License-Identifier: MIT
// The form's status line: its texts, and what it shows through a session on
// a terminal taller than the 80x25 screen.
#include "app/status_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "app_test_support.h"
#include "entry/screen.h"
#include "entry/state.h"
#include "session_console.h"

namespace {

using app_test::Batch;
using app_test::SessionConsole;
using app_test::Snapshot;
using bfentry::con::KeyWord;

constexpr KeyWord kTab = 0x0F09, kEsc = 0x011B, kPgDn = 0x5100, kIns = 0x5200, kCtrlK = 0x250B,
                  kCtrlD = 0x2004, kCtrlQ = 0x1011, kF1 = 0x3B00;

const std::string kKeys = "Esc Esc save \xFA Ctrl-K D quit unsaved \xFA F1 keys";

TEST(FormStatusLine, ShowsPageModeAndKeysOrTheBegunCommand) {
  struct Case {
    int page;
    bool insert;
    std::string pending;
    std::string line;
  };
  const Case cases[] = {
      {3, true, "", "Application 3 of 20 \xFA Insert \xFA " + kKeys},
      // The longest state still leaves room for every key in 80 columns.
      {20, false, "", "Application 20 of 20 \xFA Overtype \xFA " + kKeys},
      {1, true, "Ctrl-K", "Application 1 of 20 \xFA Insert \xFA Ctrl-K ..."},
  };
  for (const Case& c : cases) {
    const std::string line = app::FormStatusLine(c.page, 20, c.insert, c.pending);
    EXPECT_EQ(line, c.line);
    EXPECT_LE(line.size(), 80u);
  }
}

TEST(FormStatusLine, NamesTheKeyThatBeganACommand) {
  EXPECT_EQ(app::PendingKeyName(kCtrlK), "Ctrl-K");
  EXPECT_EQ(app::PendingKeyName(kCtrlQ), "Ctrl-Q");
  EXPECT_EQ(app::PendingKeyName(bfentry::con::CharKey('x')), "x");
  EXPECT_EQ(app::PendingKeyName(kF1), "");
}

class StatusLineSessionTest : public app_test::SessionTest {
 protected:
  // A fresh session on a terminal of `rows` rows; it must end with status 0.
  std::vector<Snapshot> Session(int rows, const std::vector<Batch>& batches) {
    console = SessionConsole();
    bfentry::entry::ResetEngineState();
    console.SetTerminalSize(rows, 80);
    EXPECT_EQ(SessionTest::Session(batches), 0);
    return console.Snapshots();
  }
};

TEST_F(StatusLineSessionTest, FollowsPageModeRefusalsAndBegunCommands) {
  const std::string required = "Fill in Alias, Abbreviation and Join as before ";
  struct Step {
    Batch keys;
    std::string status;  // shown once the keys are taken
  };
  const std::vector<Step> steps = {
      {{kPgDn}, required + "leaving this application"},
      {{"a"}, "Application 1 of 20 \xFA Insert \xFA " + kKeys},  // the next key ends it
      {{kTab}, "Application 1 of 20 \xFA Insert \xFA " + kKeys},
      {{kTab}, "Abbreviation must be filled in"},
      {{"b", kTab, kIns}, "Application 1 of 20 \xFA Overtype \xFA " + kKeys},
      {{kIns, kCtrlK}, "Application 1 of 20 \xFA Insert \xFA Ctrl-K ..."},
      {{kCtrlD}, required + "ending"},
      {{"m", kPgDn}, "Application 2 of 20 \xFA Insert \xFA " + kKeys},
      {{kEsc}, "Application 2 of 20 \xFA Insert \xFA " + kKeys},
      {{kEsc}, ""},  // saves and ends: nothing shown after it
  };
  std::vector<Batch> batches;
  for (const Step& s : steps) batches.push_back(s.keys);
  const std::vector<Snapshot> tall = Session(30, batches);
  ASSERT_EQ(tall.size(), steps.size());
  EXPECT_EQ(tall[0].status, "Application 1 of 20 \xFA Insert \xFA " + kKeys);
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    EXPECT_EQ(tall[i + 1].status, steps[i].status) << "after step " << i;
    EXPECT_LE(steps[i].status.size(), 80u) << "step " << i;
  }
  // Each refusal keeps its beep.
  EXPECT_EQ(console.Tones(), std::vector<bfentry::con::Tone>(3, bfentry::con::Tone{700, 100}));

  // The 80x25 screen is the same as on a terminal without a status line.
  const std::vector<Snapshot> plain = Session(25, batches);
  ASSERT_EQ(plain.size(), tall.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].status, "");
    EXPECT_TRUE(plain[i].cells == tall[i].cells) << "screen differs after step " << i;
  }
}

}  // namespace
