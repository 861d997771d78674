// SPDX-License-Identifier: MIT
#include "entry/numeric_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/code_page.h"
#include "entry/alerts.h"
#include "entry/key_tables.h"
#include "entry/keys.h"
#include "entry/picture.h"
#include "entry/screen.h"
#include "entry/state.h"
#include "support/memory_fixture.h"

namespace {

using bfentry::con::KeyWord;
using bfentry::entry::EntryField;
using bfentry::entry::EntryScreen;
using bfentry::entry::PStr;
using bfentry::entry::engine;

using Script = std::vector<KeyWord>;

constexpr KeyWord kTab = 0x0F09, kEnter = 0x1C0D, kBksp = 0x0E08, kEsc = 0x011B;
constexpr KeyWord kCtrlR = 0x1312, kCtrlY = 0x1519, kCtrlT = 0x1414;
constexpr KeyWord kLeft = 0x4B00, kRight = 0x4D00, kDel = 0x5300, kIns = 0x5200;
constexpr KeyWord kF1 = 0x3B00;
constexpr KeyWord kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnter = 0x1C0A;
constexpr KeyWord kHome = 0x4700, kEnd = 0x4F00;

// The form's numeric fields: numeric, push-out, leave at both edges, trim,
// clear on the first character.
constexpr uint16_t kAgeOptions = 0x826C;
// A plain number field: numeric layout and left padding only, so it is left
// by a command and not by itself.
constexpr uint16_t kPlain = 0x8100;

Script T(std::string_view typed) {
  Script s;
  for (char c : typed) s.push_back(bfentry::con::CharKey(static_cast<uint8_t>(c)));
  return s;
}
Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Script operator+(Script a, KeyWord k) {
  a.push_back(k);
  return a;
}

constexpr int kRow = 5, kCol = 10;

class NumericEditorTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    bfentry::entry::InitEntryScreen(screen);
  }
  void TearDown() override {
    bfentry::entry::DisposeEntryScreen(screen);
    MemoryConsoleTest::TearDown();
  }

  // Adds the one field, with `start` as its EditBuf (display form).
  EntryField& Field(std::string_view picture, uint16_t options, uint8_t decimals,
                    std::string_view start) {
    bfentry::entry::AddStringField(screen, "", 1, 1, picture, kRow, kCol,
                          static_cast<uint8_t>(picture.size()), 7, nullptr, var.Var());
    EntryField& f = *screen.LastField;
    f.Options = options;
    f.Decimals = decimals;
    f.SelFieldAttr = 0x8F;
    f.EditBuf->Assign(start);
    screen.CurField = &f;
    return f;
  }

  // As the edit loop does, nothing is pending unless `pending` says so.
  uint8_t Edit(EntryField& f, const Script& keys, uint8_t pending = bfentry::entry::cmdNone) {
    for (KeyWord k : keys) console.PushKey(k);
    engine.CurrentCommand = pending;
    uint8_t cmd = bfentry::entry::EditNumericField(screen, f);
    EXPECT_EQ(console.PendingKeys(), 0u) << "keys left unread";
    return cmd;
  }

  static bool Modified(const EntryField& f) { return (f.Options2 & bfentry::entry::o2Modified) != 0; }

  EntryScreen screen;
  bfentry::entry::ShortString<20> var;
};

struct Case {
  const char* what;
  const char* picture;
  uint16_t options;
  uint8_t decimals;
  const char* start;  // EditBuf on entry
  Script keys;
  bool insert;        // the global insert mode
  const char* buf;    // EditBuf afterwards
  uint8_t cmd;
  bool modified;
};

