// SPDX-License-Identifier: MIT
// Picture classes, conversions and the value layouts.
#include "entry/picture.h"

#include <gtest/gtest.h>

#include <string>

#include "console/code_page.h"
#include "console/memory_console.h"
#include "entry/state.h"

namespace {

using bfentry::entry::PStr;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { bfentry::entry::ResetEngineState(); }
  void TearDown() override { bfentry::entry::ResetEngineState(); }

  static std::string Format(const std::string& picture, const std::string& value,
                            uint16_t options = 0) {
    PStr display;
    bfentry::entry::FormatValue(PStr(picture), PStr(value), display, options);
    return display.Str();
  }
  static std::string Strip(const std::string& picture, const std::string& source) {
    PStr result;
    bfentry::entry::StripPicture(PStr(picture), PStr(source), result);
    return result.Str();
  }
};

// ---------------------------------------------------------------- FormatValue

TEST_F(PictureTest, FormatValueWorkedExamples) {
  struct Case {
    const char* picture;
    const char* value;
    uint16_t options;
    const char* display;
  };
  const Case cases[] = {
      {"999,999.99", "-1234.5", 0, " -1,234.50"},
      {"99.99", "123.456", 0, "23.45"},
      {"999,999", "-12", 0, "    -12"},
      {"$$$$$9.99", "12.5", 0, "   $12.50"},
      {"$$$$$9.99", "-12.5", 0, "  -$12.50"},
      {"$$$$$9.99", "", 0, "     0.00"},
      {"cc9,999", "1234", 0, " $1,234"},
      {"99.99", ".5", 0, " 0.50"},
      {"XX", "5", 0x8000, " 5"},
      {"XX", "123", 0x8000, "23"},
      {"XX", "", 0x8000, "  "},
      {"(!!) !!-!!", "abcdef", 0, "(AB) CD-EF"},
      {"!!!!!", "abc", 0, "ABC  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picture '") + c.picture + "' value '" + c.value + "'");
    EXPECT_EQ(Format(c.picture, c.value, c.options), c.display);
  }
}

TEST_F(PictureTest, FormatValueNumberEdgeCases) {
  struct Case {
    const char* picture;
    const char* value;
    const char* display;
    const char* why;
  };
  const Case cases[] = {
      // Display text of the same picture comes back unchanged.
      {"999,999.99", " -1,234.50", " -1,234.50", "already formatted"},
      {"$$$$$9.99", "  -$12.50", "  -$12.50", "already formatted with currency"},
      {"999,999", "  1,234", "  1,234", "already formatted, no point"},
      // Blanks around the value do not count.
      {"9,999", "  12  ", "   12", "value trimmed"},
      // Only the first "$" run floats; a later run is literal.
      {"$$,$$9", "5", "  $$$5", "second $ run literal"},
      {"$$9$$", "5", " $5$$", "a $ run after the digits is literal"},
      {"$$$,999", "1234", " $1,234", "currency floats across a separator"},
      // A comma with no digits left of it takes a filler, never a separator.
      {"9,9,99", "-5", "    -5", "commas take fillers"},
      // Too many digits: leftmost digits, sign and currency are lost.
      {"$$9.9", "-1234.5", "234.5", "overflow loses sign and currency"},
      {"99.9", "1.99", " 1.9", "no rounding"},
      // Fraction positions end at the first literal after the point.
      {"99.9-", "3.25", " 3.2-", "literal after fraction"},
      // The number layout copies characters as they are.
      {"9,999", "ab", "   ab", "no conversion or check"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": picture '" + c.picture + "' value '" + c.value + "'");
    EXPECT_EQ(Format(c.picture, c.value), c.display);
  }
}

