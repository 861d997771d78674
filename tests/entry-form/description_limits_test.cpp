// SPDX-License-Identifier: MIT
// Descriptions far past what a screen holds, and inputs a message would
// quote at length: each is refused at the first field or key at fault, with
// a message one can read.
#include "tools/entry-form/description.h"

#include <gtest/gtest.h>

#include <string>

namespace entry_form {
namespace {

constexpr long kMany = 100000;

std::string Refusal(const std::string& text) {
  std::string error;
  EXPECT_FALSE(ReadDescription(text, "f.toml", error).has_value());
  return error;
}

// Fields placed one a cell, row by row from row 2: `count` of them, the
// first `count` cells; `name(i)` names field i.
template <typename Name>
std::string OneACell(long count, Name name) {
  std::string text;
  for (long i = 0; i < count; ++i)
    text += "[[field]]\nname = \"" + name(i) + "\"\nprompt = \"\"\nwidth = 1\nrow = " +
            std::to_string(2 + (i / 80) % 22) + "\nfield_col = " + std::to_string(1 + i % 80) +
            "\n";
  return text;
}

std::string Numbered(long i) { return "f" + std::to_string(i); }

TEST(DescriptionLimits, ManyFieldsAreRefusedAtTheFirstThatCannotFit) {
  // One a row from row 3: the 22nd is past row 23.
  std::string text;
  for (long i = 0; i < kMany; ++i) text += "[[field]]\nname = \"" + Numbered(i) + "\"\nwidth = 1\n";
  EXPECT_EQ(Refusal(text),
            "f.toml:64:1: field 'f21' does not fit on the screen: it would be on row 24, and "
            "fields take rows 2 to 23");

  // One a cell: 1,760 fill the screen, and the next cannot be anywhere.
  std::string error;
  const auto full = ReadDescription(OneACell(1760, Numbered), "f.toml", error);
  ASSERT_TRUE(full.has_value()) << error;
  EXPECT_EQ(full->fields.size(), 1760u);
  EXPECT_EQ(Refusal(OneACell(kMany, Numbered)),
            "f.toml:10561:1: field 'f1760' does not fit on the screen: it would be field 1761, "
            "and the screen holds at most 1760, one a cell");
}

TEST(DescriptionLimits, ADuplicateNameAmongManyNamesTheFirst) {
  const std::string text = OneACell(1760, [](long i) { return Numbered(i == 1759 ? 3 : i); });
  EXPECT_EQ(Refusal(text), "f.toml:10556:8: duplicate field name 'f3' (first at line 19)");
}

TEST(DescriptionLimits, MessagesQuoteAReadableLengthOfTheInput) {
  const std::string mb(1 << 20, 'k');
  const std::string cut = std::string(40, 'k') + "...";
  EXPECT_EQ(Refusal(mb + " = 1\n"),
            "f.toml:1:1: unknown key '" + cut + "' (the nearest known key is 'keys')");
  // Cut between characters: a character outside ASCII is one.
  std::string e_acute;
  for (int i = 0; i < 50000; ++i) e_acute += "\xC3\xA9";
  std::string e_cut;
  for (int i = 0; i < 40; ++i) e_cut += "\xC3\xA9";
  EXPECT_EQ(Refusal("\"" + e_acute + "\" = 1\n"),
            "f.toml:1:1: unknown key '" + e_cut + "...' (the nearest known key is 'title')");
  // A name is quoted wherever a message names its field.
  EXPECT_EQ(Refusal("[[field]]\nname = \"" + mb + "\"\nwidth = 2\n[[field]]\nname = \"" + mb +
                    "\"\nwidth = 2\n"),
            "f.toml:5:8: duplicate field name '" + cut + "' (first at line 1)");
  EXPECT_EQ(Refusal("[[field]]\nname = \"" + mb + "\"\nprompt = \"\"\nwidth = 81\n"),
            "f.toml:1:1: field '" + cut + "' does not fit on the screen: it ends at column 84, past "
            "column 80");
  // Whatever the parser quotes, the reason after FILE:LINE:COL is at most
  // 200 characters and "...".
  for (const std::string& text : {"x = " + mb + "\n", "x = [" + mb + "\n", "[" + mb + "\n"}) {
    const std::string error = Refusal(text);
    EXPECT_LE(error.size(), 220u) << error.substr(0, 300);
  }
}

}  // namespace
}  // namespace entry_form