TEST_F(NumericEditorTest, KeysToNumber) {
  using namespace bfentry::entry;
  const Case cases[] = {
      // The form's two-digit fields.
      {"full number leaves by itself", "XX", kAgeOptions, 0, "  ", T("25"), true, "25", cmdEnter, true},
      {"one digit then Tab", "XX", kAgeOptions, 0, "  ", T("7") + kTab, true, " 7", cmdTab, true},
      {"Tab through empty gives 0", "XX", kAgeOptions, 0, "  ", {kTab}, true, " 0", cmdTab, true},
      {"Enter leaves too", "XX", kAgeOptions, 0, "  ", T("4") + kEnter, true, " 4", cmdEnter, true},
      {"leading zero ignored", "XX", kAgeOptions, 0, "  ", T("05") + kTab, true, " 5", cmdTab, true},
      {"space refused, letters enter", "XX", kAgeOptions, 0, "  ", T(" a") + kTab, true, " a", cmdTab, true},
      {"plus enters like a digit", "XX", kAgeOptions, 0, "  ", T("+") + kTab, true, " +", cmdTab, true},
      {"point refused without decimals", "XX", kAgeOptions, 0, "  ", T("5.") + kTab, true, " 5", cmdTab, true},
      {"sign on empty shows -0", "XX", kAgeOptions, 0, "  ", T("-") + kTab, true, "-0", cmdTab, true},
      {"sign takes a position", "XX", kAgeOptions, 0, "  ", T("-5"), true, "-5", cmdEnter, true},
      {"sign after a digit fills", "XX", kAgeOptions, 0, "  ", T("5-"), true, "-5", cmdEnter, true},
      {"sign twice is no sign", "XX", kAgeOptions, 0, "  ", T("--") + kTab, true, " 0", cmdTab, true},
      {"Backspace on empty drops the sign", "XX", kAgeOptions, 0, "  ", T("-") + kBksp + kTab, true, " 0", cmdTab, true},
      {"Backspace keeps the sign", "XX", kPlain, 0, "  ", T("-5") + kBksp + kTab, true, "-0", cmdTab, true},
      {"first character clears the old number", "XX", kAgeOptions, 0, "42", T("7") + kTab, true, " 7", cmdTab, true},
      {"other command first continues it", "XX", kAgeOptions, 0, "42", Script{kBksp} + T("3"), true, "43", cmdEnter, true},
      {"Del takes the last one too", "XX", kAgeOptions, 0, "42", Script{kDel} + kTab, true, " 4", cmdTab, true},
      {"Backspace to empty", "XX", kAgeOptions, 0, "42", Script{kBksp, kBksp, kBksp, kTab}, true, " 0", cmdTab, true},
      {"full number drops a typed digit", "XX", kPlain, 0, "42", T("7") + kTab, true, "42", cmdTab, false},
      {"sign on a full number does nothing", "XX", kPlain, 0, "42", T("-") + kTab, true, "42", cmdTab, false},
      {"sign on a negative removes it", "XX", kPlain, 0, "-5", T("-") + kTab, true, " 5", cmdTab, true},
      {"Quit keeps EditBuf", "XX", kAgeOptions, 0, "12", T("7") + kEsc, true, "12", cmdQuit, false},
      {"Restore brings back the entry value", "XX", kAgeOptions, 0, "12", T("7") + kCtrlR + kTab, true, "12", cmdTab, false},
      {"Restore then typing continues it", "XX", kPlain, 0, " 1", T("7") + kCtrlR + T("3") + kTab, true, "13", cmdTab, true},
      {"DelLine clears", "XX", kAgeOptions, 0, "12", Script{kCtrlY, kTab}, true, " 0", cmdTab, true},
      {"DelWord is not honoured", "XX", kPlain, 0, " 1", Script{kCtrlT} + kTab, true, " 1", cmdTab, false},
      {"Left leaves", "XX", kAgeOptions, 0, "  ", T("7") + kLeft, true, " 7", cmdLeft, true},
      {"Right leaves", "XX", kAgeOptions, 0, "  ", T("7") + kRight, true, " 7", cmdRight, true},
      {"WordLeft leaves", "XX", kAgeOptions, 0, "  ", T("7") + kCtrlLeft, true, " 7", cmdWordLeft, true},
      {"WordRight leaves", "XX", kAgeOptions, 0, "  ", T("7") + kCtrlRight, true, " 7", cmdWordRight, true},
      {"Done leaves", "XX", kAgeOptions, 0, "  ", T("7") + kCtrlEnter, true, " 7", cmdDone, true},
      {"Home and End do nothing", "XX", kPlain, 0, "  ", T("7") + kHome + kEnd + T("8") + kTab, true, "78", cmdTab, true},
      {"overtype replaces, ignores 0, never full", "XX", kAgeOptions, 0, "  ", T("780") + kTab, false, " 8", cmdTab, true},
      {"Ins switches to overtype", "XX", kAgeOptions, 0, "  ", Script{kIns} + T("78") + kTab, true, " 8", cmdTab, true},
      {"own overtype beats global insert", "XX", kAgeOptions | 0x0003, 0, "  ", T("78") + kTab, true, " 8", cmdTab, true},
      {"own insert beats global overtype", "XX", kAgeOptions | 0x0001, 0, "  ", T("78"), false, "78", cmdEnter, true},
      {"one position is replaced when full", "X", kPlain, 0, " ", T("78") + kTab, true, "8", cmdTab, true},

      // Pictures with a point, "$" and ",".
      {"point picture places decimals", "999.99", kPlain, 0, "  0.00", T("123") + kTab, true, "  1.23", cmdTab, true},
      {"point picture pads with zeros", "999.99", kPlain, 0, "  0.00", T("5") + kTab, true, "  0.05", cmdTab, true},
      {"point picture empty is unchanged", "999.99", kPlain, 0, "  0.00", {kTab}, true, "  0.00", cmdTab, false},
      {"point picture refuses a point", "999.99", kPlain, 0, "  0.00", T("1.2") + kTab, true, "  0.12", cmdTab, true},
      {"point picture loads and shortens", "999.99", kPlain, 0, "123.45", Script{kBksp} + kTab, true, " 12.34", cmdTab, true},
      {"point picture takes no sign in 9", "999.99", kPlain, 0, "  0.00", T("-1") + kTab, true, "  0.01", cmdTab, true},
      {"# picture takes a sign", "###.##", kPlain, 0, "  0.00", T("-15") + kTab, true, " -0.15", cmdTab, true},
      {"currency and separators", "$9,999.99", kPlain, 0, "     0.00", T("123456") + kTab, true, "$1,234.56", cmdTab, true},
      {"currency floats left of short number", "$9,999.99", kPlain, 0, "     0.00", T("12345") + kTab, true, "  $123.45", cmdTab, true},
      {"currency picture loads its value", "$9,999.99", kPlain, 0, "$1,234.56", Script{kBksp} + kTab, true, "  $123.45", cmdTab, true},

      // Decimals for a picture without a point: the point is typed.
      {"typed point keeps the fraction", "#####", kPlain, 2, "     ", T("1.5") + kTab, true, "  1.5", cmdTab, true},
      {"point first gets a zero", "#####", kPlain, 2, "     ", T(".5") + kTab, true, "  0.5", cmdTab, true},
      {"second point refused", "#####", kPlain, 2, "     ", T("1..5") + kTab, true, "  1.5", cmdTab, true},
      {"negative with a point", "#####", kPlain, 2, "     ", T("-2.5") + kTab, true, " -2.5", cmdTab, true},
      {"typed point loads again", "#####", kPlain, 2, "  1.5", Script{kBksp} + T("7") + kTab, true, "  1.7", cmdTab, true},
      {"typed point reloads as written", "#####", kPlain, 2, " -0.5", {kTab}, true, " -0.5", cmdTab, false},
      {"zero and point deleted together", "#####", kPlain, 2, "     ", T(".") + kBksp + kTab, true, "    0", cmdTab, true},
      {"point with separators", "#,###", kPlain, 2, "     ", T("1.5") + kTab, true, "  1.5", cmdTab, true},
      {"no room for 0. in one position", "#", kPlain, 1, " ", T(".") + kTab, true, "0", cmdTab, true},

      // Pictures the number layout does not measure fully.
      {"literals between digits", "(999)999", kPlain, 0, "(   )   ", T("1234567") + kTab, true, "(123)456", cmdTab, true},
      {"literals between digits, loaded", "(999)999", kPlain, 0, "(123)456", Script{kBksp} + kTab, true, "( 12)345", cmdTab, true},
      {"point without fraction", "999.", kPlain, 0, "  0.", T("1234") + kTab, true, "123.", cmdTab, true},
      {"point without integer part", ".99", kPlain, 0, ".00", T("123") + kTab, true, ".12", cmdTab, true},
      {"no edit position at all", "--", kPlain, 0, "--", T("5-") + kTab, true, "--", cmdTab, false},
      {"only a point", ".", kPlain, 0, ".", T("5") + kTab, true, ".", cmdTab, false},
      // A loaded value longer than the capacity: full until shortened, and
      // cleared entirely.
      {"long value takes nothing more", "$$$$$9.99", kPlain, 0, "   $12.50", T("9") + kTab, true, "   $12.50", cmdTab, false},
      {"long value shortened", "$$$$$9.99", kPlain, 0, "   $12.50", Script{kBksp, kBksp} + kTab, true, "    $0.12", cmdTab, true},
      {"long value deleted to the end", "$$$$$9.99", kPlain, 0, "   $12.50", Script{kBksp, kBksp, kBksp, kBksp, kBksp} + kTab, true, "    $0.00", cmdTab, true},
      {"long value cleared entirely", "$$$$$9.99", kPlain | 0x0004, 0, "   $12.59", T("7") + kTab, true, "    $0.07", cmdTab, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " [" + c.picture + "] start '" + c.start + "'");
    bfentry::entry::DisposeEntryScreen(screen);
    bfentry::entry::ResetEngineState();
    engine.InsertMode = c.insert;
    EntryField& f = Field(c.picture, c.options, c.decimals, c.start);
    uint8_t cmd = 0;
    ASSERT_NO_THROW(cmd = Edit(f, c.keys));
    EXPECT_EQ(f.EditBuf->Str(), c.buf);
    EXPECT_EQ(int{cmd}, int{c.cmd}) << CommandName(cmd);
    EXPECT_EQ(engine.CurrentCommand, cmd);
    EXPECT_EQ(Modified(f), c.modified);
  }
}

