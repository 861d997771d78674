// SPDX-License-Identifier: MIT
// Whole sessions of the form on the memory console: key scripts typed in
// batches, the screen checked each time the program sits waiting for the
// next batch, and the bytes of "bf-appl.app" at the end.
//
// Keys come in batches because the save confirmation throws away keys typed
// ahead: the program only sees the next batch once it waits with nothing
// left to read, as it would with a person at the keyboard.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/template.h"
#include "app_test_support.h"
#include "session_console.h"
#include "console/memory_console.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace {

namespace fs = std::filesystem;
using app_test::FixturePath;
using app_test::ReadFile;
using bfentry::con::KeyWord;
using app_test::Batch;
using app_test::Key;
using app_test::SessionConsole;
using app_test::Snapshot;

constexpr KeyWord kTab = 0x0F09, kShiftTab = 0x0F00, kEsc = 0x011B, kPgDn = 0x5100,
                  kPgUp = 0x4900, kCtrlEnter = 0x1C0A, kCtrlY = 0x1519, kCtrlPgUp = 0x8400,
                  kDown = 0x5000, kAltB = 0x3000, kF2 = 0x3C00, kCtrlK = 0x250B, kCtrlD = 0x2004,
                  kCtrlQ = 0x1011;

constexpr uint8_t kPrompt = 0x07, kField = 0x08, kEditing = 0x8F;

// The 14 fields in screen (and file) order: where the label and the value
// are, and where the slot starts in the file.
struct FormField {
  const char* label;
  int row, label_col, col, width;
  size_t file_offset;
};
constexpr FormField kForm[14] = {
    {"Alias", 5, 8, 14, 20, 145},
    {"Abbreviation", 6, 1, 14, 4, 216},
    {"RealName", 7, 5, 14, 25, 292},
    {"Age", 8, 10, 14, 2, 368},
    {"State", 9, 8, 14, 10, 444},
    {"City", 10, 9, 14, 20, 523},
    {"Address", 11, 6, 14, 29, 602},
    {"E-mail", 12, 7, 14, 29, 678},
    {"Join as", 13, 6, 14, 29, 722},
    {"Previouse Groups", 14, 1, 18, 25, 803},
    {"Years Expirience", 15, 1, 18, 2, 881},
    {"How many pix per month u can produce us", 16, 1, 41, 2, 981},
    {"Who is your favourite artist", 17, 1, 30, 13, 1049},
    {"What style do u use", 18, 1, 21, 22, 1111},
};
enum { kAlias, kAbbreviation, kAge = 3, kJoinAs = 8 };
using Values = std::array<std::string, 14>;

// The file for a page holding `values`: the template with every slot blank
// (the art holds no marker byte), then each value at the start of its slot.
std::string ExpectedFile(const Values& values) {
  std::string file(app::ApplicationTemplate());
  for (char& c : file)
    if (static_cast<uint8_t>(c) >= 0x89 && static_cast<uint8_t>(c) <= 0x96) c = ' ';
  for (size_t i = 0; i < values.size(); ++i)
    file.replace(kForm[i].file_offset, values[i].size(), values[i]);
  return file;
}

class FormSessionTest : public app_test::SessionTest {
 protected:
  const Snapshot& After(size_t batch) {
    static const Snapshot kNone{};
    const auto& s = console.Snapshots();
    if (batch >= s.size()) {
      ADD_FAILURE() << "no screen after batch " << batch;
      return kNone;
    }
    return s[batch];
  }
  bool FileWritten() const { return fs::exists(scratch_.path() / "bf-appl.app"); }
  std::string File() const { return ReadFile(scratch_.path() / "bf-appl.app"); }

