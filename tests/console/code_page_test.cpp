// SPDX-License-Identifier: MIT
#include "console/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bfentry::con::CodePage;

std::string Upper(const CodePage& page, std::string bytes) {
  for (char& b : bytes) b = static_cast<char>(page.Upper(static_cast<uint8_t>(b)));
  return bytes;
}
std::string Lower(const CodePage& page, std::string bytes) {
  for (char& b : bytes) b = static_cast<char>(page.Lower(static_cast<uint8_t>(b)));
  return bytes;
}

TEST(CodePageTest, Cp437IsThePcsPageAndDoesNotGrow) {
  auto page = CodePage::Cp437();
  EXPECT_FALSE(page->growing());
  struct Case {
    uint8_t byte;
    char32_t ch;
    uint8_t upper, lower;
    bool letter;
  } cases[] = {
      {'a', U'a', 'A', 'a', true},    {'A', U'A', 'A', 'a', true},
      {0x84, U'ä', 0x8E, 0x84, true}, {0x8E, U'Ä', 0x8E, 0x84, true},
      {0x83, U'â', 'A', 0x83, true},  // no capital â in the page: its base letter's
      {0x9B, U'¢', 0x9B, 0x9B, false}, {'5', U'5', '5', '5', false},
      {0x00, U' ', 0x00, 0x00, false}, {0x01, U'☺', 0x01, 0x01, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << int{c.byte});
    EXPECT_EQ(page->ToUnicode(c.byte), c.ch);
    EXPECT_EQ(page->Upper(c.byte), c.upper);
    EXPECT_EQ(page->Lower(c.byte), c.lower);
    EXPECT_EQ(page->IsLetter(c.byte), c.letter);
  }
  EXPECT_EQ(page->Take(U'é'), 0x82);
  std::string why;
  EXPECT_FALSE(page->Take(U'Ł', &why));
  EXPECT_EQ(why, "Ł is not in this form's character set");
  EXPECT_EQ(page->FromUtf8("Größe"), "Gr\x94\xE1" "e");
  EXPECT_EQ(page->FromUtf8("Łódź"), std::nullopt);
  EXPECT_EQ(page->ToUtf8("\x82t\x82"), "été");
}

TEST(CodePageTest, AGrowingPageGivesEachNewCharacterAByteAndItsCasePartnerTheNext) {
  auto page = CodePage::Growing();
  EXPECT_TRUE(page->growing());
  EXPECT_EQ(page->FreeBytes(), 128);
  EXPECT_EQ(page->Take(U'ł'), 0x80);
  EXPECT_EQ(page->ToUnicode(0x81), U'Ł');
  EXPECT_EQ(page->Take(U'Ł'), 0x81);
  EXPECT_EQ(page->Take(U'ł'), 0x80);  // met again: the same byte
  EXPECT_EQ(page->Upper(0x80), 0x81);
  EXPECT_EQ(page->Lower(0x81), 0x80);
  EXPECT_TRUE(page->IsLetter(0x80) && page->IsLower(0x80) && page->IsUpper(0x81));
  EXPECT_EQ(page->Take(U'€'), 0x82);  // no case: one byte
  EXPECT_FALSE(page->IsLetter(0x82));
  EXPECT_EQ(page->FreeBytes(), 125);
  EXPECT_EQ(page->ToUnicode(0x83), 0u);
  EXPECT_EQ(page->ToUtf8("\x81\x83\x07"), "Ł\xEF\xBF\xBD\x07");
}

TEST(CodePageTest, WordsRoundTripAndChangeCaseOnAGrowingPage) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"Łódź", "ŁÓDŹ", "łódź"},
      {"Ærøskøbing", "ÆRØSKØBING", "ærøskøbing"},
      {"Œuvre", "ŒUVRE", "œuvre"},
      {"Straße", "STRAẞE", "straße"},  // the capital sharp s, as utf8proc has it
      {"İstanbul", "İSTANBUL", "istanbul"},
      {"€ 5", "€ 5", "€ 5"},
  };
  auto page = CodePage::Growing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    auto bytes = page->FromUtf8(c.text, &why);
    ASSERT_TRUE(bytes) << why;
    EXPECT_EQ(page->ToUtf8(*bytes), c.text);
    EXPECT_EQ(page->ToUtf8(Upper(*page, *bytes)), c.upper);
    EXPECT_EQ(page->ToUtf8(Lower(*page, *bytes)), c.lower);
  }
}

TEST(CodePageTest, TextIsTakenInNfc) {
  auto page = CodePage::Growing();
  auto decomposed = page->FromUtf8("e\xCC\x81t\xC3\xA9");  // e + U+0301, t, é
  ASSERT_TRUE(decomposed);
  EXPECT_EQ(decomposed->size(), 3u);
  EXPECT_EQ((*decomposed)[0], (*decomposed)[2]);
  EXPECT_EQ(page->ToUtf8(*decomposed), "\xC3\xA9t\xC3\xA9");
}

TEST(CodePageTest, WhatCannotSitInOneCellIsRefusedWithItsNameAndThePageStaysAsItWas) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"a\xF0\x9F\x98\x80", "😀 takes two columns; this field holds one character a column"},
      {"漢", "漢 takes two columns; this field holds one character a column"},
      {"\xCC\x81", "U+0301 takes no column of its own; this field holds one character a column"},
      {"x\x07", "U+0007 is a control character; this field holds characters that show"},
      {"\xC2\x85", "U+0085 is a control character; this field holds characters that show"},
      {"\xEF\xBF\xBF", "U+FFFF is not a character this form can hold"},
      {"\xC3", "the text is not UTF-8"},
      {"\xED\xA0\x80", "the text is not UTF-8"},  // a surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto page = CodePage::Growing();
    std::string why;
    EXPECT_EQ(page->FromUtf8(std::string("é") + c.text, &why), std::nullopt);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(page->FreeBytes(), 128) << "é kept a byte from a refused text";
    EXPECT_EQ(page->Find(U'é'), std::nullopt);
  }
}

TEST(CodePageTest, A129thCharacterIsRefusedAndTheFirst128Stay) {
  auto page = CodePage::Growing();
  // 128 caseless characters of one column: box drawing and arrows.
  for (char32_t ch = 0x2500; ch < 0x2580; ++ch) ASSERT_TRUE(page->Take(ch)) << int(ch);
  EXPECT_EQ(page->FreeBytes(), 0);
  std::string why;
  EXPECT_EQ(page->Take(U'€', &why), std::nullopt);
  EXPECT_EQ(why, "€ is one character too many: a form holds 128 characters besides ASCII");
  EXPECT_EQ(page->Take(U'a'), 'a');
  EXPECT_EQ(page->Take(0x2500), 0x80);

  // A cased letter needs room for its partner too.
  auto almost = CodePage::Growing();
  for (char32_t ch = 0x2500; ch < 0x257F; ++ch) ASSERT_TRUE(almost->Take(ch));
  EXPECT_EQ(almost->FreeBytes(), 1);
  EXPECT_EQ(almost->Take(U'ł', &why), std::nullopt);
  EXPECT_EQ(almost->Take(U'€'), 0xFF);
}

}  // namespace
