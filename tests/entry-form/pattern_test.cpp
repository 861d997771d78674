// SPDX-License-Identifier: MIT
#include "tools/entry-form/pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace entry_form {
namespace {

struct MatchCase {
  const char* what;
  const char* pattern;  // UTF-8, as the description holds it
  std::string value;    // code page 437, as the field holds it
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

// The value is matched as characters: a code page 437 byte is the one
// character it shows, and (?i) folds letters outside ASCII.
TEST(Pattern, MatchesTheWholeValueAsCharacters) {
  const MatchCase cases[] = {
      {"the whole value, not a part", "[0-9]{4}", "12345", false},
      {"a code page 437 letter is one character", "Caf.", "Caf\x82", true},
      {"a class holds the letter itself", "[\xC3\xA9\xC3\xA8]+", "\x82\x8A\x82", true},
      {"case folded outside ASCII", "(?i)\xC3\xA9t\xC3\xA9", "\x90T\x90", true},
      {"a letter class", "\\p{L}+", "\x82\x84\x94", true},
      {"a box-drawing glyph is no letter", "\\p{L}+", "\xC4", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const Pattern p = CompilePattern(c.pattern, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(MatchesWhole(*p, c.value), c.matches);
  }
}

}  // namespace
}  // namespace entry_form