// A start value, given as a number or as the field's own display trimmed of
// its blanks, shows the same: the currency at most once, floating in the
// first "$" run only (a later run keeps its "$", and a full run leaves no
// room for it), no separator in a digit's place; and stripping the display
// gives the number back.
TEST_F(PictureTest, FloatingCurrencyStartValues) {
  struct Case {
    const char* picture;
    const char* value;
    const char* display;
    const char* stripped;
  };
  const Case cases[] = {
      {"$$$,$$9.99", "1.5", "   $$$1.50", "1.50"},
      {"$$$,$$9.99", "12.5", " $1,$$2.50", "12.50"},
      {"$$$,$$9.99", "1234.5", "123,$$4.50", "1234.50"},
      {"$$$,$$9.99", "-12.5", "-$1,$$2.50", "-12.50"},
      {"$$$,$$9.99", "$1,234.50", "123,$$4.50", "1234.50"},
      {"$$$,$$9.99", "-$1.50", "  -$$$1.50", "-1.50"},
      {"$$$,$$9.99", "", "    $$0.00", "0.00"},  // what typing starts from
      {"$$$$$9.99", "$12.50", "   $12.50", "12.50"},
      {"$$$$$9.99", "-$12.5", "  -$12.50", "-12.50"},
      {"999,999.99", "1,234.5", "  1,234.50", "1234.50"},
      {"$$$$$9.99", "1,234.5", " $1234.50", "1234.50"},  // no separators in the picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picture '") + c.picture + "' value '" + c.value + "'");
    const std::string display = Format(c.picture, c.value);
    EXPECT_EQ(display, c.display);
    PStr number(Strip(c.picture, display));
    bfentry::entry::TrimBlanks(number);
    EXPECT_EQ(number.Str(), c.stripped);
  }
}

TEST_F(PictureTest, FormatValueUsesPictureSettings) {
  bfentry::entry::engine.CurrencyLeft = "EUR";
  bfentry::entry::engine.CurrencyRight = "kr";
  bfentry::entry::engine.DecimalChar = ',';
  bfentry::entry::engine.SeparatorChar = '.';
  // Fixed left currency is right-aligned in its run and loses its left end
  // when the run is short; the right currency is left-aligned.
  EXPECT_EQ(Format("ccccc999", "12"), "  EUR 12");
  EXPECT_EQ(Format("cc999", "12"), "UR 12");
  EXPECT_EQ(Format("999.99CCC", "1.5"), "  1,50kr ");
  EXPECT_EQ(Format("999CCCx", "7"), "  7kr x");
  EXPECT_EQ(Format("999CC C", "7"), "  7kr C") << "only the first C run is filled";
  // Floating currency, sign left of it.
  EXPECT_EQ(Format("$$$$$$9,999.99", "-1234"), "  -EUR1.234,00");
  // A value written with the currency and separators the settings show:
  // both come out before the layout.
  EXPECT_EQ(Format("$$$$$$9,999.99", "EUR1234.5"), "   EUR1.234,50");
  bfentry::entry::engine.SeparatorChar = '\'';
  EXPECT_EQ(Format("$$$$$$9,999.99", "EUR1'234.5"), "   EUR1'234,50");
  bfentry::entry::engine.SeparatorChar = '.';
  bfentry::entry::engine.CurrencyLeft = "ABCDEFG";
  EXPECT_EQ(Format("$$$$$$$$9", "1"), "   ABCDE1") << "float is at most 5 characters";
}

TEST_F(PictureTest, FormatValueDisplayMayBeTheValue) {
  PStr buf("-1234.5");
  bfentry::entry::FormatValue(PStr("999,999.99"), buf, buf, 0);
  EXPECT_EQ(buf.Str(), " -1,234.50");
  // Reformatting its own display text keeps it.
  bfentry::entry::FormatValue(PStr("999,999.99"), buf, buf, 0);
  EXPECT_EQ(buf.Str(), " -1,234.50");

  PStr text("abc");
  bfentry::entry::FormatValue(PStr("!!!!!"), text, text, 0);
  EXPECT_EQ(text.Str(), "ABC  ");
}

TEST_F(PictureTest, FormatValueTextLayout) {
  // Surplus characters are dropped; conversion follows each position.
  EXPECT_EQ(Format("LLL", "ABCDEF"), "abc");
  EXPECT_EQ(Format("X-X", "12345"), "1-2");
  // Bytes 1..8 are literals shown through LiteralSubst, in both layouts.
  bfentry::entry::engine.LiteralSubst[0] = '/';
  bfentry::entry::engine.LiteralSubst[7] = ':';
  EXPECT_EQ(Format(std::string("99\x01" "99\x08" "X"), "1231z"), "12/31:z");
  EXPECT_EQ(Format(std::string("9\x01" "9.9"), "12.5"), "1/2.5");
  EXPECT_EQ(Format(std::string("99.9\x08"), "1.5"), " 1.5:") << "behind the fraction";
  // Unchanged defaults show a picture byte as itself.
  bfentry::entry::ResetEngineState();
  EXPECT_EQ(Format(std::string("X\x02X"), "ab"), std::string("a\x02" "b"));
}

