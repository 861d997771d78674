// SPDX-License-Identifier: MIT
#include "tools/entry-form/values_input.h"

#include <gtest/gtest.h>

#include "tools/entry-form/text.h"

namespace entry_form {
namespace {

Description Dates() {
  const std::string text = R"(
[[field]]
name = "born"
date = "DD/MM/YYYY"
min = "01/01/1900"
max = "31/12/2099"
)";
  std::string error;
  std::optional<Description> d = ReadDescription(text, "f.toml", error);
  EXPECT_TRUE(d) << error;
  return d ? std::move(*d) : Description{};
}

// A start value for a date field is a real day within the bounds, or
// blank; the refusal quotes it as given.
TEST(StartValueTest, DateFieldsTakeOnlyRealDaysWithinTheirBounds) {
  const Description d = Dates();
  const struct {
    std::string given, why;
  } cases[] = {
      {"29/02/2000", ""},
      {"", ""},
      {"31/13/1999", "born: 31/13/1999 is not a date (DD/MM/YYYY)"},
      {"29/02/1900", "born: 29/02/1900 is not a date (DD/MM/YYYY)"},
      {"1/2/1999", "born: 1/2/1999 is not a date (DD/MM/YYYY)"},
      {"1999-12-31", "born: 1999-12-31 is not a date (DD/MM/YYYY)"},
      {"31/12/1899", "born: 31/12/1899 is before 01/01/1900, the earliest date allowed"},
      {"01/01/2100", "born: 01/01/2100 is after 31/12/2099, the latest date allowed"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> initial = {"unchanged"};
    EXPECT_EQ(SetValue(d, "born", c.given, initial), c.why) << c.given;
    EXPECT_EQ(initial[0], c.why.empty() ? c.given : "unchanged") << c.given;
  }
}

// A value given with --set or --values-from goes into the form's page: the
// refusal names the field and the character, and the page keeps nothing of
// a value refused.
TEST(StartValueTest, TextValuesGoThroughTheFormsPage) {
  ResetFormPage();
  std::string error;
  const std::optional<Description> d =
      ReadDescription("[[field]]\nname = \"town\"\npicture = \"!!!!!!!!\"\n", "f.toml", error);
  ASSERT_TRUE(d) << error;
  std::vector<std::string> initial = {""};
  EXPECT_EQ(SetValue(*d, "town", "\u0141\u00f3d\u017a \U0001F600", initial),
            "town: the value holds \U0001F600, which takes two columns; this field holds one "
            "character a column");
  EXPECT_EQ(FormPage().FreeBytes(), 128);
  EXPECT_EQ(SetValue(*d, "town", "\u0141\u00f3d\u017a", initial), "");
  // Laid into the picture, "!" upper-cased it on the page before any
  // console is open.
  EXPECT_EQ(FormToUtf8(initial[0]), "\u0141\u00d3D\u0179    ");
}

}  // namespace
}  // namespace entry_form