// The line-editor keys on a number: Ctrl-W clears it (all of it is before
// the cursor), Ctrl-U is not honoured, Enter leaves as the table has it.
TEST_F(NumericEditorTest, LineEditorKeys) {
  constexpr KeyWord kCtrlW = 0x1117, kCtrlU = 0x1615, kEnter = 0x1C0D;
  bfentry::entry::UseKeyTable(bfentry::entry::KeyTable::kLineEditor);
  EntryField& f = Field("XXX", kPlain, 0, "123");
  EXPECT_EQ(Edit(f, Script{kCtrlU, kEnter}), bfentry::entry::cmdEnterDone);
  EXPECT_EQ(f.EditBuf->Str(), "123");
  EXPECT_EQ(Edit(f, Script{kCtrlW} + T("4") + kEnter), bfentry::entry::cmdEnterDone);
  EXPECT_EQ(f.EditBuf->Str(), "  4");
}

// The point key is DecimalChar, and the point shows as DecimalChar; only "."
// is kept out of an overtyped position, a DecimalChar of another value
// overtypes like any character.
TEST_F(NumericEditorTest, PointKeyFollowsDecimalChar) {
  engine.DecimalChar = ',';
  EntryField& f = Field("XXXXX", kPlain, 2, "     ");
  Edit(f, T("1,5") + kTab);
  EXPECT_EQ(f.EditBuf->Str(), "  1,5");

  engine.InsertMode = false;
  bfentry::entry::DisposeEntryScreen(screen);
  EntryField& g = Field("XX", kPlain, 0, "  ");
  Edit(g, T("5.") + kTab);
  EXPECT_EQ(g.EditBuf->Str(), " 5");
  bfentry::entry::DisposeEntryScreen(screen);
  EntryField& h = Field("XX", kPlain, 0, "  ");
  Edit(h, T("5,") + kTab);
  EXPECT_EQ(h.EditBuf->Str(), " ,");
}