// A numeric-editor number (0x8000) keeps its own point in a picture that
// has none while the whole number fits the edit positions after the last
// separator; otherwise, like other number pictures without a point, it shows
// the integer part.
TEST_F(PictureTest, FormatValueNumericKeepsItsPointOnlyWhereItFits) {
  struct Case {
    const char* picture;
    const char* value;
    uint16_t options;
    const char* display;
  };
  const Case cases[] = {
      {"#####", "1.5", 0x8000, "  1.5"},
      {"999", "1.5", 0x8000, "1.5"},        // exactly as wide as the picture
      {"#####", "-0.25", 0x8000, "-0.25"},  // so is this one, with its sign
      {"999", "12.5", 0x8000, " 12"},       // a character wider
      {"#####", "-10.25", 0x8000, "  -10"},
      {"999", "-1.5", 0x8000, " -1"},       // the sign would not fit
      {"XX", "1.5", 0x8000, " 1"},
      {"$$$##", "1.5", 0x8000, " $1.5"},
      {"$$$##", "12.5", 0x8000, "$12.5"},   // the currency fills the picture
      {"$$$##", "123.5", 0x8000, " $123"},  // ... and would not fit
      {"#,###", "1.5", 0x8000, "  1.5"},    // fills the group after the ","
      {"9,999", "12.5", 0x8000, "   12"},   // would put a "," among its digits
      {"#,###", "-1.5", 0x8000, "   -1"},   // the sign would take the ","
      {"9,999", "1234", 0x8000, "1,234"},   // no point: separators as usual
      {"###,", "1.5", 0x8000, "  1,"},      // a "," right after the fraction
      {"99-99", "1.5", 0x8000, "  - 1"},    // a literal among the digits
      {"###-", "1.5", 0x8000, "1.5-"},      // one behind them is passed over
      {"$$$##", "1.5", 0, "   $1"},
      {"9,999", "12.7", 0, "   12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picture '") + c.picture + "' value '" + c.value + "'");
    EXPECT_EQ(Format(c.picture, c.value, c.options), c.display);
  }
  bfentry::entry::engine.DecimalChar = ',';
  EXPECT_EQ(Format("#####", "1.5", 0x8000), "  1,5");
}

TEST_F(PictureTest, FormatValueOddPointPlacement) {
  // A point with nothing after it or nothing before it: the layout stays
  // inside the picture and drops what finds no place.
  EXPECT_EQ(Format("999.", "12.75"), " 12.");
  EXPECT_EQ(Format(".99", "12.75"), ".75");
  EXPECT_EQ(Format(".99", ""), ".00");
}

TEST_F(PictureTest, FormatValueLongInputsStayInside) {
  std::string picture(255, '9');
  picture[0] = ',';  // a number picture without a point
  std::string value(255, '7');
  value[0] = '-';
  value[100] = '.';
  // 99 integer digits right-aligned, the sign before them, no fraction.
  std::string got = Format(picture, value, 0);
  ASSERT_EQ(got.size(), 255u);
  EXPECT_EQ(got, std::string(155, ' ') + "-" + std::string(99, '7'));
  // A numeric-editor number keeps its point: sign and all 254 characters fit.
  EXPECT_EQ(Format(std::string(255, '9'), value, 0x8000), value);
}

// ------------------------------------------------------ classes, conversions

