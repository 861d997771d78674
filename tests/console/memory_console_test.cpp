// SPDX-License-Identifier: MIT
#include "console/memory_console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryConsole, TextOutputAtCursorWrapsScrollsAndHandlesControls) {
  bfentry::con::MemoryConsole m;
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
  bfentry::con::MemoryConsole m;
  m.GotoXY(5, 6);
  m.WriteText(25, 78, "abcdef", 0x70);
  m.WriteRepeat(26, 1, 'q', 80, 0x70);
  EXPECT_EQ(m.RowText(25).substr(77), "abc");
  EXPECT_EQ(m.WhereX(), 5);
  EXPECT_EQ(m.WhereY(), 6);
}

TEST(MemoryConsole, ClearUsesTheCurrentAttributeAndOutsidePositionsAreIgnored) {
  bfentry::con::MemoryConsole m;
  m.WriteText(1, 1, "old", 0x07);
  m.GotoXY(30, 12);
  m.SetTextAttr(0x1F);
  m.ClearScreen();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(m.RowText(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(m.RowAttrs(r), std::string(80, '\x1f')) << "row " << r;
  }
  EXPECT_EQ(m.WhereX(), 1);
  EXPECT_EQ(m.WhereY(), 1);
  const struct {
    int col, row;
  } outside[] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}};
  m.GotoXY(7, 9);
  for (const auto& p : outside) {
    m.GotoXY(p.col, p.row);
    EXPECT_EQ(m.WhereX(), 7) << "col " << p.col << " row " << p.row;
    EXPECT_EQ(m.WhereY(), 9) << "col " << p.col << " row " << p.row;
  }
  m.SetTextAttr(0x4E);
  m.NormVideo();
  EXPECT_EQ(m.TextAttr(), 0x07);
}

TEST(MemoryConsole, ScriptThatRunsDryEndsTheRun) {
  bfentry::con::MemoryConsole m;
  m.PushKeys({0x011B});
  EXPECT_TRUE(m.KeyPressed());
  EXPECT_TRUE(m.KeyPressed()) << "asking consumes nothing";
  EXPECT_EQ(m.ReadKey(), 0x011B);
  EXPECT_FALSE(m.KeyPressed());
  EXPECT_THROW(m.ReadKey(), bfentry::con::ScriptExhausted);
  EXPECT_THROW(m.WaitForInput(), bfentry::con::ScriptExhausted);
}

TEST(MemoryConsole, TonesRecordFrequencyAndDelayWithoutSleeping) {
  bfentry::con::MemoryConsole m;
  m.ToneOn(700);
  m.Delay(100);
  m.ToneOff();
  m.Delay(5);
  ASSERT_EQ(m.Tones().size(), 1u);
  EXPECT_EQ(m.Tones()[0], (bfentry::con::Tone{700, 100}));
  EXPECT_EQ(m.Delays(), (std::vector<unsigned>{100, 5}));
}

TEST(MemoryConsole, CharKeysCarryUsScanCodes) {
  EXPECT_EQ(bfentry::con::CharKey('Z'), 0x2C5A);
  EXPECT_EQ(bfentry::con::CharKey('\r'), 0x1C0D);
  EXPECT_EQ(bfentry::con::CharKey(0x1B), 0x011B);
  EXPECT_EQ(bfentry::con::CharKey('\t'), 0x0F09);
  EXPECT_EQ(bfentry::con::CharKey('\b'), 0x0E08);
  EXPECT_EQ(bfentry::con::CharKey('\n'), 0x1C0A);
}

TEST(TextUtilities, PadAndCentre) {
  const struct {
    const char* text;
    int width;
    std::string padded, centred;
  } cases[] = {
      {"ab", 5, "ab   ", " ab  "},  // the odd space goes right
      {"abc", 5, "abc  ", " abc "},
      {"", 3, "   ", "   "},
      {"abcdef", 4, "abcdef", "abcdef"},  // longer text unchanged
      {"abcd", 4, "abcd", "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in " + std::to_string(c.width));
    EXPECT_EQ(bfentry::con::PadRight(c.text, c.width), c.padded);
    EXPECT_EQ(bfentry::con::Centre(c.text, c.width), c.centred);
  }
}

}  // namespace