// A typed point goes into the variable trimmed, as the edit loop stores it,
// and comes back from it through the converter with its fraction.
TEST_F(NumericEditorTest, TypedPointSurvivesTheVariable) {
  EntryField& f = Field("#####", kPlain | bfentry::entry::foTrim, 2, "     ");
  Edit(f, T("12.5") + kTab);
  bfentry::entry::TrimBlanks(*f.EditBuf);
  f.Converter(f, true);
  EXPECT_EQ(std::string(var.View()), "12.5");
  f.Converter(f, false);
  EXPECT_EQ(f.EditBuf->Str(), " 12.5");
  Edit(f, T("0") + kTab);
  EXPECT_EQ(f.EditBuf->Str(), "12.50");
}

// A point typed into a picture without one shows as DecimalChar and loads
// back as the point, also when "." is the separator.
TEST_F(NumericEditorTest, TypedPointSurvivesItsSeparatorSettings) {
  engine.DecimalChar = ',';
  engine.SeparatorChar = '.';
  EntryField& f = Field("X,XXX", kPlain, 2, "     ");
  Edit(f, T("1,5") + kTab);
  EXPECT_EQ(f.EditBuf->Str(), "  1,5");
  Edit(f, {kTab});
  EXPECT_EQ(f.EditBuf->Str(), "  1,5");
  EXPECT_FALSE(Modified(f));
  Edit(f, Script{kBksp} + T("7") + kTab);
  EXPECT_EQ(f.EditBuf->Str(), "  1,7");
}

