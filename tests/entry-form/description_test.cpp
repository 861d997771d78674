// SPDX-License-Identifier: MIT
#include "tools/entry-form/description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/entry-form/text.h"

namespace entry_form {
namespace {

// Reads a text that is expected to be good. A refusal is recorded as a failure along with the
// reader's message, but the test goes on with an empty Description, so callers check the number of
// fields or use at() before relying on an element.
Description MustRead(std::string_view text) {
  std::string error;
  std::optional<Description> d = ReadDescription(text, "f.toml", error);
  EXPECT_TRUE(d.has_value()) << error;
  return d ? std::move(*d) : Description{};
}

TEST(DescriptionTest, DefaultLayoutOneFieldPerRowAfterTheLongestPrompt) {
  const Description d = MustRead(R"(
[[field]]
name = "a"
prompt = "Short"
width = 5
[[field]]
name = "bb"
prompt = "Much longer"
picture = "999"
[[field]]
name = "c"
width = 4
row = 10
col = 40
[[field]]
name = "d"
width = 2
)");
  ASSERT_EQ(d.fields.size(), 4u);
  // Prompts start in column 2 by default, so this comes to 15, and the field behind the shorter
  // prompt lines up in the same column.
  const int field_col = 2 + 11 + 2;  // two columns after "Much longer"
  EXPECT_EQ(d.fields[0].row, 3);
  EXPECT_EQ(d.fields[0].col, 2);
  EXPECT_EQ(d.fields[0].field_col, field_col);
  EXPECT_EQ(d.fields[0].picture, "XXXXX");
  EXPECT_EQ(d.fields[1].row, 4);
  // No width was given here, so the three positions of the picture "999" set it.
  EXPECT_EQ(d.fields[1].width, 3);
  // A placed field moves the rows of the ones after it; its own field
  // keeps the same distance from its prompt.
  EXPECT_EQ(d.fields[2].row, 10);
  // The distance is again taken from the longest prompt of the form, not from this field's own
  // one-letter prompt: 40 + 11 + 2 = 53.
  EXPECT_EQ(d.fields[2].field_col, 40 + 11 + 2);
  EXPECT_EQ(d.fields[2].prompt, "c");  // the name stands in for a missing prompt
  // Counting resumes from the placed row 10; without that placement this field would have been on
  // row 6.
  EXPECT_EQ(d.fields[3].row, 11);
  EXPECT_EQ(d.wrap, Wrap::kStop);
  // Compared with a default-constructed Colours, so the test holds whatever the default is, as
  // long as a text without [colours] leaves it alone.
  EXPECT_EQ(d.colours.field, Colours{}.field);
}

TEST(DescriptionTest, EveryKeyIsRead) {
  const Description d = MustRead(R"(
title = "Caf\u00e9"
wrap = "record"
[colours]
field = 0x1E
status = 3
[[field]]
name = "x_1"
prompt = "Pin"
row = 5
col = 3
field_col = 20
picture = "XXXXXXXX"
width = 4
value = "a\nb"
required = true
numeric = false
decimals = 2
masked = true
pad = "\u00b7"
protected = true
skipped = true
clear_first = false
help = "Four digits"
validate = '\d{4}'
message = "Four digits, please."
[[field]]
name = "other"  # the cursor needs a field that is not skipped
width = 1
)");
  EXPECT_EQ(FormToUtf8(d.title), "Caf\u00e9");  // held in the form's page
  EXPECT_EQ(d.wrap, Wrap::kRecord);
  EXPECT_EQ(d.colours.field, 0x1E);
  EXPECT_EQ(d.colours.status, 3);
  const FieldSpec& f = d.fields.at(0);
  EXPECT_EQ(f.name, "x_1");
  EXPECT_EQ(f.prompt, "Pin");
  EXPECT_EQ(f.row, 5);
  EXPECT_EQ(f.col, 3);
  EXPECT_EQ(f.field_col, 20);
  EXPECT_EQ(f.picture, "XXXXXXXX");
  EXPECT_EQ(f.width, 4);
  EXPECT_EQ(f.value, "a\nb");  // a value may hold control characters
  EXPECT_TRUE(f.required);
  EXPECT_FALSE(f.numeric);
  EXPECT_EQ(f.decimals, 2);
  EXPECT_TRUE(f.masked);
  EXPECT_EQ(FormToUtf8(std::string(1, static_cast<char>(f.pad))), "\u00b7");
  EXPECT_TRUE(f.protect);
  EXPECT_TRUE(f.skipped);
  EXPECT_FALSE(f.clear_first);
  EXPECT_EQ(f.help, "Four digits");
  ASSERT_TRUE(f.has_pattern);
  EXPECT_TRUE(entry_form::MatchesWhole(*f.pattern, "1234"));
  EXPECT_FALSE(entry_form::MatchesWhole(*f.pattern, "123"));
  EXPECT_EQ(f.message, "Four digits, please.");
  EXPECT_EQ(f.line, 7);
}

// One faulty text and the exact message it must give. The text is a std::string because many cases
// are joined from pieces or built by a function; `what` only labels a failure.
struct BadCase {
  const char* what;
  std::string text;
  const char* error;  // the whole message
};

// A good field, for faults outside the fields.
const std::string kOk = "[[field]]\nname = \"a\"\nwidth = 3\n";

// One character over the limit of 254, the smallest picture that is too long.
std::string LongPicture() {
  return "[[field]]\nname = \"a\"\npicture = \"" + std::string(255, 'X') + "\"\n";
}

std::string TwentyTwoFields() {
  std::string text;
  for (int i = 0; i < 22; ++i)
    text += "[[field]]\nname = \"f" + std::to_string(i) + "\"\nwidth = 1\n";
  return text;
}

const BadCase kBadCases[] = {
    {"toml syntax", "title = \n" + kOk, "f.toml:1:9: Error while parsing key-value pair: expected value, saw '\\n'"},
    {"no fields", "title = \"x\"\n", "f.toml:1:1: the description has no [[field]]"},
    {"unknown top key", "titel = \"x\"\n" + kOk,
     "f.toml:1:1: unknown key 'titel' (the nearest known key is 'title')"},
    {"unknown field key", "[[field]]\nname = \"a\"\nwidth = 3\n  promt = \"A\"\n",
     "f.toml:4:3: unknown key 'promt' (the nearest known key is 'prompt')"},
    {"unknown colour", "[colours]\nfeild = 1\n" + kOk,
     "f.toml:2:1: unknown key 'feild' (the nearest known key is 'field')"},
    {"colors spelled the other way", "[colors]\n" + kOk,
     "f.toml:1:2: unknown key 'colors' (the nearest known key is 'colours')"},
    {"wrong type", "[[field]]\nname = \"a\"\nwidth = \"3\"\n",
     "f.toml:3:9: 'width' must be an integer, not a string"},
    {"wrong type of boolean", "[[field]]\nname = \"a\"\nwidth = 3\nrequired = 1\n",
     "f.toml:4:12: 'required' must be a boolean (true or false), not an integer"},
    {"field not an array of tables", "field = \"a\"\n",
     "f.toml:1:9: 'field' must be an array of tables ([[field]]), not a string"},
    {"field entry not a table", "field = [1]\n",
     "f.toml:1:10: each 'field' must be a table ([[field]]), not an integer"},
    {"colour out of range", "[colours]\nfield = 256\n" + kOk,
     "f.toml:2:9: 'field' is 256; it must be from 0 to 255"},
    {"no name", "[[field]]\nwidth = 3\n", "f.toml:1:1: the field has no 'name'"},
    {"name not an identifier", "[[field]]\nname = \"1st\"\nwidth = 3\n",
     "f.toml:2:8: 'name' must be a shell identifier (letters, digits and _, not starting "
     "with a digit)"},
    {"duplicate name", "[[field]]\nname = \"a\"\nwidth = 3\n[[field]]\nname = \"a\"\nwidth = 3\n",
     "f.toml:5:8: duplicate field name 'a' (first at line 1)"},
    {"neither picture nor width", "[[field]]\nname = \"a\"\n",
     "f.toml:1:1: field 'a' has neither a 'picture' nor a 'width'"},
    {"empty picture", "[[field]]\nname = \"a\"\npicture = \"\"\n", "f.toml:3:11: 'picture' is empty"},
    {"picture too long", LongPicture(),
     "f.toml:3:11: 'picture' is 255 characters long; at most 254 are allowed"},
    {"picture of literals only", "[[field]]\nname = \"a\"\npicture = \"--/--\"\n",
     "f.toml:3:11: 'picture' has no position to type in"},
    {"width wider than picture", "[[field]]\nname = \"a\"\npicture = \"99\"\nwidth = 3\n",
     "f.toml:4:9: 'width' is 3, wider than the picture (2)"},
    {"value longer than picture", "[[field]]\nname = \"a\"\nwidth = 2\nvalue = \"abc\"\n",
     "f.toml:4:9: 'value' is 3 characters long; the picture has 2"},
    {"a character of two columns", "[[field]]\nname = \"a\"\nwidth = 2\nprompt = \"\xe4\xb8\xad\"\n",
     "f.toml:4:10: 'prompt' holds \u4E2D, which takes two columns; this field holds one character a column"},
    {"control character in a prompt", "[[field]]\nname = \"a\"\nwidth = 2\nprompt = \"a\\tb\"\n",
     "f.toml:4:10: 'prompt' holds the control character U+0009"},
    {"pad of two characters", "[[field]]\nname = \"a\"\nwidth = 2\npad = \"__\"\n",
     "f.toml:4:7: 'pad' must be one character"},
    {"bad wrap", "wrap = \"loop\"\n" + kOk,
     "f.toml:1:8: 'wrap' must be \"stop\", \"around\" or \"record\""},
    {"bad pattern", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = \"(ab\"\n",
     "f.toml:4:12: 'validate' is not a valid pattern: missing ): (ab"},
    {"pattern repeating too much", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = \"((a{50}){50})\"\n",
     "f.toml:4:12: 'validate' repeats more than 1000 times (counts that nest multiply): {50}"},
    {"pattern count over 1000", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = 'a{1,1001}'\n",
     "f.toml:4:12: 'validate' repeats more than 1000 times (counts that nest multiply): {1,1001}"},
    {"pattern with a back-reference", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = '(a)\\1'\n",
     "f.toml:4:12: 'validate' has a back-reference (\\1), which patterns cannot hold"},
    {"pattern with a lookahead", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = '(?!ab)..'\n",
     "f.toml:4:12: 'validate' has a lookahead or lookbehind ((?!), which patterns cannot hold"},
    {"pattern with a lookbehind", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = '(?<=a)b'\n",
     "f.toml:4:12: 'validate' has a lookahead or lookbehind ((?<), which patterns cannot hold"},
    {"pattern expanding past the matcher's size", "[[field]]\nname = \"a\"\nwidth = 2\nvalidate = '((a|b?){15}){33}'\n",
     "f.toml:4:12: 'validate' is too large once its counted repetitions are expanded (2545 instructions; at most 2000)"},
    {"row out of range", "[[field]]\nname = \"a\"\nwidth = 2\nrow = 24\n",
     "f.toml:4:7: 'row' is 24; it must be from 2 to 23"},
    {"rows run off the screen", TwentyTwoFields(),
     "f.toml:64:1: field 'f21' does not fit on the screen: it would be on row 24, and fields "
     "take rows 2 to 23"},
    {"field past column 80", "[[field]]\nname = \"a\"\nwidth = 70\ncol = 9\n",
     "f.toml:1:1: field 'a' does not fit on the screen: it ends at column 81, past column 80"},
    {"prompt past column 80", "[[field]]\nname = \"a\"\nwidth = 1\nfield_col = 1\ncol = 78\nprompt = \"abcd\"\n",
     "f.toml:1:1: field 'a' does not fit on the screen: its prompt ends at column 81, past "
     "column 80"},
    {"overlapping fields",
     "[[field]]\nname = \"a\"\nwidth = 10\nrow = 5\n[[field]]\nname = \"b\"\nwidth = 3\nrow = 5\n"
     "col = 10\nfield_col = 30\n",
     "f.toml:5:1: field 'b' overlaps field 'a' on row 5"},
    {"field over its own prompt", "[[field]]\nname = \"a\"\nprompt = \"Name\"\nwidth = 3\nfield_col = 4\n",
     "f.toml:1:1: field 'a' overlaps its own prompt on row 3"},
    {"parser message quoting control characters", "[[field]]\nname = \"a\"\nwidth = 3\nrequired = f\n\x01",
     "f.toml:4:13: Error while parsing boolean: expected 'false', saw 'f\\n'"},
    // Characters the TOML library cannot classify (U+00A1-U+0499 and
    // others) where it asks whether they are blanks; the messages must
    // name them as written.
    {"non-ASCII outside strings", "\xce\x9f~\n" + kOk,
     "f.toml:1:1: Error while parsing root table: expected keys, tables, whitespace or comments, "
     "saw '\xce\x9f'"},
    {"non-ASCII in a quoted key", kOk + "\"p\xc3\xa9\" = 1\n",
     "f.toml:4:1: unknown key 'p\xc3\xa9' (the nearest known key is 'pad')"},
    {"non-ASCII string value, then non-ASCII in a bare key",  // a fuzzer's find, cut down
     "title = \"\xc3\xa9\"\nselect\xc3\xa9 = 1\n" + kOk,
     "f.toml:2:7: Error while parsing key-value pair: expected '=', saw '\xc3\xa9'"},
    {"non-ASCII right after a value", "title = \"a\"\xc3\xa9\n" + kOk,
     "f.toml:1:12: Error while parsing key-value pair: expected a comment or whitespace, saw "
     "'\xc3\xa9'"},
    {"backslash before non-ASCII in a \"\"\" string", kOk + "help = \"\"\"\\\xc3\xa9\"\"\"\n",
     "f.toml:4:12: Error while parsing string: unknown escape sequence '\\\xc3\xa9'"},
    {"non-ASCII after a carriage return", "title = \"a\"\r\xc3\xa9\n" + kOk,
     "f.toml:1:13: Error while parsing key-value pair: expected '\\n' after '\\r', saw '\\u00E9'"},
    {"bytes that are not UTF-8", kOk + "help = \"\xc3\xa9\xc3\"\n",
     "f.toml:4:10: byte 0xC3 is not UTF-8"},
    {"private-use character the guard uses", kOk + "help = \"\xf3\xb0\x8e\x9f\"\n",
     "f.toml:4:9: private-use character U+F039F is not allowed"},
    {"non-ASCII string value in an array of several lines",
     "[colours]\ntitle = [\n  \"\xce\x9f\", # \xce\x9f\n  '\xce\x9f'\n]\n" + kOk,
     "f.toml:2:9: 'title' must be an integer, not an array"},
    {"unknown date layout", "[[field]]\nname = \"d\"\ndate = \"YYYY/MM/DD\"\n",
     "f.toml:3:8: 'date' must be \"YYYY-MM-DD\", \"DD/MM/YYYY\", \"MM/DD/YYYY\" or \"DD.MM.YYYY\""},
    {"date with a picture of its own", "[[field]]\nname = \"d\"\ndate = \"DD.MM.YYYY\"\npicture = \"99\"\n",
     "f.toml:4:11: 'picture' cannot be given with 'date': the date's layout gives the picture"},
    {"date bound in another layout", "[[field]]\nname = \"d\"\ndate = \"DD/MM/YYYY\"\nmin = \"1900-01-01\"\n",
     "f.toml:4:7: 'min' is '1900-01-01', which is not a date (DD/MM/YYYY)"},
    {"date bound on no real day", "[[field]]\nname = \"d\"\ndate = \"YYYY-MM-DD\"\nmax = \"1900-02-29\"\n",
     "f.toml:4:7: 'max' is '1900-02-29', which is not a date (YYYY-MM-DD)"},
    {"date bound of another type", "[[field]]\nname = \"d\"\ndate = \"YYYY-MM-DD\"\nmax = 2000\n",
     "f.toml:4:7: 'max' must be a date in the field's layout (YYYY-MM-DD), not an integer"},
    {"bounds the wrong way round",
     "[[field]]\nname = \"d\"\ndate = \"DD/MM/YYYY\"\nmin = \"02/01/2000\"\nmax = 2000-01-01\n",
     "f.toml:5:7: 'max' (01/01/2000) is before 'min' (02/01/2000)"},
    {"date value that is no date", "[[field]]\nname = \"d\"\ndate = \"DD/MM/YYYY\"\nvalue = \"30/02/2000\"\n",
     "f.toml:4:9: field 'd': 'value' 30/02/2000 is not a date (DD/MM/YYYY)"},
    {"date value beyond a bound", "[[field]]\nname = \"d\"\ndate = \"YYYY-MM-DD\"\nvalue = \"1999-12-31\"\nmin = 2000-01-01\n",
     "f.toml:4:9: field 'd': 'value' 1999-12-31 is before 2000-01-01, the earliest date allowed"},
    {"bound without a date", "[[field]]\nname = \"d\"\nwidth = 10\nmin = \"2000-01-01\"\n",
     "f.toml:4:7: 'min' is for a date field; give 'date' too"},
    {"every field skipped", "[[field]]\nname = \"a\"\nwidth = 3\nskipped = true\n",
     "f.toml:1:1: every field is skipped: the cursor has nowhere to go"},
    {"first problem in file order wins", "[[field]]\nzzz = 1\naaa = 2\n",
     "f.toml:2:1: unknown key 'zzz' (the nearest known key is 'row')"},
};

TEST(DescriptionTest, BadFilesNameTheFaultAndItsPosition) {
  for (const BadCase& c : kBadCases) {
    // Fresh for each case, so a message left by the case before cannot pass for this one.
    std::string error;
    EXPECT_FALSE(ReadDescription(c.text, "f.toml", error).has_value()) << c.what;
    // The whole message is compared. Some of them carry the wording of the TOML parser or the
    // regular expression library, so a change of text there fails here as well.
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(DescriptionTest, NonAsciiInStringValuesAndCommentsIsKept) {
  const Description d = MustRead(
      "# \xce\x9f comment\n"
      "[[field]]\n"
      "name = \"a\"\n"
      "prompt = \"Gr\xc3\xb6\xc3\x9f" "e\"\n"
      "width = 2\n"
      "help = '''\xce\xb1'''\n"
      "message = \"\"\"\n\xce\xa3\"\"\"\n"
      "[[field]]\n"
      "name = \"b\"\n"
      "width = 2\n"
      "prompt = \"\"\"x\\\n  \xc3\xa9\"\"\"\n");  // first character after a line-ending backslash
  ASSERT_EQ(d.fields.size(), 2u);
  EXPECT_EQ(FormToUtf8(d.fields.at(0).prompt), "Gr\u00f6\u00df" "e");
  EXPECT_EQ(FormToUtf8(d.fields.at(0).help), "\u03b1");
  EXPECT_EQ(FormToUtf8(d.fields.at(0).message), "\u03a3");  // the newline after """ is not part of it
  EXPECT_EQ(FormToUtf8(d.fields.at(1).prompt), "x\u00e9");
}

TEST(DescriptionTest, FieldsThatJustFitAreKept) {
  // Row 23 is the last field row; column 80 the last column; a field may
  // touch its prompt and a neighbour without overlapping.
  const Description d = MustRead(R"(
[[field]]
name = "a"
prompt = "ab"
col = 1
field_col = 3
width = 78
row = 23
[[field]]
name = "b"
prompt = ""
width = 1
row = 2
field_col = 80
)");
  // Starting at 3, right behind the two-character prompt in columns 1 and 2, a width of 78 ends at
  // 3 + 78 - 1 = 80. One column more would be refused, and MustRead would report it.
  EXPECT_EQ(d.fields[0].field_col + d.fields[0].width - 1, 80);
}

TEST(DescriptionTest, ADateGivesThePictureAndItsBounds) {
  const Description d = MustRead(R"(
[[field]]
name = "born"
date = "DD/MM/YYYY"
min = "01/01/1900"
max = 2099-12-31
[[field]]
name = "due"
date = "YYYY-MM-DD"
)");
  const FieldSpec& born = d.fields[0];
  EXPECT_EQ(born.picture, "99/99/9999");
  EXPECT_EQ(born.width, 10);
  EXPECT_EQ(born.date, bfentry::entry::DateFormat::kDayMonthYear);
  EXPECT_EQ(born.earliest, (bfentry::entry::Date{1900, 1, 1}));
  EXPECT_EQ(born.latest, (bfentry::entry::Date{2099, 12, 31}));
  EXPECT_EQ(d.fields[1].picture, "9999-99-99");
  EXPECT_FALSE(d.fields[1].earliest || d.fields[1].latest);
}

TEST(DescriptionTest, MissingFileIsOneLine) {
  std::string error;
  EXPECT_FALSE(ReadDescriptionFile("/nonexistent/x.toml", error).has_value());
  // No line or column here, as there was no text to point into: just the path and the system's
  // reason.
  EXPECT_EQ(error, "/nonexistent/x.toml: No such file or directory");
}

TEST(DescriptionTest, ExampleFormsAreGood) {
  namespace fs = std::filesystem;
  // BF_SOURCE_DIR, when set, names the source tree. Otherwise the tree is found two directories
  // above this file, and __FILE__ may be a relative path, which then works only from the directory
  // it was compiled in.
  const char* src = std::getenv("BF_SOURCE_DIR");
  const fs::path dir = (src ? fs::path(src) : fs::path(__FILE__).parent_path() / ".." / "..") /
                       "examples" / "forms";
  int seen = 0;
  // Every entry directly in the directory is read as a description, so anything else placed there
  // fails the test.
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string error;
    EXPECT_TRUE(ReadDescriptionFile(e.path().string(), error).has_value()) << error;
    ++seen;
  }
  // Guards against a loop that passes because it found next to nothing to read.
  EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace entry_form
