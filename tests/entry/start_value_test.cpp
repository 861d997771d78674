// SPDX-License-Identifier: MIT
// Start values of amount pictures (floating currency, separators) through
// bfentry::Form: shown as the same number typed or given plainly shows it,
// and edited without losing or doubling a character, whether given as a
// number or as the field's own display trimmed of its blanks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "entry/form.h"
#include "support/memory_fixture.h"

namespace {

using bfentry::FieldSpec;
using bfentry::Form;
using bfentry::con::KeyWord;

constexpr KeyWord kEnd = 0x4F00, kBksp = 0x0E08;

class StartValueTest : public testing_support::MemoryConsoleTest {
 protected:
  // Runs a one-field form on `keys` and gives back the field's cells as the
  // form ended, followed by its value.
  std::vector<std::string> Run(FieldSpec spec, const std::vector<KeyWord>& keys,
                               const std::string& typed) {
    spec.name = "f";
    Form form;
    form.Add(spec);
    for (KeyWord k : keys) console.PushKey(k);
    console.Type(typed + "\n");
    form.Run();
    // One field on row 3, two columns after an empty prompt.
    return {console.RowText(3).substr(3, spec.picture.size()), form.value("f")};
  }
};

// The reference is the number typed into the empty field for the number
// editor, and the plain number as the start value for the string editor,
// which lays out what is typed without floating the currency.
TEST_F(StartValueTest, AStartValueShowsAsTheSameNumberTyped) {
  struct Case {
    const char* picture;
    bool numeric;
    const char* value;  // the start value
    const char* same;   // the same number: keys typed, or a plain start value
  };
  const Case cases[] = {
      {"$$$,$$9.99", false, "$1.50", "1.5"},
      {"$$$$$$9.99", false, "$1.50", "1.5"},
      {"$$$,$$9.99", true, "1.25", "125"},
      {"$$$,$$9.99", true, "$1.25", "125"},
      {"$$$$$9.99", true, "$1.25", "125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + (c.numeric ? " numeric" : "") + ", value '" + c.value +
                 "'");
    const std::string started =
        Run({.picture = c.picture, .value = c.value, .numeric = c.numeric}, {}, "")[0];
    const std::string same =
        c.numeric ? Run({.picture = c.picture, .numeric = true}, {}, c.same)[0]
                  : Run({.picture = c.picture, .value = c.same}, {}, "")[0];
    EXPECT_EQ(started, same);
  }
}

// Numbers typing cannot reach (the string editor takes one integer digit
// here, the number editor three digits in all) keep every digit and show the
// currency once and separators only where the picture has them; an edit
// changes only the digit edited.
TEST_F(StartValueTest, EditingFromAStartValueKeepsTheNumber) {
  struct Case {
    const char* picture;
    bool numeric;
    const char* value;
    const char* shown;
    const char* edited;  // after End, Backspace, "7"; Backspace, "7" for a number
  };
  const Case cases[] = {
      {"$$$$$$9.99", false, "12.25", "    $12.25", "     12.75"},
      {"$$$$$$9.99", false, "$1,234.25", "  $1234.25", "   1234.75"},
      {"$$$$$9.99", false, "1,234.25", " $1234.25", "  1234.75"},
      {"$$$$$9.99", true, "$1.25", "    $1.25", "    $1.27"},
      {"$$$,$$9.99", true, "$1.25", "   $$$1.25", "   $$$1.27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + (c.numeric ? " numeric" : "") + ", value '" + c.value +
                 "'");
    const FieldSpec spec{.picture = c.picture, .value = c.value, .numeric = c.numeric};
    EXPECT_EQ(Run(spec, {}, "")[0], c.shown);
    const std::vector<KeyWord> keys =
        c.numeric ? std::vector<KeyWord>{kBksp} : std::vector<KeyWord>{kEnd, kBksp};
    EXPECT_EQ(Run(spec, keys, "7")[1], c.edited);
  }
}

}  // namespace
