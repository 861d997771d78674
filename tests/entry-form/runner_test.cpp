// SPDX-License-Identifier: MIT
#include "tools/entry-form/runner.h"

#include <gtest/gtest.h>

#include "support/memory_fixture.h"
#include "tools/entry-form/text.h"

namespace entry_form {
namespace {

constexpr bfentry::con::KeyWord kTab = 0x0F09, kEsc = 0x011B, kF1 = 0x3B00, kF10 = 0x4400;
constexpr bfentry::con::KeyWord kPgDn = 0x5100, kPgUp = 0x4900, kCtrlJ = 0x240A;
constexpr bfentry::con::KeyWord kEnter = 0x1C0D, kF8 = 0x4200, kCtrlA = 0x1E01, kCtrlK = 0x250B;

// Rows 24 and 25 as they were when each key was read: what the user saw
// while deciding on the next key.
struct Seen {
  std::string error_row, status_row;
};
std::vector<Seen> g_seen;

bfentry::con::KeyWord ReadKeyAndRemember() {
  bfentry::con::Console& c = bfentry::con::Get();
  auto& grid = static_cast<bfentry::con::GridConsole&>(c);
  g_seen.push_back({grid.RowText(kErrorRow), grid.RowText(kStatusRow)});
  return c.ReadKey();
}

class RunnerTest : public testing_support::MemoryConsoleTest {
 protected:
  // A parse failure is recorded with its text and the test goes on with an empty Description,
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  Description Read(std::string_view text) {
    std::string error;
    std::optional<Description> d = ReadDescription(text, "f.toml", error);
    EXPECT_TRUE(d) << error;
    return d ? std::move(*d) : Description{};
  }
  static std::vector<std::string> Initial(const Description& d) {
    std::vector<std::string> v;
    for (const FieldSpec& f : d.fields) v.push_back(f.value);
    return v;
  }
};

constexpr std::string_view kTwoFields = R"(
title = "Order"
[[field]]
name = "code"
prompt = "Code"
picture = "!!-99"
validate = '[A-Z]{2}-[0-9]{2}'
message = "Two letters, a dash, two digits."
help = "The shelf code."
[[field]]
name = "qty"
prompt = "Quantity"
picture = "999"
numeric = true
value = "  1"
)";

TEST_F(RunnerTest, DoneGivesTheValuesTrimmed) {
  const Description d = Read(kTwoFields);
  console.Type("ab12");
  console.PushKeys({kTab});
  console.Type("42");  // the first character typed replaces the value
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"AB-12", "42"}));
  ExpectRows(1, {"                                     Order"});
  ExpectRows(3, {" Code      AB-12", " Quantity   42"});
  EXPECT_NE(console.RowText(kStatusRow).find("F10: done   Esc: cancel   F1: help"),
            std::string::npos);
}

TEST_F(RunnerTest, EveryWayToFinishOrCancel) {
  const Description readline = Read(kTwoFields);
  const Description wordstar = Read("keys = \"wordstar\"\n" + std::string(kTwoFields));
  const struct {
    const Description& d;
    std::vector<bfentry::con::KeyWord> keys;
    bool done;
  } cases[] = {
      {readline, {kF10}, true},
      {readline, {kCtrlJ}, true},          // Ctrl-Enter
      {readline, {kEnter, kEnter}, true},  // Enter on the last field
      {readline, {kEsc}, false},
      {readline, {0x0000}, false},  // Ctrl-Break, as Ctrl-C arrives
      {wordstar, {kF10}, true},
      {wordstar, {0x250B, 0x2064}, true},  // Ctrl-K D
      {wordstar, {kEsc}, false},
  };
  for (const auto& c : cases) {
    bfentry::entry::ResetEngineState();
    for (bfentry::con::KeyWord k : c.keys) console.PushKey(k);
    const Description& d = c.d;
    const RunResult r = RunForm(d, Initial(d), false);
    EXPECT_EQ(r.done, c.done);
    EXPECT_EQ(r.records.empty(), !c.done) << "a cancelled run gives no values";
  }
}