  // Each form row from column 1 to the end of its field: the label in the
  // prompt colour, the value as `shown` in the field colour, the field being
  // edited (`editing`, -1 for none) in the editing colour.
  void ExpectForm(const Snapshot& s, const Values& shown, int editing) {
    for (int i = 0; i < 14; ++i) {
      const FormField& f = kForm[i];
      SCOPED_TRACE(f.label);
      std::string value = shown[i];
      value.resize(f.width, ' ');
      EXPECT_EQ(s.Text(f.row, 1, f.col + f.width - 1),
                std::string(f.label_col - 1, ' ') + f.label + " " + value);
      for (int c = 1; c < f.col; ++c) EXPECT_EQ(s.At(f.row, c).attr, kPrompt) << "col " << c;
      uint8_t attr = i == editing ? kEditing : kField;
      for (int c = f.col; c < f.col + f.width; ++c)
        EXPECT_EQ(s.At(f.row, c).attr, attr) << "col " << c;
    }
  }
  void ExpectCursorOn(const Snapshot& s, int field) {
    EXPECT_EQ(s.row, kForm[field].row);
    EXPECT_EQ(s.col, kForm[field].col);
  }
  void ExpectSaveMessages(const Snapshot& s) {
    EXPECT_EQ(s.Text(25, 1, 80), std::string(20, ' ') + "Press Esc again to save the application" +
                                     std::string(21, ' '));
    std::string send = app::SendToMessage();
    EXPECT_EQ(s.Text(24, 2, 78).find(send), (78 - send.size()) / 2);
    EXPECT_EQ(s.At(24, 2).attr, app::MessageAttr);
    EXPECT_EQ(s.At(25, 79).attr, app::MessageAttr);
  }
  void ExpectNoBeeps() { EXPECT_TRUE(console.Tones().empty()); }
  void ExpectBeeps(size_t n) {
    EXPECT_EQ(console.Tones(), std::vector<bfentry::con::Tone>(n, bfentry::con::Tone{700, 100}));
  }
  void ExpectBanner() {
    EXPECT_EQ(console.RowText(1).substr(0, 40), "brackenfly artists application ver 2.00 ");
    EXPECT_NE(console.RowText(10).find(app::SendToMessage()), std::string::npos);
  }
};

TEST_F(FormSessionTest, TypingZInAliasThenEscEscWritesThatOneValue) {
  int code = Session({{"Z", kTab}, {kEsc}, {kEsc}});
  EXPECT_EQ(code, 0);

  ExpectForm(After(0), {}, kAlias);
  ExpectCursorOn(After(0), kAlias);
  const Snapshot& typed = After(1);
  EXPECT_EQ(typed.Text(5, 1, 33), "       Alias Z                   ");
  EXPECT_EQ(typed.Text(6, 1, 17), "Abbreviation     ");
  ExpectForm(typed, {"Z"}, kAbbreviation);
  ExpectCursorOn(typed, kAbbreviation);
  ExpectSaveMessages(After(2));
  EXPECT_EQ(After(2).cursor_shape & bfentry::con::kCursorHidden, bfentry::con::kCursorHidden);

  EXPECT_EQ(File(), ExpectedFile({"Z"}));
  ExpectBanner();
  ExpectNoBeeps();
}

