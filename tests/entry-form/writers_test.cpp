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
// text beyond ASCII as the program writes it, and raw high bytes.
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
      "\u00c7\u00a2\u00df\u00b7\u2588\x01",
      every_byte,
  };
}

// What `sh` makes of the assignments: it evals them, then prints the
// variable's exact bytes.
std::string EvalInShell(const std::string& assignments, const std::string& name) {
  // The text travels in the environment, so no further layer of quoting touches it before eval
  // sees it.
  setenv("BF_ASSIGNMENTS", assignments.c_str(), 1);
  // popen starts a shell of its own; the single quotes keep that one from expanding anything and
  // leave it to the inner sh. The name is pasted in as it is, so it has to be a plain variable
  // name.
  const std::string command =
      "sh -c 'eval \"$BF_ASSIGNMENTS\"; printf %s \"$" + name + "\"'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "<popen failed>";
  // Read raw from the pipe, so a newline at the end is kept, which $(...) would strip.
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
    // The second variable shows whether the first value's quoting ends where it should, since an
    // open quote would swallow it.
    const std::string text = FormatShell({"first", "second"}, {v, "after " + v});
    EXPECT_EQ(EvalInShell(text, "first"), v) << text;
    EXPECT_EQ(EvalInShell(text, "second"), "after " + v) << text;
  }
}

TEST(ShellWriterTest, OneAssignmentALine) {
  // A quote inside a value closes the string, adds an escaped quote and opens the string again.
  EXPECT_EQ(FormatShell({"a", "b"}, {"x", "it's"}), "a='x'\nb='it'\\''s'\n");
}

TEST(JsonWriterTest, ValuesParseBackAsStringsInFieldOrder) {
  const std::vector<std::string> names = {"zeta", "alpha", "n"};
  for (const std::string& v : HostileValues()) {
    // Raw high bytes are not UTF-8 and cannot come from the program.
    if (v.size() == 255) continue;
    const std::string text = FormatJson(names, {{v, "  1,234.50", "007"}}, false);
    ASSERT_EQ(text.back(), '\n');
    // The newline that ends the text is the first one in it, so a newline inside a value has to
    // come out escaped.
    ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    // ordered_json keeps the keys as written; plain nlohmann::json would sort them, putting alpha
    // before zeta, and hide the order under test.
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
  // A comma, a double quote, CR or LF brings on quoting, and an inner double quote is doubled;
  // blanks and single quotes do not.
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
  // An empty value still takes a line, and nothing marks where a record ends, so a reader has to
  // know the number of fields.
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

// Words beyond ASCII come back as they went in, in every output format:
// into the form's page (as the description, --set or a typed key brings
// them), out of it as UTF-8.
TEST(TextTest, WordsBeyondAsciiRoundTripThroughThePageInEveryFormat) {
  ResetFormPage();
  for (const std::string word : {"\u0141\u00f3d\u017a", "\u00c6r\u00f8sk\u00f8bing", "\u0152uvre",
                                 "Stra\u00dfe", "\u0130stanbul", "\u20ac"}) {
    SCOPED_TRACE(word);
    const std::optional<std::string> bytes = Utf8ToForm(word, false);
    ASSERT_TRUE(bytes);
    const std::string utf8 = FormToUtf8(*bytes);
    EXPECT_EQ(utf8, word);
    EXPECT_EQ(FormatLines({{utf8}}), word + "\n");
    EXPECT_EQ(EvalInShell(FormatShell({"v"}, {utf8}), "v"), word);
    EXPECT_EQ(nlohmann::json::parse(FormatJson({"v"}, {{utf8}}, false))["v"], word);
    EXPECT_EQ(FormatCsv({"v"}, {{utf8}}), "v\r\n" + word + "\r\n");
    EXPECT_EQ(FormatNul({"v"}, {{utf8}}), "v=" + word + std::string(1, '\0'));
  }
  // Each character took a byte of its own and its case partner the next
  // ("Ł" came with "ł", "ß" with "ẞ"); "İ" lower-cases to ASCII "i" and
  // "€" has no case: one byte each.
  EXPECT_EQ(FormPage().FreeBytes(), 128 - 16);
  // Decomposed text is taken in NFC: the same bytes as the composed word.
  EXPECT_EQ(Utf8ToForm("Lo\u0301dz\u0301", false), Utf8ToForm("L\u00f3d\u017a", false));
}

TEST(TextTest, RefusesWhatThePageCannotHold) {
  ResetFormPage();
  struct Case {
    std::string utf8;
    bool allow_controls;
    const char* bad;
  };
  const Case cases[] = {
      {"\xe4\xb8\xad", false,
       "\u4e2d, which takes two columns; this field holds one character a column"},
      {"ok \U0001F600", false,
       "\U0001F600, which takes two columns; this field holds one character a column"},
      {"\u0301", false,
       "U+0301, which takes no column of its own; this field holds one character a column"},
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
    EXPECT_EQ(Utf8ToForm(c.utf8, c.allow_controls, &bad), std::nullopt) << c.bad;
    EXPECT_EQ(bad, c.bad);
  }
  EXPECT_EQ(Utf8ToForm("a\tb\u00e9", true), "a\tb\x80");
  EXPECT_EQ(FormPage().FreeBytes(), 126);  // what was refused took nothing
}

TEST(TextTest, TheHundredAndTwentyNinthCharacterIsRefused) {
  ResetFormPage();
  // Letters without a case partner, a byte each: 128 fill the page.
  std::string text;
  for (char32_t ch = U'\u05D0'; ch < U'\u05D0' + 27; ++ch) AppendUtf8(text, ch);  // Hebrew
  for (char32_t ch = U'\u0627'; ch < U'\u0627' + 20; ++ch) AppendUtf8(text, ch);  // Arabic
  for (char32_t ch = U'\u0E01'; ch < U'\u0E01' + 46; ++ch) AppendUtf8(text, ch);  // Thai
  for (char32_t ch = U'\u1000'; ch < U'\u1000' + 35; ++ch) AppendUtf8(text, ch);  // Myanmar
  const std::optional<std::string> full = Utf8ToForm(text, false);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), 128u);
  EXPECT_EQ(FormPage().FreeBytes(), 0);
  std::string bad;
  EXPECT_EQ(Utf8ToForm("\u0141\u00f3d\u017a", false, &bad), std::nullopt);
  EXPECT_EQ(bad, "\u0141, which is one character too many: a form holds 128 characters besides ASCII");
  EXPECT_EQ(Utf8ToForm(text.substr(0, 6) + " ok", false), full->substr(0, 3) + " ok");  // met before
}

}  // namespace
}  // namespace entry_form
