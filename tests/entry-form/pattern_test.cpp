// SPDX-License-Identifier: MIT
#include "tools/entry-form/pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/entry-form/text.h"

namespace entry_form {
namespace {

struct MatchCase {
  const char* what;
  const char* pattern;  // UTF-8, as the description holds it
  std::string value;    // UTF-8, taken into the form's page to match
  bool matches;
};

// Patterns a backtracking matcher takes seconds or more on: each answer
// comes at once (the test's own time limit is the bound; the figures are
// bench/pattern_bench's).
TEST(Pattern, BacktrackingShapesAnswerWholeValues) {
  const MatchCase cases[] = {
      {"nested plus, failing at the end", "^(a+)+$", std::string(253, 'a') + "b", false},
      {"nested plus, matching", "^(a+)+$", std::string(254, 'a'), true},
      {"overlapping alternatives", "(a|aa)+$", std::string(40, 'a') + "b", false},
      {"counted star groups", "(.*a){12}", std::string(30, 'a'), true},
      {"counted star groups, one short", "(.*a){12}", std::string(11, 'a') + "b", false},
      {"optional parts near the size limit", "((a|b?){10}){33}", std::string(254, 'a'), true},
      {"optional parts near the size limit, failing at the end", "((a|b?){10}){33}",
       std::string(253, 'a') + "c", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const Pattern p = CompilePattern(c.pattern, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(MatchesWhole(*p, c.value), c.matches);
  }
}

// The value is matched as characters: a byte of the form's page is the one
// character it stands for, and (?i) folds letters outside ASCII.
TEST(Pattern, MatchesTheWholeValueAsCharacters) {
  const MatchCase cases[] = {
      {"the whole value, not a part", "[0-9]{4}", "12345", false},
      {"a letter beyond ASCII is one character", "Caf.", "Caf\u00e9", true},
      {"a class holds the letter itself", "[\xC3\xA9\xC3\xA8]+", "\u00e9\u00e8\u00e9", true},
      {"case folded outside ASCII", "(?i)\xC3\xA9t\xC3\xA9", "\u00c9T\u00c9", true},
      {"a letter class", "\\p{L}+", "\u0142\u00f3d\u017a", true},
      {"a box-drawing glyph is no letter", "\\p{L}+", "\u2500", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const Pattern p = CompilePattern(c.pattern, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(MatchesWhole(*p, *entry_form::Utf8ToForm(c.value, false)), c.matches);
  }
}

}  // namespace
}  // namespace entry_form
