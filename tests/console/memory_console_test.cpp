#include "console/memory_console.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryConsole, TextOutputAtCursorWrapsScrollsAndHandlesControls) {
  con::MemoryConsole m;
  m.SetTextAttr(0x1E);
  m.Write("ab\rX\nc\b\bY");
  EXPECT_EQ(m.RowText(1).substr(0, 3), "Xb ");
  EXPECT_EQ(m.RowText(2).substr(0, 3), "Yc ");  // LF keeps the column
  EXPECT_EQ(m.CellAt(1, 1).attr, 0x1E);
  m.GotoXY(80, 25);
  m.Write("Z");  // last cell: wraps and scrolls the screen up
  EXPECT_EQ(m.RowText(24)[79], 'Z');
  EXPECT_EQ(m.WhereY(), 25);
  EXPECT_EQ(m.WhereX(), 1);
  EXPECT_EQ(m.RowText(1).substr(0, 3), "Yc ");
}

TEST(MemoryConsole, DirectWritesClipAndNeverMoveTheCursor) {
  con::MemoryConsole m;
  m.GotoXY(5, 6);
  m.WriteText(25, 78, "abcdef", 0x70);
  m.WriteRepeat(26, 1, 'q', 80, 0x70);
  EXPECT_EQ(m.RowText(25).substr(77), "abc");
  EXPECT_EQ(m.WhereX(), 5);
  EXPECT_EQ(m.WhereY(), 6);
}

TEST(MemoryConsole, ScriptThatRunsDryEndsTheRun) {
  con::MemoryConsole m;
  m.PushKeys({0x011B});
  EXPECT_EQ(m.ReadKey(), 0x011B);
  EXPECT_THROW(m.ReadKey(), con::ScriptExhausted);
  EXPECT_THROW(m.WaitForInput(), con::ScriptExhausted);
}

TEST(MemoryConsole, TonesRecordFrequencyAndDelayWithoutSleeping) {
  con::MemoryConsole m;
  m.ToneOn(700);
  m.Delay(100);
  m.ToneOff();
  m.Delay(5);
  ASSERT_EQ(m.Tones().size(), 1u);
  EXPECT_EQ(m.Tones()[0], (con::Tone{700, 100}));
  EXPECT_EQ(m.Delays(), (std::vector<unsigned>{100, 5}));
}

TEST(MemoryConsole, CharKeysCarryUsScanCodes) {
  EXPECT_EQ(con::CharKey('Z'), 0x2C5A);
  EXPECT_EQ(con::CharKey('\r'), 0x1C0D);
  EXPECT_EQ(con::CharKey(0x1B), 0x011B);
  EXPECT_EQ(con::CharKey('\t'), 0x0F09);
  EXPECT_EQ(con::CharKey('\b'), 0x0E08);
  EXPECT_EQ(con::CharKey('\n'), 0x1C0A);
}

}  // namespace