TEST_F(PictureTest, CaseConversionCodePage437) {
  struct Case {
    uint8_t lower, upper;  // UpcaseChar(lower) == upper
    bool back;             // LocaseChar(upper) == lower
  };
  const Case cases[] = {
      {'a', 'A', true},    {'z', 'Z', true},    {0x81, 0x9A, true},  // ü Ü
      {0x82, 0x90, true},  {0x84, 0x8E, true},  {0x86, 0x8F, true},  // é ä å
      {0x87, 0x80, true},  {0x91, 0x92, true},  {0x94, 0x99, true},  // ç æ ö
      {0xA4, 0xA5, true},                                             // ñ Ñ
      {0x83, 'A', false},  {0x85, 'A', false},  {0xA0, 'A', false},  // â à á
      {0xA6, 'A', false},  {0x88, 'E', false},  {0x89, 'E', false},  // ª ê ë
      {0x8A, 'E', false},  {0x8B, 'I', false},  {0x8C, 'I', false},  // è ï î
      {0x8D, 'I', false},  {0xA1, 'I', false},  {0x93, 'O', false},  // ì í ô
      {0x95, 'O', false},  {0xA2, 'O', false},  {0xA7, 'O', false},  // ò ó º
      {0x96, 'U', false},  {0x97, 'U', false},  {0xA3, 'U', false},  // û ù ú
      {0x98, 'Y', false},                                             // ÿ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.lower));
    EXPECT_EQ(bfentry::entry::UpcaseChar(c.lower), c.upper);
    if (c.back) EXPECT_EQ(bfentry::entry::LocaseChar(c.upper), c.lower);
    else EXPECT_EQ(bfentry::entry::LocaseChar(c.upper), c.upper + 32);
  }
  // Everything else is its own case.
  for (uint8_t c : {uint8_t('1'), uint8_t(' '), uint8_t('@'), uint8_t(0x9B), uint8_t(0xE1),
                    uint8_t(0xFF), uint8_t(0)}) {
    EXPECT_EQ(bfentry::entry::UpcaseChar(c), c) << int(c);
    EXPECT_EQ(bfentry::entry::LocaseChar(c), c) << int(c);
  }
}

// The classes and case follow the installed console's page: on a growing
// page "!" turns the byte of "ł" into the byte of "Ł", which code page 437
// would leave alone; a console installed afresh is on code page 437 again.
TEST_F(PictureTest, ClassesAndCaseFollowTheConsolesPage) {
  bfentry::con::MemoryConsole console;
  bfentry::con::Console* previous = bfentry::con::Install(&console);
  console.SetPage(bfentry::con::CodePage::Growing());
  bfentry::con::CodePage& page = console.Page();
  const uint8_t l = *page.Take(U'ł'), cap_l = *page.Find(U'Ł');
  const uint8_t euro = *page.Take(U'€');
  uint8_t ch = l;
  EXPECT_EQ(bfentry::entry::ConvertChar('!', ch), cap_l);
  EXPECT_EQ(bfentry::entry::LocaseChar(cap_l), l);
  ch = euro;
  EXPECT_FALSE(bfentry::entry::CharFits('a', ch, true));
  ch = l;
  EXPECT_TRUE(bfentry::entry::CharFits('a', ch, true));
  // Byte 0x81 is "ü" on code page 437 (upper 0x9A); here it is "Ł".
  EXPECT_EQ(bfentry::entry::UpcaseChar(0x81), 0x81);

  bfentry::con::MemoryConsole fresh;
  bfentry::con::Install(&fresh);
  EXPECT_EQ(bfentry::entry::UpcaseChar(0x81), 0x9A);
  console.SetPage(nullptr);
  EXPECT_FALSE(console.Page().growing());
  bfentry::con::Install(previous);
}

TEST_F(PictureTest, CharFitsClassesAndConversions) {
  struct Case {
    char pic;
    uint8_t typed;
    bool convert;
    bool fits;
    uint8_t stored;
  };
  const Case cases[] = {
      {'X', 0x01, true, true, 0x01},
      {'!', 0x87, true, true, 0x80},   // ç -> Ç
      {'!', 0x83, true, true, 'A'},    // â -> A
      {'L', 0x9A, true, true, 0x81},   // Ü -> ü
      {'a', 0x82, false, true, 0x82},  // é is a letter
      {'a', 0xA7, false, true, 0xA7},  // º, last of the 160-167 range
      {'a', 0x9B, false, false, 0x9B}, // ¢ is not
      {'a', 0xA8, false, false, 0xA8},
      {'a', '-', false, true, '-'},
      {'a', '1', false, false, '1'},
      {'A', 0x84, true, true, 0x8E},   // ä -> Ä
      {'l', 'Q', true, true, 'q'},
      {'9', ' ', false, true, ' '},
      {'9', '-', false, false, '-'},
      {'D', '7', true, true, '7'},
      {'y', 'y', true, false, 'y'},    // small y is a digit position
      {'#', '-', false, true, '-'},
      {'#', '.', false, true, '.'},
      {'#', '+', false, false, '+'},
      {'B', 't', true, true, 'T'},
      {'B', 't', false, false, 't'},
      {'B', 'F', false, true, 'F'},
      {'Y', 'n', true, true, 'N'},
      {'Y', 'y', false, false, 'y'},
      {'Y', 'T', true, false, 'T'},
      {'t', 'a', false, true, 'a'},    // either case, stored as typed
      {'t', 'p', true, true, 'p'},
      {'t', 'M', false, false, 'M'},
      {'e', 'm', true, true, 'm'},
      {'e', 'M', false, true, 'M'},
      {'e', 'a', false, false, 'a'},
      // Not edit positions: accept nothing.
      {'x', 'a', true, false, 'a'},
      {'c', '1', true, false, '1'},
      {'C', '1', true, false, '1'},
      {'$', '1', true, false, '1'},
      {'.', '.', true, false, '.'},
      {'\x01', 'a', true, false, 'a'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pic '" << c.pic << "' typed 0x" << std::hex
                                    << int(c.typed) << " convert " << c.convert);
    uint8_t ch = c.typed;
    EXPECT_EQ(bfentry::entry::CharFits(static_cast<uint8_t>(c.pic), ch, c.convert), c.fits);
    EXPECT_EQ(ch, c.stored);
  }
}