TEST_F(FormSessionTest, AFullyFilledPageIsWrittenIntoEverySlot) {
  // Values that fill their field leave it by themselves; blanks typed in
  // front are trimmed; the numbers are entered at the right.
  int code = Session({
      {"Night Owl", kTab, "NOWL", "  Ada Lovelace", kTab, "7", kTab, "Kent", kTab,
       "Canterbury", kTab, "1 High St", kTab, "owl@night.example", kTab, "coder", kTab,
       "none", kTab, "10", "99", "M. C. Escher", kTab, "pixel art, ansi, ascii"},
      {kEsc},
      {kEsc},
  });
  EXPECT_EQ(code, 0);

  const Snapshot& filled = After(1);
  const std::vector<std::string> rows = {
      "       Alias Night Owl           ",
      "Abbreviation NOWL",
      "    RealName Ada Lovelace             ",
      "         Age  7",
      "       State Kent      ",
      "        City Canterbury          ",
      "     Address 1 High St                    ",
      "      E-mail owl@night.example            ",
      "     Join as coder                        ",
      "Previouse Groups none                     ",
      "Years Expirience 10",
      "How many pix per month u can produce us 99",
      "Who is your favourite artist M. C. Escher ",
      "What style do u use pixel art, ansi, ascii",
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(filled.Text(static_cast<int>(i) + 5, 1, static_cast<int>(rows[i].size())), rows[i]);
  ExpectForm(filled,
             {"Night Owl", "NOWL", "Ada Lovelace", " 7", "Kent", "Canterbury", "1 High St",
              "owl@night.example", "coder", "none", "10", "99", "M. C. Escher",
              "pixel art, ansi, ascii"},
             kAlias);
  ExpectCursorOn(filled, kAlias);

  EXPECT_EQ(File(), ReadFile(FixturePath("session-filled-page.expected")));
  ExpectNoBeeps();
}

TEST_F(FormSessionTest, PagesKeepTheirValuesAcrossPgUpAndPgDn) {
  int code = Session({
      {"first", kTab, "F", kTab, kTab, kTab, kTab, kTab, kTab, kTab, "member", kPgDn},
      {"second", kCtrlPgUp, "S2", kTab, "S", kPgUp},
      {kPgDn},
      {kEsc},
      {kEsc},
  });
  EXPECT_EQ(code, 0);

  // A new page starts empty, at the field where the last one was left.
  ExpectForm(After(1), {}, kJoinAs);
  ExpectCursorOn(After(1), kJoinAs);
  Values page1{"first", "F"}, page2{"S2", "S"};
  page1[kAge] = " 0";  // a number field passed through empty holds 0
  page1[kJoinAs] = "member";
  page2[kJoinAs] = "second";
  ExpectForm(After(2), page1, kAbbreviation);
  ExpectForm(After(3), page2, kAbbreviation);

  EXPECT_EQ(File(), ExpectedFile(page2));
  ExpectNoBeeps();
}

TEST_F(FormSessionTest, TwentyPagesKeepTheirValuesAndTheEndsStayPut) {
  // Page k gets "pk", "ak" and "jk" in its required fields.  Each new page
  // opens at Join as, where the one before was left.
  auto fill = [](int k, bool at_join_as) {
    std::string n = std::to_string(k);
    Batch b;
    if (at_join_as) b = {("j" + n).c_str(), kCtrlPgUp};
    b.push_back(("p" + n).c_str());
    b.push_back(kTab);
    b.push_back(("a" + n).c_str());
    for (int i = 0; i < 7; ++i) b.push_back(kDown);  // down to Join as
    if (!at_join_as) b.push_back(("j" + n).c_str());
    b.push_back(kPgDn);
    return b;
  };
  std::vector<Batch> batches;
  for (int k = 1; k <= 20; ++k) batches.push_back(fill(k, k > 1));
  Batch back(19, kPgUp);
  back.push_back(kPgUp);  // page 1 stays
  batches.push_back(back);
  batches.push_back(Batch(19, kPgDn));
  batches.push_back({kEsc});
  batches.push_back({kEsc});
  EXPECT_EQ(Session(batches), 0);

  auto page = [](int k) {
    Values v;
    v[kAlias] = "p" + std::to_string(k);
    v[kAbbreviation] = "a" + std::to_string(k);
    v[kAge] = " 0";  // passed through empty on the way down
    v[kJoinAs] = "j" + std::to_string(k);
    return v;
  };
  for (int k = 1; k < 20; ++k) {
    SCOPED_TRACE("new page " + std::to_string(k + 1));
    ExpectForm(After(k), {}, kJoinAs);
  }
  ExpectForm(After(20), page(20), kJoinAs);  // PgDn on page 20 keeps it
  ExpectForm(After(21), page(1), kJoinAs);
  ExpectForm(After(22), page(20), kJoinAs);
  Values saved = page(20);
  saved[kAge] = "0";
  EXPECT_EQ(File(), ExpectedFile(saved));
}

TEST_F(FormSessionTest, RequiredFieldsHoldBackLeavingWithABeepAndTheCursorOnTheBlankOne) {
  int code = Session({
      {kPgDn},                                                       // Alias is blank
      {"x", kTab, "y", kTab, kShiftTab, kShiftTab, kCtrlY, kTab},    // Alias cleared again
      {kTab, kTab, kPgDn},                                           // Join as is blank
      {"z", kPgDn},
      {kCtrlEnter},
      {kEsc},
      {kEsc},
  });
  EXPECT_EQ(code, 0);

  ExpectForm(After(1), {}, kAlias);
  ExpectCursorOn(After(1), kAlias);
  ExpectForm(After(2), {"x", "y"}, kAlias);  // shows its stored value again
  ExpectCursorOn(After(2), kAlias);
  ExpectForm(After(3), {"x", "y"}, kJoinAs);
  ExpectCursorOn(After(3), kJoinAs);
  ExpectForm(After(4), {}, kJoinAs);  // page 2
  ExpectForm(After(5), {}, kJoinAs);  // Ctrl-Enter refused there
  ExpectBeeps(4);

  // Only the page on screen is saved: page 2, still empty.
  EXPECT_EQ(File(), ExpectedFile({}));
}

TEST_F(FormSessionTest, EachLeavingKeyIsHeldBackAtTheFirstBlankRequiredFieldOfTheScreen) {
  // Shift-Tab on Alias wraps round to the last field, so Abbreviation and
  // Join as are both still blank when the key is pressed there.
  for (KeyWord key : {kPgDn, kPgUp, kCtrlEnter}) {
    SCOPED_TRACE("key " + std::to_string(key));
    bfentry::entry::ResetEngineState();
    size_t before = console.Snapshots().size();
    size_t beeps = console.Tones().size();
    EXPECT_EQ(Session({{"x", kShiftTab, key}, {"y", kTab, key}, {"z", kCtrlK, kCtrlQ}}), 0);

    const Snapshot& first = After(before + 1);
    ExpectForm(first, {"x"}, kAbbreviation);
    ExpectCursorOn(first, kAbbreviation);
    const Snapshot& second = After(before + 2);
    ExpectForm(second, {"x", "y"}, kJoinAs);
    ExpectCursorOn(second, kJoinAs);
    EXPECT_EQ(console.Tones().size(), beeps + 2);
    EXPECT_EQ(console.BatchesLeft(), 0u);
    EXPECT_FALSE(FileWritten());
  }
}

TEST_F(FormSessionTest, EscThenAnotherKeyReturnsAndUserKeysCommitAtTheSameField) {
  int code = Session({
      {"Q", kEsc},     // the edit of Alias is dropped
      {"n"},           // not Esc: back to the form
      {"Q", kAltB},
      {kTab, "ab", kF2},
      {kCtrlEnter},    // Join as is blank
      {"m", kCtrlEnter},
  });
  EXPECT_EQ(code, 0);

  ExpectSaveMessages(After(1));
  ExpectForm(After(2), {}, kAlias);
  ExpectSaveMessages(After(2));  // the messages stay
  EXPECT_EQ(After(2).cursor_shape & bfentry::con::kCursorHidden, 0);
  ExpectForm(After(3), {"Q"}, kAlias);
  ExpectCursorOn(After(3), kAlias);
  ExpectForm(After(4), {"Q", "ab"}, kAbbreviation);
  ExpectCursorOn(After(4), kAbbreviation);
  ExpectCursorOn(After(5), kJoinAs);
  ExpectBeeps(1);

  EXPECT_FALSE(FileWritten());
  ExpectBanner();
}

TEST_F(FormSessionTest, EveryDoneKeyEndsWithoutAFileOnceTheRequiredFieldsAreFilled) {
  const std::vector<std::vector<KeyWord>> done_keys = {
      {kCtrlEnter}, {kCtrlK, kCtrlD}, {kCtrlK, kCtrlQ}};
  for (const auto& keys : done_keys) {
    SCOPED_TRACE("done key " + std::to_string(keys.back()));
    bfentry::entry::ResetEngineState();  // as a new program would start
    Batch last = {"c"};
    for (KeyWord k : keys) last.push_back(k);
    Batch first = {"a", kTab, "b", kTab};
    for (KeyWord k : keys) first.push_back(k);  // held back: Join as is blank
    EXPECT_EQ(Session({first, last}), 0);
    EXPECT_EQ(console.BatchesLeft(), 0u);
    EXPECT_FALSE(FileWritten());
    ExpectBanner();
  }
}

}  // namespace