TEST_F(RunnerTest, RefusedValueShowsItsMessageOnTheErrorRowUntilPutRight) {
  const Description d = Read(kTwoFields);
  g_seen.clear();
  bfentry::entry::engine.GetKeyHook = &ReadKeyAndRemember;
  console.Type("a");
  // Tab would only jump to the digits after the dash; Enter leaves.  F1's
  // key list takes the key after it; Ctrl-A Ctrl-K empty the field.
  console.PushKeys({kEnter, kF1, kEsc, kCtrlA, kCtrlK});
  console.Type("ab12");
  console.PushKeys({kTab, kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.records[0][0], "AB-12");
  ASSERT_EQ(g_seen.size(), 12u);
  auto blank = [](const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; };
  EXPECT_TRUE(blank(g_seen[1].error_row));
  // Read F1: the refusal is in view; the key list closed: the help too.
  EXPECT_EQ(g_seen[2].error_row.substr(0, 34), " Two letters, a dash, two digits. ");
  EXPECT_EQ(g_seen[4].error_row.substr(0, 34), " Two letters, a dash, two digits. ");
  EXPECT_EQ(g_seen[4].status_row.substr(0, 17), " The shelf code. ");
  // Once the field is left both are gone.
  EXPECT_TRUE(blank(g_seen[11].error_row));
  EXPECT_EQ(g_seen[11].status_row.substr(0, 11), " F10: done ");
}

// The form's texts and what is typed share the form's page: "!" upper-cases
// letters beyond ASCII, and a character the page refuses is named on the
// error row (by its code point: the page cannot show it) and not stored.
TEST_F(RunnerTest, TypedCharactersGoThroughTheFormsPage) {
  ResetFormPage();
  const Description d = Read(R"(
[[field]]
name = "town"
prompt = "Stra\u00dfe"
picture = "!!!!!!!!"
)");
  g_seen.clear();
  bfentry::entry::engine.GetKeyHook = &ReadKeyAndRemember;
  console.SetPage(FormPageShared());  // as a terminal's keys decode through it
  console.TypeUtf8("\u0142\u00f3d\U0001F600\u017a");
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(FormToUtf8(r.records[0][0]), "\u0141\u00d3D\u0179");
  EXPECT_EQ(FormToUtf8(console.RowText(3).substr(0, 16)), " Stra\u00dfe  \u0141\u00d3D\u0179   ");
  ASSERT_EQ(g_seen.size(), 6u);
  EXPECT_EQ(g_seen[4].error_row.substr(0, 68),
            " U+1F600 takes two columns; this field holds one character a column ");
}

TEST_F(RunnerTest, RecordsGoForwardAndBackAndEveryOneIsKept) {
  const Description d = Read(kTwoFields);
  console.Type("aa11");
  console.PushKeys({kPgDn});
  console.Type("bb22");
  console.PushKeys({kPgDn});
  console.Type("cc33");
  console.PushKeys({kPgUp, kPgUp});
  console.Type("zz99");  // replaces the first record's code
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), true);
  ASSERT_TRUE(r.done);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"ZZ-99", "1"}));
  EXPECT_EQ(r.records[1], (std::vector<std::string>{"BB-22", "1"}));  // new records start from the initial values
  EXPECT_EQ(r.records[2], (std::vector<std::string>{"CC-33", "1"}));
  EXPECT_EQ(console.RowText(kStatusRow),
            " F10: done  Esc: cancel  F1: help  F8: delete  PgDn/PgUp" + std::string(10, ' ') +
                "Record 1 of 3 ");
}