TEST_F(PictureTest, UserClasses) {
  // Full sets and no conversion at start.
  uint8_t ch = 0xFE;
  EXPECT_TRUE(bfentry::entry::CharFits('3', ch, true));
  EXPECT_EQ(ch, 0xFE);

  bfentry::entry::engine.UserCharSets[1].reset();
  for (uint8_t c : {'A', 'B', 'C'}) bfentry::entry::engine.UserCharSets[1].set(c);
  bfentry::entry::engine.UserCharCase[1] = 1;
  bfentry::entry::engine.UserCharCase[4] = 2;
  bfentry::entry::engine.UserCharCase[5] = 7;  // unknown modes convert nothing

  ch = 'b';
  EXPECT_TRUE(bfentry::entry::CharFits('2', ch, true));
  EXPECT_EQ(ch, 'B');
  ch = 'b';
  EXPECT_FALSE(bfentry::entry::CharFits('2', ch, false));
  ch = 'D';
  EXPECT_FALSE(bfentry::entry::CharFits('2', ch, true));
  ch = 0x8E;
  EXPECT_EQ(bfentry::entry::ConvertChar('5', ch), 0x84);
  ch = 'q';
  EXPECT_EQ(bfentry::entry::ConvertChar('6', ch), 'q');
  EXPECT_EQ(Format("2255", "abCD"), "ABcd");
}

TEST_F(PictureTest, EditMaskAndConvertChar) {
  const std::string edit = "X!LaAl9mMdDyhHsS#BYte12345678";
  for (int c = 0; c < 256; ++c) {
    bool want = c != 0 && edit.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(bfentry::entry::IsEditChar(static_cast<uint8_t>(c)), want) << "byte " << c;
  }
  bfentry::entry::EditMask mask;
  mask.fill(true);
  bfentry::entry::BuildEditMask(PStr("(9$9)"), mask);
  EXPECT_FALSE(mask[0]);
  EXPECT_FALSE(mask[1]);
  EXPECT_TRUE(mask[2]);
  EXPECT_FALSE(mask[3]);
  EXPECT_TRUE(mask[4]);
  EXPECT_FALSE(mask[5]);
  EXPECT_FALSE(mask[6]) << "positions past the picture are cleared";
  EXPECT_FALSE(mask[255]);

  // Only "!" "A" "B" "Y" raise and only "L" "l" lower; the rest leave Ch alone.
  for (char pic : std::string("!ABY")) {
    uint8_t ch = 'q';
    EXPECT_EQ(bfentry::entry::ConvertChar(pic, ch), 'Q') << pic;
  }
  for (char pic : std::string("Ll")) {
    uint8_t ch = 'Q';
    EXPECT_EQ(bfentry::entry::ConvertChar(pic, ch), 'q') << pic;
  }
  for (char pic : std::string("Xa9te#x.")) {
    uint8_t ch = 'q';
    EXPECT_EQ(bfentry::entry::ConvertChar(pic, ch), 'q') << pic;
  }
}

