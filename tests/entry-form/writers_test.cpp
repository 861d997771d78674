// SPDX-License-Identifier: MIT
#include "tools/entry-form/writers.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tools/entry-form/text.h"

namespace entry_form {
namespace {

// Values a field can hold that break careless quoting; the last ones are
// code page 437 text as the program writes it, and raw high bytes.
std::vector<std::string> HostileValues() {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  return {
      "",
      "it's",
      "'",
      "''\\''",
      "$HOME ${PATH} $(echo no) `echo no`",
      "back\\slash\\",
      "\\n is not a newline",
      "two\nlines",
      "ends in a newline\n",
      "\"double\" quotes; & | < > * ? ~ #",
      "tab\there\r",
      "-n",
      Cp437ToUtf8("\x80\x9b\xe1\xfa\xdb\x01"),
      every_byte,
  };
}

// What `sh` makes of the assignments: it evals them, then prints the
// variable's exact bytes.
std::string EvalInShell(const std::string& assignments, const std::string& name) {
  setenv("BF_ASSIGNMENTS", assignments.c_str(), 1);
  const std::string command =
      "sh -c 'eval \"$BF_ASSIGNMENTS\"; printf %s \"$" + name + "\"'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "<popen failed>";
  std::string out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  unsetenv("BF_ASSIGNMENTS");
  if (status != 0) return "<sh failed>";
  return out;
}

TEST(ShellWriterTest, EveryValueSurvivesEval) {
  for (const std::string& v : HostileValues()) {
    const std::string text = FormatShell({"first", "second"}, {v, "after " + v});
    EXPECT_EQ(EvalInShell(text, "first"), v) << text;
    EXPECT_EQ(EvalInShell(text, "second"), "after " + v) << text;
  }
}

TEST(ShellWriterTest, OneAssignmentALine) {
  EXPECT_EQ(FormatShell({"a", "b"}, {"x", "it's"}), "a='x'\nb='it'\\''s'\n");
}

TEST(JsonWriterTest, ValuesParseBackAsStringsInFieldOrder) {
  const std::vector<std::string> names = {"zeta", "alpha", "n"};
  for (const std::string& v : HostileValues()) {
    // Raw high bytes are not UTF-8 and cannot come from the program.
    if (v.size() == 255) continue;
    const std::string text = FormatJson(names, {{v, "  1,234.50", "007"}}, false);
    ASSERT_EQ(text.back(), '\n');
    ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    ASSERT_TRUE(j.is_object());
    auto it = j.begin();
    EXPECT_EQ(it.key(), "zeta");
    EXPECT_EQ(it->get<std::string>(), v);
    ++it;
    EXPECT_EQ(it.key(), "alpha");
    EXPECT_EQ(it->get<std::string>(), "  1,234.50");  // numbers stay as displayed
    ++it;
    EXPECT_EQ(it->get<std::string>(), "007");
  }
}

TEST(JsonWriterTest, JsonLinesHoldOneObjectPerRecord) {
  const std::string text = FormatJson({"a"}, {{"1"}, {"two\nlines"}, {""}}, true);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["a"], "two\nlines");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["a"], "");
  // Without JSON Lines only the first record is written.
  EXPECT_EQ(FormatJson({"a"}, {{"1"}, {"2"}}, false), "{\"a\":\"1\"}\n");
}

TEST(CsvWriterTest, QuotesOnlyWhatNeedsIt) {
  const std::string text = FormatCsv({"name", "note"}, {
                                                           {"plain", "a,b"},
                                                           {"say \"hi\"", "two\nlines"},
                                                           {"", "cr\rhere"},
                                                           {" spaced ", "'single'"},
                                                       });
  EXPECT_EQ(text,
            "name,note\r\n"
            "plain,\"a,b\"\r\n"
            "\"say \"\"hi\"\"\",\"two\nlines\"\r\n"
            ",\"cr\rhere\"\r\n"
            " spaced ,'single'\r\n");
}

TEST(CsvWriterTest, HeaderAloneWithoutRecords) {
  EXPECT_EQ(FormatCsv({"a", "b"}, {}), "a,b\r\n");
}

TEST(LinesWriterTest, ValueAfterValueRecordAfterRecord) {
  EXPECT_EQ(FormatLines({{"a", ""}, {"c", "d"}}), "a\n\nc\nd\n");
}

TEST(NulWriterTest, EveryPairEndsInANulSoNewlinesStayInside) {
  EXPECT_EQ(FormatNul({"a", "b"}, {{"two\nlines", ""}, {"x=y", "z"}}),
            std::string("a=two\nlines\0b=\0a=x=y\0b=z\0", 25));
  EXPECT_EQ(FormatNul({"a"}, {}), "");
}

TEST(ShellWriterTest, TheShellsOwnNamesAreKnown) {
  for (const char* name : {"PATH", "IFS", "HOME", "PS1", "PS4", "UID", "EUID", "PWD", "OPTIND",
                           "LANG", "LC_ALL", "LD_PRELOAD", "BASH_ENV", "HISTFILE", "SHELLOPTS",
                           "RANDOM", "TERM", "TZ", "_"})
    EXPECT_TRUE(IsShellVariable(name)) << name;
  for (const char* name : {"path", "home", "login", "PATHS", "MY_PATH", "password", "LOGIN", "_x"})
    EXPECT_FALSE(IsShellVariable(name)) << name;
}

TEST(FormatTest, ParsesTheFiveNames) {
  EXPECT_EQ(ParseFormat("lines"), Format::kLines);
  EXPECT_EQ(ParseFormat("shell"), Format::kShell);
  EXPECT_EQ(ParseFormat("json"), Format::kJson);
  EXPECT_EQ(ParseFormat("csv"), Format::kCsv);
  EXPECT_EQ(ParseFormat("nul"), Format::kNul);
  EXPECT_EQ(ParseFormat("JSON"), std::nullopt);
  EXPECT_EQ(ParseFormat(""), std::nullopt);
}

TEST(TextTest, EveryCodePageByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Cp437ToUtf8(byte);
    EXPECT_EQ(Utf8ToCp437(utf8, true), byte) << "byte " << b;
  }
  EXPECT_EQ(Cp437ToUtf8("a\n\x82"), "a\n\xc3\xa9");  // controls stay controls
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "ab");
}

TEST(TextTest, RefusesWhatTheCodePageCannotHold) {
  struct Case {
    std::string utf8;
    bool allow_controls;
    const char* bad;
  };
  const Case cases[] = {
      {"\xe4\xb8\xad", false, "U+4E2D, which code page 437 lacks"},
      {"a\tb", false, "the control character U+0009"},
      {std::string("a\0b", 3), true, "the control character U+0000"},
      {"\xff", true, "byte 0xFF, which is not UTF-8"},
      {"\x80", true, "byte 0x80, which is not UTF-8"},
      {"\xc0\x80", true, "byte 0xC0, which is not UTF-8"},      // overlong
      {"\xed\xa0\x80", true, "byte 0xED, which is not UTF-8"},  // surrogate
      {"ab\xc3", true, "byte 0xC3, which is not UTF-8"},        // cut short
  };
  for (const Case& c : cases) {
    std::string bad;
    EXPECT_EQ(Utf8ToCp437(c.utf8, c.allow_controls, &bad), std::nullopt) << c.bad;
    EXPECT_EQ(bad, c.bad);
  }
  EXPECT_EQ(Utf8ToCp437("a\tb", true), "a\tb");
}

}  // namespace
}  // namespace entry_form