// Typed past what the picture can show with a fraction, the number loses the
// fraction on the screen and in EditBuf alike (not its leading digit, nor a
// separator's meaning), and a variable holding such a number loads the same.
TEST_F(NumericEditorTest, NumberTooWideForItsFractionShowsItsIntegerPart) {
  console.WriteRepeat(kRow, 1, '.', 80, 0x07);
  EntryField& f = Field("#,###", kPlain, 1, "     ");
  EXPECT_EQ(int{Edit(f, T("12.5") + kEnter)}, int{bfentry::entry::cmdEnter});
  EXPECT_EQ(f.EditBuf->Str(), "   12");
  ExpectRows(kRow, {".........   12."});
  var.Assign("12.5");
  f.Converter(f, false);
  EXPECT_EQ(f.EditBuf->Str(), "   12");
}

TEST_F(NumericEditorTest, RefusedKeysBeepOnlyWhenTheScreenSaysSo) {
  const Script keys = T(" 5.") + kTab;  // space and point refused
  EntryField& f = Field("XX", kAgeOptions, 0, "  ");
  Edit(f, keys);
  EXPECT_TRUE(console.Tones().empty());

  bfentry::entry::DisposeEntryScreen(screen);
  screen.BeepOnError = true;
  EntryField& g = Field("XX", kAgeOptions, 0, "  ");
  Edit(g, keys);
  EXPECT_EQ(g.EditBuf->Str(), " 5");
  EXPECT_EQ(console.Tones().size(), 2u);
  // A leading zero and a digit typed into a full number are silent.
  console.ClearRecords();
  bfentry::entry::DisposeEntryScreen(screen);
  EntryField& h = Field("XX", kPlain, 0, "  ");
  Edit(h, T("0129") + kTab);
  EXPECT_EQ(h.EditBuf->Str(), "12");
  EXPECT_TRUE(console.Tones().empty());
}

TEST_F(NumericEditorTest, DrawsTheNumberInTheEditColourWithTheCursorOnTheLastPosition) {
  console.WriteRepeat(kRow, 1, '.', 80, 0x07);
  EntryField& f = Field("$9,999.99", kPlain, 0, "     0.00");
  Edit(f, T("12345") + kTab);
  ExpectRows(kRow, {".........  $123.45."});
  ExpectAttrs(kRow, kCol - 1, ".#########.", {{'.', 0x07}, {'#', 0x8F}});
  EXPECT_EQ(console.WhereY(), kRow);
  EXPECT_EQ(console.WhereX(), kCol + 8);
}