TEST_F(PictureTest, FirstBadChar) {
  struct Case {
    const char* picture;
    const char* text;
    int bad;
  };
  const Case cases[] = {
      {"XXXX", "ab\x01 ", 0},
      {"(999)", "(12a)", 4},
      {"(999)", "x123y", 0},  // literals are not checked
      {"BB", "Tt", 2},        // no conversion: a stored small t is bad
      {"Y!", "Yq", 0},        // "!" accepts anything as it stands
      {"tte", "aPm", 0},
      {"aa9", "a,1", 0},
      {"aa9", "a1 ", 2},
      {"999", "12", 0},       // a short text: its missing tail counts as spaces...
      {"BBB", "TF", 3},       // ...which a B position does not accept
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picture '") + c.picture + "' text '" + c.text + "'");
    EXPECT_EQ(bfentry::entry::FirstBadChar(PStr(c.picture), PStr(c.text)), c.bad);
  }
}

// ---------------------------------------------------------- StripPicture

TEST_F(PictureTest, StripPicture) {
  struct Case {
    const char* picture;
    const char* source;
    const char* result;
  };
  const Case cases[] = {
      {"999,999.99", "  1,234.50", "  1234.50"},
      {"$$$$$9.99", "  -$12.50", "  -12.50"},
      {"(999)999-9999", "(555)123-4567", "5551234567"},
      {"cc9,999", " $1,234", "1234"},   // fixed currency is a literal
      {"$$,$$9", "  $$$5", "  5"},      // the second $ run is literal; one $ removed
      {"999.99", "12.5", "12.5"},       // another length: unchanged
      {"XX", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picture '") + c.picture + "' source '" + c.source + "'");
    EXPECT_EQ(Strip(c.picture, c.source), c.result);
  }
}

TEST_F(PictureTest, StripPictureSettingsAndAliasing) {
  bfentry::entry::engine.CurrencyLeft = "EUR";
  bfentry::entry::engine.DecimalChar = ',';
  bfentry::entry::engine.SeparatorChar = '.';
  PStr buf(" EUR1.234,50");
  bfentry::entry::StripPicture(PStr("$$$$9,999.99"), buf, buf);
  EXPECT_EQ(buf.Str(), " 1234.50");

  bfentry::entry::ResetEngineState();
  bfentry::entry::engine.CurrencyLeft = "";
  EXPECT_EQ(Strip("$$9.9", " $1.5"), " $1.5") << "empty currency removes nothing";
}

// ---------------------------------------------------------- MeasureNumber

TEST_F(PictureTest, MeasureNumber) {
  struct Case {
    const char* picture;
    uint8_t default_decimals;
    uint16_t width, decimals;
  };
  const Case cases[] = {
      {"999,999.99", 0, 9, 2},
      {"$$$$$9.99", 0, 4, 2},
      {"9999", 2, 4, 2},
      {"XX", 0, 2, 0},
      {"(999)999", 0, 3, 0},
      {"9.9-9", 5, 3, 1},       // fraction ends at the first literal
      {"$$$", 1, 0, 1},         // no edit position
      {"", 0, 0, 0},
      // A point with no edit position after it keeps its place in Width, so
      // the numeric editor's "less one for the point" leaves all three digits.
      {"999.", 2, 4, 0},
      // A point with no edit position before it: the fraction is counted once.
      {".99", 0, 3, 2},
      {"..", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("picture '") + c.picture + "'");
    uint16_t width = 999, decimals = 999;
    bfentry::entry::MeasureNumber(PStr(c.picture), width, decimals, c.default_decimals);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(decimals, c.decimals);
  }
}

// ------------------------------------------------------------------ trims

TEST_F(PictureTest, Trims) {
  struct Case {
    const char* in;
    const char* blanks;
    const char* zeros;
  };
  const Case cases[] = {
      {"  12.50  ", "12.50", "12.50"},  // trailing blanks stop the zero trim
      {"  12.50", "12.50", "12.5"},
      {" 0.00", "0.00", "0"},
      {"100.", "100.", "100"},
      {"100", "100", "1"},                // callers pass texts with a point
      {"\t a \t", "\t a \t", "\t a \t"},  // only space counts
      {"    ", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("input '") + c.in + "'");
    PStr s(c.in);
    bfentry::entry::TrimBlanks(s);
    EXPECT_EQ(s.Str(), c.blanks);
    PStr z(c.in);
    bfentry::entry::TrimTrailingZeros(z);
    EXPECT_EQ(z.Str(), c.zeros);
  }
}

}  // namespace
