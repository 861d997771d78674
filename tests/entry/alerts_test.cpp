// SPDX-License-Identifier: MIT
#include "entry/alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/screen.h"
#include "support/memory_fixture.h"

namespace {

using bfentry::entry::EntryScreen;
using bfentry::entry::PStr;

struct Report {
  uint8_t number;
  std::string message;
};
std::vector<Report> g_alerts;
void RecordingHook(EntryScreen&, uint8_t number, const PStr& message) {
  g_alerts.push_back({number, message.Str()});
}

class AlertsTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    g_alerts.clear();
    bfentry::entry::InitEntryScreen(screen);
  }
  EntryScreen screen;
};

TEST_F(AlertsTest, BeepIsToneDelayToneOffAtTheEngineSettings) {
  bfentry::entry::Beep();
  EXPECT_EQ(console.Tones(), (std::vector<bfentry::con::Tone>{{700, 100}}));
  EXPECT_EQ(console.Delays(), (std::vector<unsigned>{100}));

  console.ClearRecords();
  bfentry::entry::engine.BeepFrequency = 440;
  bfentry::entry::engine.BeepDuration = 250;
  bfentry::entry::Beep();
  EXPECT_EQ(console.Tones(), (std::vector<bfentry::con::Tone>{{440, 250}}));
}

TEST_F(AlertsTest, RecoverableReportBeepsWithoutHookAndWritesNothing) {
  bfentry::entry::ReportError(screen, bfentry::entry::kErrRequired, PStr(bfentry::entry::kMsgRequired));
  EXPECT_EQ(console.Tones(), (std::vector<bfentry::con::Tone>{{700, 100}}));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(console.RowText(r), std::string(80, ' ')) << r;
}

TEST_F(AlertsTest, RecoverableReportGoesToTheHookEvenWithAnEmptyMessage) {
  screen.ErrorHook = &RecordingHook;
  bfentry::entry::ReportError(screen, 6, PStr("Field is required."));
  bfentry::entry::ReportError(screen, 42, PStr());
  ASSERT_EQ(g_alerts.size(), 2u);
  EXPECT_EQ(g_alerts[0].number, 6);
  EXPECT_EQ(g_alerts[0].message, "Field is required.");
  EXPECT_EQ(g_alerts[1].number, 42);
  EXPECT_EQ(g_alerts[1].message, "");
  EXPECT_TRUE(console.Tones().empty());
}

TEST_F(AlertsTest, FatalErrorUsesTheHookOnlyForAMessage) {
  screen.ErrorHook = &RecordingHook;
  EXPECT_THROW(
      {
        try {
          bfentry::entry::EntryFatalError(screen, 3, PStr("Insufficient memory"));
        } catch (const bfentry::con::ExitCalled& e) {
          EXPECT_EQ(e.code, 1);
          throw;
        }
      },
      bfentry::con::ExitCalled);
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0].number, 3);
  EXPECT_TRUE(console.Tones().empty());

  g_alerts.clear();
  EXPECT_THROW(bfentry::entry::EntryFatalError(screen, 7, PStr()), bfentry::con::ExitCalled);
  EXPECT_TRUE(g_alerts.empty());
  EXPECT_EQ(console.Tones(), (std::vector<bfentry::con::Tone>{{700, 100}}));
}

}  // namespace