TEST_F(RunnerTest, EnterOnAProtectedFieldMovesOn) {
  const Description d = Read(R"(
[[field]]
name = "id"
width = 4
value = "B-42"
protected = true
[[field]]
name = "note"
width = 5
)");
  console.PushKeys({kEnter});
  console.Type("hi");
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"B-42", "hi"}));
}

TEST_F(RunnerTest, PageKeysDoNothingWithOneRecord) {
  const Description d = Read(kTwoFields);
  console.Type("aa11");
  console.PushKeys({kPgDn, kPgUp, kF10});
  // With false as the last argument the form holds a single record, so neither page key may add
  // one or lose what was typed.
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0][0], "AA-11");
  EXPECT_EQ(console.RowText(kStatusRow).find("Record"), std::string::npos);
}

// Done checks the fields the user never went to as well: the first that
// fails becomes current with its message, and done succeeds once it is
// put right.
TEST_F(RunnerTest, DoneChecksEveryFieldVisitedOrNot) {
  const Description d = Read(R"(
[[field]]
name = "note"
width = 10
[[field]]
name = "email"
width = 20
validate = '[^@ ]+@[^@ ]+'
message = "An e-mail address has an @."
[[field]]
name = "code"
picture = "99"
[[field]]
name = "who"
width = 5
required = true
)");
  const struct {
    std::vector<std::string> initial;
    int row;  // of the field made current, where Esc found the cursor
    std::string message;
  } cases[] = {
      {{"", "nonsense", "", "x"}, 4, "An e-mail address has an @."},
      {{"", "a@b", "1x", "x"}, 5, "Position 2 of the picture 99 does not take 'x'."},
      {{"", "a@b", "12", ""}, 6, "Field is required."},
  };
  for (const auto& c : cases) {
    bfentry::entry::ResetEngineState();
    g_seen.clear();
    bfentry::entry::engine.GetKeyHook = &ReadKeyAndRemember;
    console.Type("x");
    console.PushKeys({kF10, kEsc});
    const RunResult r = RunForm(d, c.initial, false);
    EXPECT_FALSE(r.done) << c.message;
    ASSERT_EQ(g_seen.size(), 3u) << c.message;
    // Read Esc: the message in view, the cursor on the field that failed.
    EXPECT_EQ(g_seen[2].error_row.substr(0, c.message.size() + 2), " " + c.message + " ");
    EXPECT_EQ(console.WhereY(), c.row) << c.message;
  }
}

TEST_F(RunnerTest, DoneGoesToTheFailingFieldAndFinishesOncePutRight) {
  const Description d = Read(R"(
[[field]]
name = "note"
width = 10
[[field]]
name = "email"
width = 20
validate = '[^@ ]+@[^@ ]+'
message = "An e-mail address has an @."
)");
  console.Type("hello");
  console.PushKeys({kF10});
  console.Type("a@b.c");  // typed where done left the cursor: the e-mail field
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, {"", "nonsense"}, false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"hello", "a@b.c"}));
}

constexpr std::string_view kRequiredCode = R"(
[[field]]
name = "code"
picture = "!!-99"
required = true
[[field]]
name = "qty"
picture = "999"
value = "1"
)";

