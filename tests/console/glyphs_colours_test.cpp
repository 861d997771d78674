// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "console/attr_map.h"
#include "console/cp437.h"

namespace {

TEST(Cp437, PcGlyphsIncludingTheControlRange) {
  const std::pair<uint8_t, char32_t> glyphs[] = {
      {0x00, U' '},     {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {'A', U'A'},       {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xC9, U'\u2554'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFB, U'\u221A'}, {0xFF, U'\u00A0'},
  };
  for (auto [byte, cp] : glyphs)
    EXPECT_EQ(bfentry::con::Cp437ToUnicode(byte), cp) << "byte 0x" << std::hex << int(byte);
}

TEST(Cp437, EveryGlyphIsDistinctAndTypedCharactersComeBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) seen.insert(bfentry::con::Cp437ToUnicode(static_cast<uint8_t>(b)));
  EXPECT_EQ(seen.size(), 255u);
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;
    auto back = bfentry::con::UnicodeToCp437(bfentry::con::Cp437ToUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte 0x" << std::hex << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437, TypedCharactersNeverBecomeControlCodes) {
  // The glyphs of 0x01-0x1F and 0x7F, typed or pasted, must not act as
  // Ctrl keys; characters the code page lacks have no byte.
  for (char32_t cp : {U'\u263A', U'\u2190', U'\u2302', U'\u0001', U'\u001B', U'\u007F',
                      U'\u20AC', U'\u4E00'})
    EXPECT_FALSE(bfentry::con::UnicodeToCp437(cp).has_value()) << std::hex << uint32_t(cp);
  EXPECT_EQ(bfentry::con::UnicodeToCp437(U'\u03B2'), 0xE1);  // beta for the sharp s
}

TEST(Cp437, AsciiStandIns) {
  EXPECT_EQ(bfentry::con::Cp437AsciiFallback('x'), 'x');
  EXPECT_EQ(bfentry::con::Cp437AsciiFallback(0xC4), '-');
  EXPECT_EQ(bfentry::con::Cp437AsciiFallback(0xBA), '|');
  EXPECT_EQ(bfentry::con::Cp437AsciiFallback(0xC9), '+');
  EXPECT_EQ(bfentry::con::Cp437AsciiFallback(0xB1), '#');
  EXPECT_EQ(bfentry::con::Cp437AsciiFallback(0x01), '?');
}

TEST(AttrMap, PcColourOrderToAnsi) {
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(bfentry::con::PcToAnsiColour(pc), ansi[pc]) << pc;
}

TEST(AttrMap, AttributesOnTerminalsOfEachKind) {
  struct Case {
    uint8_t attr;
    int colours;
    bool is_default;
    int fg, bg;
    bool bold, blink, reverse;
    bool underline = false;
  };
  const Case cases[] = {
      {0x07, 256, true, 7, 0, false, false, false},   // start-up: terminal default
      {0x07, 8, true, 7, 0, false, false, false},
      {0x1E, 16, false, 11, 4, false, false, false},  // yellow on blue
      {0x1E, 8, false, 3, 4, true, false, false},     // bright as bold
      {0x8F, 256, false, 15, 0, false, true, false},  // blinking bright white
      {0x70, 16, false, 0, 7, false, false, false},
      {0x08, 16, false, 8, 0, false, false, false},   // dark grey
      {0x08, 8, false, 0, 0, true, false, false},
      {0x4C, 16, false, 9, 1, false, false, false},   // bright red on red
      {0x70, 0, true, 7, 0, false, false, true},      // no colour: reverse
      {0x0F, 0, true, 7, 0, true, false, false},
      {0x87, 0, true, 7, 0, false, true, false},
      // Without colour foreground 1 on black is underlined, as on the PC's
      // monochrome adapter; on a blue background it is reverse video.
      {0x01, 0, true, 7, 0, false, false, false, true},
      {0x09, 0, true, 7, 0, true, false, false, true},
      {0x11, 0, true, 7, 0, false, false, true, false},
      {0x01, 16, false, 4, 0, false, false, false, false},  // with colour: blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attr 0x" << std::hex << int(c.attr) << std::dec
                                    << " colours " << c.colours);
    bfentry::con::TermColour t = bfentry::con::MapPcAttr(c.attr, c.colours);
    EXPECT_EQ(t.terminal_default, c.is_default);
    if (!c.is_default) {
      EXPECT_EQ(t.fg, c.fg);
      EXPECT_EQ(t.bg, c.bg);
    }
    EXPECT_EQ(t.bold, c.bold);
    EXPECT_EQ(t.blink, c.blink);
    EXPECT_EQ(t.reverse, c.reverse);
    EXPECT_EQ(t.underline, c.underline);
  }
}

TEST(AttrMap, SgrForTextOutsideTheScreenManager) {
  EXPECT_EQ(bfentry::con::SgrFor(0x07, 256), "\x1b[0m");
  EXPECT_EQ(bfentry::con::SgrFor(0x1E, 16), "\x1b[0;93;44m");
  EXPECT_EQ(bfentry::con::SgrFor(0x1E, 8), "\x1b[0;33;44;1m");
  EXPECT_EQ(bfentry::con::SgrFor(0x8F, 256), "\x1b[0;97;40;5m");
  EXPECT_EQ(bfentry::con::SgrFor(0x70, 0), "\x1b[0;7m");
  EXPECT_EQ(bfentry::con::SgrFor(0x01, 0), "\x1b[0;4m");
}

}  // namespace
