// SPDX-License-Identifier: MIT
#include "tools/entry-form/toml_depth.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tools/entry-form/description.h"

namespace entry_form {
namespace {

// "a.a. ... .a": `parts` bare parts joined by `dot`.
std::string Dotted(long parts, const std::string& part = "a", const std::string& dot = ".") {
  std::string s;
  for (long k = 0; k < parts; ++k) s += (k ? dot : "") + part;
  return s;
}

// The refused key is the one made of "z" parts: the failure must name its
// line and the column (in characters) of its first part, a quote included.
struct DepthCase {
  const char* what;
  std::string text;
  bool within;
};

std::pair<int, int> PlaceOfFirstZ(const std::string& text) {
  size_t at = text.find('z');
  if (at > 0 && (text[at - 1] == '"' || text[at - 1] == '\'')) --at;  // a quoted part
  int line = 1, column = 1;
  for (const char c : text.substr(0, at)) {
    if (c == '\n') line++, column = 1;
    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
  }
  return {line, column};
}

TEST(KeysNestWithinLimit, CountsEveryLevelAKeyLiesAt) {
  const long limit = kMaxKeyDepth;
  const DepthCase cases[] = {
      {"a dotted key at the limit", Dotted(limit) + " = 1\n", true},
      {"a dotted key one part over", "title = \"x\"\n  " + Dotted(limit + 1, "z") + " = 1\n", false},
      {"a table header at the limit", "[" + Dotted(limit) + "]\n", true},
      {"a table header one part over", "a = 1\n[" + Dotted(limit + 1, "z") + "]\n", false},
      {"an array of tables counts its array", "[[" + Dotted(limit, "z") + "]]\n", false},
      {"quoted parts, blanks around the dots", Dotted(limit + 1, "\"z.b\"", " . ") + " = 1\n",
       false},
      {"literal and bare parts mixed", Dotted(limit / 2 + 1, "'z'.b") + " = 1\n", false},
      {"a key under a header adds to it",
       "[" + Dotted(limit / 2) + "]\n" + Dotted(limit / 2) + " = 1\n" +
           Dotted(limit / 2 + 1, "z") + " = 2\n",
       false},
      {"a key in inline tables adds their keys' parts",
       "x = { " + Dotted(100) + " = { " + Dotted(100) + " = { " + Dotted(limit - 200, "z") +
           " = 1 } } }\n",
       false},
      {"the same, a part less",
       "x = { " + Dotted(100) + " = { " + Dotted(100) + " = { " + Dotted(limit - 201) +
           " = 1 } } }\n",
       true},
      {"tables in an array count a level each",
       "x = [ { y = [ { " + Dotted(limit - 3, "z") + " = 1 } ] } ]\n", false},
      {"the same, a part less", "x = [ { y = [ { " + Dotted(limit - 4) + " = 1 } ] } ]\n", true},
      {"after an inline table's comma, columns in characters",
       "x = { a = \"\xC3\xA9\xC3\xA9\", " + Dotted(limit, "z") + " = 2 }\n", false},
      {"dots in values and strings are no key",
       "x = \"" + Dotted(100000) + "\"\ny = '" + Dotted(100000) + "'\nv = 1.5\n", true},
      {"a header in a multi-line string is no header",
       "x = \"\"\"\n[" + Dotted(100000) + "]\n\\\"\"\"\"\"\"\ny = '''\n" + Dotted(100000) +
           " = 1'''\n",
       true},
      {"a key after a multi-line string is one",
       "x = \"\"\"\n\"\"\"\n" + Dotted(limit + 1, "z") + " = 1\n", false},
      {"a comment is no key", "# " + Dotted(100000) + " = 1\n", true},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.what);
    DepthFailure failure;
    const bool within = KeysNestWithinLimit(c.text, failure);
    EXPECT_EQ(within, c.within) << failure.what;
    if (!within && !c.within) {
      const auto [line, column] = PlaceOfFirstZ(c.text);
      EXPECT_EQ(failure.line, line);
      EXPECT_EQ(failure.column, column);
    }
  }
}

// The sizes that crashed the TOML library (between 131,000 and 300,000
// parts with an 8 MB stack, 100,000 under the sanitizers) are refused with
// the place of the key, as any bad description is.
TEST(KeysNestWithinLimit, TheReaderRefusesKeysThatWouldCrashTheLibrary) {
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"a dotted key of 300,000 parts", "title = \"t\"\n" + Dotted(300000) + " = 1\n",
       "f.toml:2:1: a key nests 300000 levels deep (its dotted parts, its table header and the "
       "tables around it); at most 256 are allowed"},
      {"a table header of 300,000 parts", "[ " + Dotted(300000) + "]\n",
       "f.toml:1:3: a key nests 300000 levels deep (its dotted parts, its table header and the "
       "tables around it); at most 256 are allowed"},
      {"an inline table's key of 100,000 quoted parts", "x = {" + Dotted(100000, "\"q\"") + " = 1}\n",
       "f.toml:1:6: a key nests 100001 levels deep (its dotted parts, its table header and the "
       "tables around it); at most 256 are allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ReadDescription(c.text, "f.toml", error).has_value());
    EXPECT_EQ(error, c.error);
  }
  // At the limit the key reaches the library, which gives the reader's
  // own complaint.
  std::string error;
  EXPECT_FALSE(ReadDescription("[" + Dotted(kMaxKeyDepth) + "]\n", "f.toml", error).has_value());
  EXPECT_EQ(error.find("levels deep"), std::string::npos) << error;
}

}  // namespace
}  // namespace entry_form