// A fresh record after the last is no trap: it may be left backwards or
// by done with its required field blank, and it is never written.  Esc
// asks before finished records go; F8 deletes the record on screen.
TEST_F(RunnerTest, RecordsNeverTrapTheUserNorLoseFinishedOnes) {
  const Description d = Read(kRequiredCode);
  const struct {
    const char* what;
    std::vector<bfentry::con::KeyWord> keys;
    bool done;
    std::vector<std::string> codes;  // of the records written
  } cases[] = {
      {"done on a fresh record", {'a', 'a', '1', '1', kPgDn, kF10}, true, {"AA-11"}},
      {"back from a fresh record", {'a', 'a', '1', '1', kPgDn, kPgUp, kF10}, true, {"AA-11"}},
      {"done on an untouched form", {kF10}, true, {}},
      {"Esc, then no", {'a', 'a', '1', '1', kPgDn, 'b', 'b', '2', '2', kPgDn, kEsc, 'n', kF10},
       true, {"AA-11", "BB-22"}},
      {"Esc, then yes", {'a', 'a', '1', '1', kPgDn, kEsc, 'y'}, false, {}},
      {"Esc with nothing typed", {kEsc}, false, {}},
      {"F8 on a finished record", {'a', 'a', '1', '1', kPgDn, 'b', 'b', '2', '2', kPgUp, kF8, 'y', kF10},
       true, {"BB-22"}},
      {"F8, then no", {'a', 'a', '1', '1', kF8, 'n', kF10}, true, {"AA-11"}},
  };
  for (const auto& c : cases) {
    bfentry::entry::ResetEngineState();
    g_seen.clear();
    bfentry::entry::engine.GetKeyHook = &ReadKeyAndRemember;
    for (bfentry::con::KeyWord k : c.keys) {
      if (k < 0x100) console.Type(std::string(1, static_cast<char>(k)));
      else console.PushKey(k);
    }
    console.PushKeys({kEsc});  // ends a run that went wrong
    console.Type("y");
    const RunResult r = RunForm(d, Initial(d), true);
    while (console.PendingKeys() > 0) console.ReadKey();
    EXPECT_EQ(r.done, c.done) << c.what;
    std::vector<std::string> codes;
    for (const auto& record : r.records) codes.push_back(record[0]);
    EXPECT_EQ(codes, c.codes) << c.what;
  }
}

TEST_F(RunnerTest, EscAsksOnRow24HowManyRecordsWouldGo) {
  const Description d = Read(kRequiredCode);
  g_seen.clear();
  bfentry::entry::engine.GetKeyHook = &ReadKeyAndRemember;
  console.Type("aa11");
  console.PushKeys({kPgDn});
  console.Type("bb22");
  console.PushKeys({kPgDn, kEsc});
  console.Type("y");
  const RunResult r = RunForm(d, Initial(d), true);
  EXPECT_FALSE(r.done);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.back().error_row.substr(0, 29), " Discard 2 records? (y/n)    ");
}

TEST_F(RunnerTest, MaskedValuesKeepTheirBlanksOthersAreTrimmed) {
  const Description d = Read(R"(
[[field]]
name = "plain"
width = 16
[[field]]
name = "secret"
width = 16
masked = true
)");
  console.Type("  two  words  ");
  console.PushKeys({kTab});
  console.Type("  pass word  ");
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  // Blanks after the last character are the field's free cells: they go.
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"two  words", "  pass word"}));
}

// Filling a field moves on only where the description asks for it, on the
// form or on the field.
TEST_F(RunnerTest, AutoAdvanceOnlyWhenAskedFor) {
  constexpr std::string_view kFields = R"(
[[field]]
name = "a"
width = 2
%s
[[field]]
name = "b"
width = 2
[[field]]
name = "c"
width = 2
)";
  const struct {
    std::string top, field;
    std::vector<std::string> want;
  } cases[] = {
      {"", "", {"AB", "X", ""}},
      {"auto_advance = true", "", {"AB", "", "X"}},
      {"", "auto_advance = true", {"AB", "", "X"}},
      {"auto_advance = true", "auto_advance = false", {"AB", "X", ""}},
  };
  for (const auto& c : cases) {
    bfentry::entry::ResetEngineState();
    std::string text = c.top + std::string(kFields);
    text.replace(text.find("%s"), 2, c.field);
    const Description d = Read(text);
    console.Type("AB");
    console.PushKeys({kTab});
    console.Type("X");
    console.PushKeys({kF10});
    const RunResult r = RunForm(d, Initial(d), false);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.records[0], c.want) << c.top << " / " << c.field;
  }
}

constexpr std::string_view kDates = R"(
[[field]]
name = "born"
date = "DD/MM/YYYY"
min = "01/01/1900"
[[field]]
name = "note"
width = 5
)";