TEST_F(NumericEditorTest, ReadOnlyScreenShowsButDoesNotChange) {
  screen.ReadOnly = true;
  screen.BeepOnError = true;
  EntryField& f = Field("XX", kAgeOptions, 0, "12");
  EXPECT_EQ(Edit(f, T("7") + kBksp + kTab), bfentry::entry::cmdTab);
  EXPECT_EQ(f.EditBuf->Str(), "12");
  EXPECT_FALSE(Modified(f));
  EXPECT_EQ(console.Tones().size(), 2u);  // the digit and Backspace
}

// A validation routine sees the new text in the field copy it is given.
std::string g_validated;
bool RejectAbove20(const EntryField& f, uint8_t& number, PStr& message) {
  g_validated = f.EditBuf->Str();
  if (std::stoi(f.EditBuf->Str()) <= 20) return true;
  number = 12;
  message = PStr("Too old");
  return false;
}
int g_errors, g_pre_edits;
uint8_t g_error_number;
std::string g_error_message;
void RecordError(EntryScreen&, uint8_t number, const PStr& message) {
  ++g_errors;
  g_error_number = number;
  g_error_message = message.Str();
}
void CountPreEdit(EntryScreen&) { ++g_pre_edits; }

TEST_F(NumericEditorTest, RejectedNumberReturnsToItsValueOnEntry) {
  g_errors = g_pre_edits = 0;
  screen.ErrorHook = RecordError;
  screen.PreEditHook = CountPreEdit;
  EntryField& f = Field("XX", kAgeOptions, 0, " 9");
  f.ValidateProc = RejectAbove20;
  // 25 is rejected: the field is back at 9, which Backspace then takes out.
  EXPECT_EQ(Edit(f, T("25") + kBksp + kTab), bfentry::entry::cmdTab);
  EXPECT_EQ(g_errors, 1);
  EXPECT_EQ(g_error_number, 12);
  EXPECT_EQ(g_error_message, "Too old");
  EXPECT_EQ(g_pre_edits, 1);
  EXPECT_EQ(g_validated, " 0");
  EXPECT_EQ(f.EditBuf->Str(), " 0");
  EXPECT_TRUE(Modified(f));

  // Without an error hook the rejection is a beep; Esc then leaves the
  // entry value in place.
  bfentry::entry::DisposeEntryScreen(screen);
  EntryField& g = Field("XX", kAgeOptions, 0, " 9");
  g.ValidateProc = RejectAbove20;
  EXPECT_EQ(Edit(g, T("31") + kEsc), bfentry::entry::cmdQuit);
  EXPECT_EQ(console.Tones().size(), 1u);
  EXPECT_EQ(g.EditBuf->Str(), " 9");
  EXPECT_FALSE(Modified(g));
}

// A character the console's growing page refuses is reported with the
// page's reason, as a rejected number is, and the number stands.
TEST_F(NumericEditorTest, CharacterThePageRefusesIsReportedWithItsReason) {
  g_errors = 0;
  screen.ErrorHook = RecordError;
  console.SetPage(bfentry::con::CodePage::Growing());
  EntryField& f = Field("XXX", kAgeOptions, 0, "   ");
  console.TypeUtf8("4\U0001F600");
  EXPECT_EQ(Edit(f, T("2") + kTab), bfentry::entry::cmdTab);
  EXPECT_EQ(g_errors, 1);
  EXPECT_EQ(g_error_number, bfentry::entry::kErrIllegalChar);
  EXPECT_EQ(g_error_message, "U+1F600 takes two columns; this field holds one character a column");
  EXPECT_EQ(f.EditBuf->Str(), " 42");
}

TEST_F(NumericEditorTest, LeaveRestrictionsKeepTheFieldSilently) {
  screen.BeepOnError = true;
  EntryField& f = Field("XX", kAgeOptions, 0, "  ");
  f.Options2 = bfentry::entry::o2NoLeaveForward;
  // The full number wants to leave with cmdEnter and Tab wants to leave:
  // both stay; Left may leave.
  EXPECT_EQ(Edit(f, T("25") + kTab + kLeft), bfentry::entry::cmdLeft);
  EXPECT_EQ(f.EditBuf->Str(), "25");
  EXPECT_TRUE(console.Tones().empty());
}

