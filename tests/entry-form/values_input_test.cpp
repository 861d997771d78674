// SPDX-License-Identifier: MIT
#include "tools/entry-form/values_input.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace entry_form