// Leaving a date field that holds no real day shows the value and the
// layout, and the cursor stays in it until the date is put right.
TEST_F(RunnerTest, ALeftDateMustBeARealDay) {
  const Description d = Read(kDates);
  g_seen.clear();
  bfentry::entry::engine.GetKeyHook = &ReadKeyAndRemember;
  console.Type("31131999");  // the slashes are the picture's
  console.PushKeys({kEnter});
  console.Type("29021999");  // the first character typed replaces the value
  console.PushKeys({kEnter});
  console.Type("29022000");
  console.PushKeys({kEnter});
  console.Type("x");
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"29/02/2000", "x"}));
  // What the user saw reading the key after each Enter.
  ASSERT_EQ(g_seen.size(), 29u);
  EXPECT_EQ(g_seen[9].error_row.substr(0, 41), " 31/13/1999 is not a date (DD/MM/YYYY)   ");
  EXPECT_EQ(g_seen[18].error_row.substr(0, 41), " 29/02/1999 is not a date (DD/MM/YYYY)   ");
  EXPECT_EQ(g_seen[27].error_row.find_first_not_of(' '), std::string::npos);
}

TEST_F(RunnerTest, DoneChecksDatesItsUserNeverLeft) {
  const Description d = Read(kDates);
  const struct {
    std::string born;
    std::string message;  // "" when done succeeds
  } cases[] = {
      {"29/02/1900", "29/02/1900 is not a date (DD/MM/YYYY)"},
      {"31/12/1899", "31/12/1899 is before 01/01/1900, the earliest date allowed"},
      {"  /  /    ", ""},  // blank, and not required
      {"01/01/1900", ""},
  };
  for (const auto& c : cases) {
    const std::optional<Invalid> bad = FirstInvalid(d, {c.born, ""});
    EXPECT_EQ(bad ? bad->message : "", c.message) << c.born;
  }
}

// A start value is held as the field would show it, so the checks on done
// and the engine see the same text: "9.99" in a number picture is not blank.
TEST(PictureRefusalTest, StartValuesAreLaidIntoThePicture) {
  const struct {
    std::string picture, value, shown;
  } cases[] = {
      {"!!-9999", "AB1234", "AB-1234"},
      {"9,999.99", "9.99", "    9.99"},
      {"9,999.99", "   12.50", "   12.50"},
      {"XXXX", "", ""},
  };
  for (const auto& c : cases) {
    FieldSpec f;
    f.picture = c.picture;
    f.width = static_cast<int>(c.picture.size());
    EXPECT_EQ(LaidIntoPicture(f, c.value), c.shown) << c.picture << " / " << c.value;
  }
}

TEST(PictureRefusalTest, WhatAPictureCannotHold) {
  const struct {
    std::string picture, value, why;
  } cases[] = {
      {"!!-9999", "AB-1234", ""},
      {"!!-9999", "AB1234", ""},  // laid into the picture as the field loads it
      {"!!-9999", "AB-12x4", "position 6 of the picture !!-9999 does not take 'x'"},
      {"!!-9999", "AB+1234", "position 3 of the picture !!-9999 must be '-'"},
      {"9,999.99", "   12.50", ""},
      {"9,999.99", "12", ""},
      {"9,999.99", "1a", "position 5 of the picture 9,999.99 does not take 'a'"},
      {"Y", "N", ""},
      {"Y", "Q", "position 1 of the picture Y does not take 'Q'"},
      {"AAA", "  ", ""},  // blank: left to `required`
  };
  for (const auto& c : cases) {
    FieldSpec f;
    f.picture = c.picture;
    f.width = static_cast<int>(c.picture.size());
    EXPECT_EQ(PictureRefusal(f, c.value), c.why) << c.picture << " / " << c.value;
  }
}

}  // namespace
}  // namespace entry_form
