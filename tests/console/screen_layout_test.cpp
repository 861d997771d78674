// The physical frame the memory console composes, as a terminal of the size
// set would show it: the status line, the row folded on 24 rows, the size
// notice and the keys dropped while it shows.
#include "console/memory_console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StatusLine, ShowsBelowTheScreenOnlyWhereTheTerminalIsTaller) {
  const struct {
    int rows, cols;
    bool has;
  } cases[] = {{30, 80, true}, {26, 100, true}, {25, 80, false}, {24, 80, false}, {30, 79, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    con::MemoryConsole m;
    m.SetTerminalSize(c.rows, c.cols);
    m.SetStatusLine("Application 1 of 20");
    EXPECT_EQ(m.HasStatusLine(), c.has);
    EXPECT_EQ(m.StatusLineText(), c.has ? "Application 1 of 20" : "");
    const con::PhysicalFrame& f = m.Screen();
    ASSERT_EQ(f.rows, c.rows);
    ASSERT_EQ(f.cols, c.cols);
    if (c.has) {
      EXPECT_EQ(f.RowText(26).substr(0, 80), con::PadRight("Application 1 of 20", 80));
      EXPECT_EQ(f.RowAttrs(26).substr(0, 80), std::string(80, '\x70'));
      EXPECT_EQ(f.RowText(26).substr(80), std::string(c.cols - 80, ' '));
    }
  }
}

TEST(StatusLine, RefusalShowsInPlaceOfTheLineUntilTheNextKeyIsRead) {
  con::MemoryConsole m;
  m.SetTerminalSize(30, 80);
  m.SetStatusLine("Insert");
  m.Type("ab");
  m.ShowRefusal("Not a character this form can store");
  EXPECT_EQ(m.StatusLineText(), "Not a character this form can store");
  EXPECT_TRUE(m.KeyPressed());
  EXPECT_EQ(m.StatusLineText(), "Not a character this form can store") << "only reading ends it";
  m.ReadKey();
  EXPECT_EQ(m.StatusLineText(), "Insert");
  EXPECT_EQ(m.Screen().RowText(26).substr(0, 6), "Insert");
}

}  // namespace