struct Seen {
  bool insert;
  uint8_t flags;
  bool break_check;
  uint16_t shape;
};
std::vector<Seen> g_seen;
KeyWord g_next_key;
KeyWord ObservingKeyHook() {
  bfentry::con::Console& c = bfentry::con::Get();
  g_seen.push_back({engine.InsertMode, c.KbdFlags(), c.BreakCheck(), c.CursorShape()});
  return g_next_key;
}

TEST_F(NumericEditorTest, ConsoleAndInsertStateAreRestored) {
  console.SetKbdFlags(0x02);
  console.SetBreakCheck(true);
  console.SetCursorShape(bfentry::con::kCursorBlock);
  engine.GetKeyHook = ObservingKeyHook;
  g_seen.clear();
  g_next_key = kTab;

  // Own overtype and Num Lock while edited.
  EntryField& f = Field("XX", kAgeOptions | 0x0403, 0, "  ");
  Edit(f, {});
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_FALSE(g_seen[0].insert);
  EXPECT_EQ(g_seen[0].flags, 0x02 | bfentry::con::kFlagNumLock);
  EXPECT_FALSE(g_seen[0].break_check);
  EXPECT_EQ(g_seen[0].shape, bfentry::con::kCursorUnderline);
  EXPECT_TRUE(engine.InsertMode);
  EXPECT_EQ(console.KbdFlags(), 0x02);  // Insert indicator as the field set it
  EXPECT_TRUE(console.BreakCheck());
  EXPECT_EQ(console.CursorShape(), bfentry::con::kCursorBlock);

  // Without its own insert state, Ins changes the global mode for good;
  // Num Lock found on stays on.
  console.SetKbdFlags(bfentry::con::kFlagNumLock);
  g_seen.clear();
  bfentry::entry::DisposeEntryScreen(screen);
  EntryField& g = Field("XX", kAgeOptions | 0x0400, 0, "  ");
  g_next_key = kIns;
  engine.GetKeyHook = [] {
    KeyWord k = ObservingKeyHook();
    g_next_key = kTab;
    return k;
  };
  Edit(g, {});
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_TRUE(g_seen[0].insert);
  EXPECT_EQ(g_seen[0].shape, bfentry::con::kCursorThick);
  EXPECT_FALSE(g_seen[1].insert);
  EXPECT_FALSE(engine.InsertMode);
  EXPECT_EQ(console.KbdFlags(), bfentry::con::kFlagNumLock);
}

uint16_t g_help_kind, g_help_index;
const void* g_help_context;
int g_help_calls;
void RecordHelp(uint16_t kind, const void* context, uint16_t index) {
  ++g_help_calls;
  g_help_kind = kind;
  g_help_context = context;
  g_help_index = index;
}

TEST_F(NumericEditorTest, HelpGetsTheFieldsHelpIndex) {
  g_help_calls = 0;
  EntryField& f = Field("XX", kAgeOptions, 0, "  ");
  Edit(f, Script{kF1} + kTab);  // no routine: nothing happens
  engine.HelpRoutine = RecordHelp;
  Edit(f, Script{kF1} + T("3") + kTab);
  EXPECT_EQ(g_help_calls, 1);
  EXPECT_EQ(g_help_kind, 4);
  EXPECT_EQ(g_help_context, nullptr);
  EXPECT_EQ(g_help_index, 7);
  // Help was the first command, so the 3 continues the number.
  EXPECT_EQ(f.EditBuf->Str(), " 3");
}

TEST_F(NumericEditorTest, PendingCommandIsTakenBeforeAnyKey) {
  EntryField& f = Field("XX", kAgeOptions, 0, "  ");
  EXPECT_EQ(Edit(f, {}, bfentry::entry::cmdTab), bfentry::entry::cmdTab);
  EXPECT_EQ(f.EditBuf->Str(), " 0");

  // A pending character command has no character: it does nothing.
  EXPECT_EQ(Edit(f, {kTab}, bfentry::entry::cmdChar), bfentry::entry::cmdTab);
  EXPECT_EQ(f.EditBuf->Str(), " 0");
}

}  // namespace
