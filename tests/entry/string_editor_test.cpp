// SPDX-License-Identifier: MIT
#include "entry/string_editor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "entry/alerts.h"
#include "entry/decimal_align.h"
#include "entry/key_tables.h"
#include "entry/screen.h"
#include "support/memory_fixture.h"

namespace {

using namespace bfentry::entry;

// Key words of the keys the scripts name in braces, e.g. "ab{Left}{Tab}".
const std::map<std::string, bfentry::con::KeyWord>& NamedKeys() {
  static const std::map<std::string, bfentry::con::KeyWord> keys = {
      {"Home", 0x4700},     {"End", 0x4F00},      {"Left", 0x4B00},    {"Right", 0x4D00},
      {"Up", 0x4800},       {"Down", 0x5000},     {"PgDn", 0x5100},    {"Del", 0x5300},
      {"Ins", 0x5200},      {"F1", 0x3B00},       {"ShiftTab", 0x0F00}, {"CtrlLeft", 0x7300},
      {"CtrlRight", 0x7400}, {"CtrlEnd", 0x7500}, {"CtrlHome", 0x7700}, {"BS", 0x0E08},
      {"Tab", 0x0F09},      {"Enter", 0x1C0D},    {"Esc", 0x011B},     {"CtrlA", 0x1E01},
      {"CtrlB", 0x3002},    {"CtrlP", 0x1910},    {"CtrlR", 0x1312},   {"CtrlT", 0x1414},
      {"CtrlY", 0x1519},    {"CtrlU", 0x1615},    {"CtrlW", 0x1117},   {"CtrlK", 0x250B},
      {"CtrlE", 0x1205},    {"CtrlD", 0x2004},    {"CtrlF", 0x2106},   {"AltB", 0x3000},
      {"AltF", 0x2100},     {"AltD", 0x2000},     {"AltR", 0x1300},    {"AltBS", 0x0E00},
  };
  return keys;
}

// The screen as the user saw it when the editor asked for a key.
struct Seen {
  int col, row;
  uint16_t shape;
  uint8_t flags;
  bool break_check;
  // Index 0 is screen column 1, so column c is found at c - 1.
  std::string cells, attrs;  // the whole row the field is on
};

// One run of the editor on a one-row field at column 1, so a screen column
// is a picture position.
struct EditCase {
  const char* what;
  const char* picture;
  uint16_t options;
  const char* start;
  const char* keys;
  const char* text;  // EditBuf on return
  int cursor;        // position shown when the last key was read
  uint8_t result;
  bool modified;
  size_t beeps = 0;
  uint16_t options2 = 0;
  uint8_t mode = 0;
  KeyTable table = KeyTable::kEngine;
};

class StringEditorTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    Fresh();
  }
  void TearDown() override {
    DisposeEntryScreen(screen);
    // A later fixture object may be created at the same address. Without this reset its first
    // Fresh would take itself for the current one and dispose a screen it has not yet initialised.
    current_ = nullptr;
    MemoryConsoleTest::TearDown();
  }

  // Back to a clean engine, an empty screen and no records, so one test can
  // run a table of cases.
  void Fresh() {
    // False on the call from SetUp, when the screen is not yet initialised. On later calls the
    // previous case's fields are released here before the screen is initialised again.
    if (current_ == this) DisposeEntryScreen(screen);
    ResetEngineState();
    current_ = this;
    // Installed after the reset, so that the reset cannot undo it.
    engine.GetKeyHook = &SeenKey;
    InitEntryScreen(screen);
    // Set after the initialisation for the same reason. The beep counts in the tables are taken
    // with this switch on.
    screen.BeepOnError = true;
    seen.clear();
    console.ClearRecords();
  }

  // Adds a string field and makes it current. The options and the starting text are written
  // directly into the field after it is created, so a test decides them whatever AddStringField
  // put there. The start may be shorter than the picture, even empty.
  EntryField& Field(std::string_view picture, std::string_view start, uint16_t options,
                    uint16_t options2 = 0, int width = 0, int row = 1, int col = 1) {
    // The 7 is the index that the help test expects to get back. The variables are used in
    // rotation by the number of fields already on the screen, so up to four fields on one screen
    // have a variable each.
    AddStringField(screen, "", 25, 1, picture, static_cast<uint16_t>(row),
                   static_cast<uint16_t>(col), static_cast<uint8_t>(width), 7, nullptr,
                   vars_[screen.FieldCount % 4].Var());
    EntryField& f = *screen.LastField;
    f.Options = options;
    f.Options2 = options2;
    // The two colours must differ, or the editor refuses Ctrl-P.
    f.SelFieldAttr = 0x8F;
    f.CtrlAttr = 0x07;
    f.EditBuf->Assign(start);
    // RecordError reaches the field under test through CurField.
    screen.CurField = &f;
    // Tells Record which screen row to copy.
    row_ = row;
    return f;
  }

  void Push(std::string_view script) {
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] == '{') {
        size_t end = script.find('}', i);
        std::string name(script.substr(i + 1, end - i - 1));
        auto it = NamedKeys().find(name);
        if (it == NamedKeys().end()) {
          ADD_FAILURE() << "no key named " << name;
          return;
        }
        console.PushKey(it->second);
        i = end;
      } else {
        console.PushKey(bfentry::con::CharKey(static_cast<uint8_t>(script[i])));
      }
    }
  }

  uint8_t Edit(EntryField& f, std::string_view script, uint8_t mode = 0,
               uint8_t pending = cmdNone) {
    Push(script);
    engine.CurrentCommand = pending;
    uint8_t result = 0xFF;
    try {
      result = EditStringField(mode, screen, f);
    } catch (const bfentry::con::ScriptExhausted&) {
      ADD_FAILURE() << "the editor still waits after " << script;
    }
    EXPECT_EQ(console.PendingKeys(), 0u) << "keys left unread after " << script;
    EXPECT_EQ(engine.CurrentCommand, result);
    return result;
  }

  void RunCases(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ": picture \"" + c.picture + "\", start \"" +
                   c.start + "\", keys " + c.keys);
      Fresh();
      UseKeyTable(c.table);
      EntryField& f = Field(c.picture, c.start, c.options, c.options2);
      uint8_t result = Edit(f, c.keys, c.mode);
      EXPECT_EQ(Text(f), c.text);
      EXPECT_EQ(CommandName(result), CommandName(c.result));
      EXPECT_EQ(Modified(f), c.modified);
      EXPECT_EQ(Beeps(), c.beeps);
      if (seen.empty()) ADD_FAILURE() << "no key was read";
      else EXPECT_EQ(seen.back().col, c.cursor);
    }
  }

  std::string Text(const EntryField& f) const { return f.EditBuf->Str(); }
  bool Modified(const EntryField& f) const { return (f.Options2 & o2Modified) != 0; }
  // Each recorded tone counts as one beep.
  size_t Beeps() const { return console.Tones().size(); }
  // Columns count from 1: column 9 with count 6 takes the string indices 8 to 13.
  std::string Cells(const Seen& s, int col, int count) const {
    return s.cells.substr(static_cast<size_t>(col - 1), static_cast<size_t>(count));
  }

  EntryScreen screen;
  // One entry for each key asked for, so its size is also the number of keys read.
  std::vector<Seen> seen;

 private:
  static bfentry::con::KeyWord SeenKey() { return current_->Record(); }
  bfentry::con::KeyWord Record() {
    seen.push_back({console.WhereX(), console.WhereY(), console.CursorShape(),
                    console.KbdFlags(), console.BreakCheck(), console.RowText(row_),
                    console.RowAttrs(row_)});
    return console.ReadKey();
  }

  static StringEditorTest* current_;
  ShortString<255> vars_[4];
  int row_ = 1;
};

StringEditorTest* StringEditorTest::current_ = nullptr;


const std::string k20 = std::string(20, 'X');
// The words start at positions 1, 5 and 10 and the text ends at 14, so End goes to 15. Six blanks
// fill the rest up to 20; the word movement cases take their cursor positions from this.
const std::string kWords = "one two  three      ";

// Separates the ways a key can fail to change the text. A full run without push-out ignores the
// character silently, a character the picture does not allow beeps, and each edit of a protected
// field beeps. Modified depends on the text and not on the keys: deleting the a of "abc" and
// typing it again leaves it false.
TEST_F(StringEditorTest, TypingInsertOvertypeAndClearFirst) {
  const std::string blank20(20, ' ');
  const std::string abc20 = "abc" + std::string(17, ' ');
  // Clear-first lasts for one key. In "hello   " the Right uses it up, so x is inserted at
  // position 2 and gives "hxello  ". In "123" the refused a uses it up with a beep; the 4 is then
  // inserted and pushes out the 3, giving "412".
  const std::vector<EditCase> cases = {
      {"three letters", k20.c_str(), 0, blank20.c_str(), "abc{Tab}", abc20.c_str(), 4, cmdTab,
       true},
      {"typing on the last position leaves", "XXX", foLeaveRight, "ab ", "{End}c", "abc", 3,
       cmdEnter, true},
      {"typing on the last position stays", "XXX", 0, "ab ", "{End}c{Tab}", "abc", 3, cmdTab,
       true},
      {"full run, no push-out: silently nothing", "XXX", 0, "abc", "z{Tab}", "abc", 1, cmdTab,
       false},
      {"full run, push-out drops the last", "XXX", foPushOut, "abc", "z{Tab}", "zab", 2, cmdTab,
       true},
      {"overtype", "XXX", 0, "abc", "{Ins}z{Tab}", "zbc", 2, cmdTab, true},
      {"clear-first replaces the text", "XXXXXXXX", foClearFirst, "hello   ", "x{Tab}",
       "x       ", 2, cmdTab, true},
      {"clear-first after another command", "XXXXXXXX", foClearFirst, "hello   ",
       "{Right}x{Tab}", "hxello  ", 3, cmdTab, true},
      {"a refused character ends clear-first", "999", foClearFirst | foPushOut, "123",
       "a4{Tab}", "412", 2, cmdTab, true, 1},
      {"space, + and - are typed", "XXXXXXXX", 0, "        ", "a b+c-{Tab}", "a b+c-  ", 7,
       cmdTab, true},
      {"the class converts case", "!!!", 0, "   ", "ab{Tab}", "AB ", 3, cmdTab, true},
      {"changed and changed back", "XXX", 0, "abc", "{Del}a{Tab}", "abc", 2, cmdTab, false},
      {"left unchanged", "XXX", 0, "abc", "{Tab}", "abc", 1, cmdTab, false},
      {"Esc discards the edit", "XXX", foPushOut, "abc", "xyz{Esc}", "abc", 3, cmdQuit, false},
      {"Ctrl-R restores and goes on", "XXX", foPushOut, "abc", "xy{CtrlR}{Tab}", "abc", 1,
       cmdTab, false},
      {"an unbound key beeps", "XXX", 0, "abc", "{CtrlB}{Tab}", "abc", 1, cmdTab, false, 1},
      {"Enter on a protected field", "XXX", foProtected, "abc", "x{Del}{CtrlY}{End}{Enter}",
       "abc", 3, cmdUser0, false, 3},
  };
  RunCases(cases);
}

// Checks where each movement stops and when it turns into leaving the field. Leaving at an edge
// takes foLeaveLeft or foLeaveRight, and an Options2 bit can still hold the cursor back, without a
// beep. If leaving is not allowed, word right goes on in stages: from the last word to 15, just
// behind the text, and from there to the last position, 20.
TEST_F(StringEditorTest, MovementsAndLeavingAtTheEdges) {
  const std::vector<EditCase> cases = {
      {"Right past the end", "XXXXX", foLeaveRight, "abcde", "{End}{Right}", "abcde", 5,
       cmdRight, false},
      {"Right refused by Options2", "XXXXX", foLeaveRight, "abcde", "{End}{Right}{Enter}",
       "abcde", 5, cmdEnter, false, 0, o2NoLeaveForward | o2EnterLeaves},
      {"Left before the start", "XXXXX", foLeaveLeft, "abcde", "{Left}", "abcde", 1, cmdLeft,
       false},
      {"Left at the start stays", "XXXXX", 0, "abcde", "{Left}{Tab}", "abcde", 1, cmdTab, false},
      {"End goes behind the text", "XXXXX", 0, "ab   ", "{End}{Tab}", "ab   ", 3, cmdTab, false},
      {"Home after End", "XXXXX", 0, "ab   ", "{End}{Home}{Tab}", "ab   ", 1, cmdTab, false},
      {"word right", k20.c_str(), 0, kWords.c_str(), "{CtrlRight}{Tab}", kWords.c_str(), 5,
       cmdTab, false},
      {"word right twice", k20.c_str(), 0, kWords.c_str(), "{CtrlRight}{CtrlRight}{Tab}",
       kWords.c_str(), 10, cmdTab, false},
      {"word right from the last word", k20.c_str(), 0, kWords.c_str(),
       "{CtrlRight}{CtrlRight}{CtrlRight}{Tab}", kWords.c_str(), 15, cmdTab, false},
      {"word right on the last character leaves", k20.c_str(), foLeaveRight, kWords.c_str(),
       "{End}{Left}{CtrlRight}", kWords.c_str(), 14, cmdWordRight, false},
      {"word right after the text leaves", k20.c_str(), foLeaveRight, kWords.c_str(),
       "{End}{CtrlRight}", kWords.c_str(), 15, cmdWordRight, false},
      {"word right after the text stays", k20.c_str(), 0, kWords.c_str(),
       "{End}{CtrlRight}{Tab}", kWords.c_str(), 20, cmdTab, false},
      {"word left", k20.c_str(), 0, kWords.c_str(), "{End}{CtrlLeft}{Tab}", kWords.c_str(), 10,
       cmdTab, false},
      {"word left to the start", k20.c_str(), 0, kWords.c_str(),
       "{End}{CtrlLeft}{CtrlLeft}{CtrlLeft}{Tab}", kWords.c_str(), 1, cmdTab, false},
      {"word left at the start leaves", k20.c_str(), foLeaveLeft, kWords.c_str(), "{CtrlLeft}",
       kWords.c_str(), 1, cmdWordLeft, false},
      {"one-field screen: only Enter leaves", "XX", foLeaveLeft | foLeaveRight, "ab",
       "{End}{Right}{Tab}{Down}{Home}{Left}{ShiftTab}{CtrlLeft}{Up}{Enter}", "ab", 1, cmdEnter,
       false, 0, o2NoLeaveBack | o2NoLeaveForward | o2EnterLeaves},
      {"one-field screen: PgDn leaves", "XX", foLeaveLeft | foLeaveRight, "ab", "{PgDn}", "ab",
       1, cmdNextRecord, false, 0, o2NoLeaveBack | o2NoLeaveForward | o2EnterLeaves},
      {"entered by Left: last position", "XXXXXXXX", 0, "ab      ", "{Tab}", "ab      ", 8,
       cmdTab, false, 0, 0, 1},
      {"entered by Shift-Tab: start of the last run", "99-99", 0, "12-34", "{Tab}", "12-34", 4,
       cmdTab, false, 0, 0, 2},
      {"entered by word left", "XXXXXXXX", 0, "ab cd   ", "{Tab}", "ab cd   ", 4, cmdTab, false,
       0, 0, 3},
      {"cursor starts at the end", "XXXXXXXX", foCursorAtEnd, "ab cd   ", "{Tab}", "ab cd   ",
       6, cmdTab, false},
  };
  RunCases(cases);
}

// Cursor 3 in "ab  z " stands on the first of two blanks, so delete word closes the gap and gives
// "abz   ". The same gap stays when the z is on the last position. With shifting off the deletes
// neither change the text nor beep, yet the cursor has moved back from 3 to 2 before z is typed,
// so the z replaces the b.
TEST_F(StringEditorTest, DeletingCommands) {
  const std::vector<EditCase> cases = {
      {"backspace", "XXXXXXXX", 0, "abc     ", "{End}{BS}{Tab}", "ab      ", 3, cmdTab, true},
      {"backspace at the start", "XXXXXXXX", 0, "abc     ", "{BS}{Tab}", "abc     ", 1, cmdTab,
       false},
      {"delete", "XXXXXXXX", 0, "abc     ", "{Del}{Tab}", "bc      ", 1, cmdTab, true},
      {"delete after the text", "XXXXXXXX", 0, "abc     ", "{End}{Del}{Tab}", "abc     ", 4,
       cmdTab, false},
      {"delete word and its blanks", "XXXXXXXX", 0, "ab  cd  ", "{CtrlT}{Tab}", "cd      ", 1,
       cmdTab, true},
      {"delete word: blanks before a last-position word stay", "XXXXXX", 0, "ab   z",
       "{Right}{Right}{CtrlT}{Tab}", "ab   z", 3, cmdTab, false},
      {"delete word: blanks before a word go", "XXXXXX", 0, "ab  z ",
       "{Right}{Right}{CtrlT}{Tab}", "abz   ", 3, cmdTab, true},
      {"delete word after the text", "XXXXXXXX", 0, "ab      ", "{End}{CtrlT}{Tab}",
       "ab      ", 3, cmdTab, false},
      {"delete to end on the run's last position", "XXXXXXXX", 0, "abcdefgh",
       "{End}{CtrlEnd}{Tab}", "abcdefgh", 8, cmdTab, false},
      {"delete to end", "XXXXXXXX", 0, "abcdefgh", "{Right}{Right}{CtrlEnd}{Tab}", "ab      ", 3,
       cmdTab, true},
      {"delete to start", "XXXXXXXX", 0, "abcdef  ", "{Right}{Right}{CtrlHome}{Tab}",
       "cdef    ", 1, cmdTab, true},
      {"clear the field", "XXXXXXXX", 0, "abcdef  ", "{Right}{CtrlY}{Tab}", "        ", 1, cmdTab,
       true},
      {"no shifting: deletes change nothing, typing overwrites", "XXXX", 0, "abcd",
       "{Right}{Right}{BS}{Del}{CtrlT}{CtrlEnd}{CtrlHome}z{CtrlY}{Tab}", "azcd", 3, cmdTab, true,
       0, o2NoShift1},
      {"no shifting by the other bit", "XXXX", 0, "abcd", "z{Tab}", "zbcd", 2, cmdTab, true, 0,
       o2NoShift2},
  };
  RunCases(cases);
}

// The line-editor table's keys as readline users know them, through the
// editor; the word deletion before the cursor is the one command the
// engine's own table has no key for.
TEST_F(StringEditorTest, LineEditorKeys) {
  constexpr KeyTable kLine = KeyTable::kLineEditor;
  const std::vector<EditCase> cases = {
      {"Ctrl-A, Ctrl-E: start and end", "XXXXXXXX", 0, "abc     ", "{CtrlE}z{CtrlA}y{Tab}",
       "yabcz   ", 2, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-U: to the start", "XXXXXXXX", 0, "abcdef  ", "{CtrlF}{CtrlF}{CtrlU}{Tab}",
       "cdef    ", 1, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-K: to the end", "XXXXXXXX", 0, "abcdef  ", "{CtrlF}{CtrlF}{CtrlK}{Tab}",
       "ab      ", 3, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-D: the character at the cursor", "XXXXXXXX", 0, "abc     ", "{CtrlD}{Tab}",
       "bc      ", 1, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-W after a word and its blank", "XXXXXXXXXX", 0, "one two   ", "{CtrlE}{CtrlW}{Tab}",
       "one       ", 5, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-W twice", "XXXXXXXXXX", 0, "one two   ", "{CtrlE}{CtrlW}{CtrlW}{Tab}",
       "          ", 1, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-W inside a word keeps its rest", "XXXXXXXXXX", 0, "one two   ",
       "{CtrlE}{Left}{CtrlW}{Tab}", "one o     ", 5, cmdTab, true, 0, 0, 0, kLine},
      {"Alt-Backspace as Ctrl-W", "XXXXXXXXXX", 0, "one two   ", "{CtrlE}{AltBS}{Tab}",
       "one       ", 5, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-W at the start: nothing", "XXXXXXXXXX", 0, "one two   ", "{CtrlW}{Tab}",
       "one two   ", 1, cmdTab, false, 0, 0, 0, kLine},
      {"Ctrl-W stays in its run", "XXX-XXX", 0, "abc-de ", "{Tab}{CtrlE}{CtrlW}{Tab}",
       "abc-   ", 5, cmdTab, true, 0, 0, 0, kLine},
      {"Ctrl-W on a field that may not shift: nothing", "XXXX", 0, "ab  ",
       "{CtrlE}{CtrlW}{Tab}", "ab  ", 3, cmdTab, false, 0, o2NoShift1, 0, kLine},
      {"Alt-B, Alt-F: a word left and right", "XXXXXXXXXX", 0, "one two   ",
       "{AltF}z{AltB}{AltB}y{Tab}", "yone ztwo ", 2, cmdTab, true, 0, 0, 0, kLine},
      {"Alt-D: the word right of the cursor", "XXXXXXXXXX", 0, "one two   ", "{AltD}{Tab}",
       "two       ", 1, cmdTab, true, 0, 0, 0, kLine},
      {"Alt-R: the field as it was", "XXXXXXXX", 0, "abc     ", "xy{AltR}{Tab}", "abc     ",
       1, cmdTab, false, 0, 0, 0, kLine},
      {"Enter leaves as cmdEnterDone", "XXXX", 0, "ab  ", "c{Enter}", "cab ", 2, cmdEnterDone,
       true, 0, 0, 0, kLine},
      {"Enter on a protected field moves on", "XXXX", foProtected, "ab  ", "{Enter}", "ab  ", 1,
       cmdEnterDone, false, 0, 0, 0, kLine},
      {"Ctrl-Y, Ctrl-T and Ctrl-R are free: they beep", "XXXX", 0, "ab  ", "{CtrlY}{CtrlT}{CtrlR}{Tab}",
       "ab  ", 1, cmdTab, false, 3, 0, 0, kLine},
  };
  RunCases(cases);
}

// The literal in "99-99" separates two runs, positions 1 to 2 and 4 to 5. Insertion and deletion
// shift characters within one run: 5 typed into "1 -34" gives "51-34". Overtype walks on across
// the literal, so 5678 fills both. A picture with no editable position still accepts commands and
// can be left.
TEST_F(StringEditorTest, RunsAndLiterals) {
  const std::vector<EditCase> cases = {
      {"Tab steps to the next run, then leaves", "99-99", 0, "12-34", "{Tab}{Tab}", "12-34", 4,
       cmdTab, false},
      {"Shift-Tab steps back, then leaves", "99-99", 0, "12-34", "{ShiftTab}{ShiftTab}",
       "12-34", 1, cmdBackTab, false, 0, 0, 2},
      {"Right skips the literal", "99-99", 0, "12-34", "{Right}{Right}{Tab}", "12-34", 4, cmdTab,
       false},
      {"insertion stays in its run", "99-99", 0, "1 -34", "5{Tab}{Tab}", "51-34", 4, cmdTab,
       true},
      {"deletion stays in its run", "99-99", 0, "12-34", "{Del}{Tab}{Tab}", "2 -34", 4, cmdTab,
       true},
      {"overtype runs over the literal", "99-99", 0, "12-34", "{Ins}5678{Tab}", "56-78", 5,
       cmdTab, true},
      {"no editable position", "---", foLeaveRight, "---",
       "x{Del}{CtrlY}{CtrlT}{BS}{Home}{End}{CtrlRight}", "---", 1, cmdWordRight, false, 1},
      {"no editable position: Left leaves", "---", foLeaveLeft, "---", "{Left}", "---", 1,
       cmdLeft, false},
      {"no editable position: word left leaves", "---", foLeaveLeft, "---", "{CtrlLeft}", "---",
       1, cmdWordLeft, false},
      {"no editable position: Tabs leave", "---", 0, "---", "{ShiftTab}", "---", 1, cmdBackTab,
       false},
      {"only a point", ".", 0, ".", "5.{Tab}", ".", 1, cmdTab, false, 1},
      {"only currency positions", "$$", 0, "  ", "5{Right}{Tab}", "  ", 1, cmdTab, false, 1},
  };
  RunCases(cases);
}

// With push-out, 1 and 2 go in at the left of "  0.00" and push the old zero out; the point then
// moves them up against it, and 5 makes the fraction "50". Overtype leaves the zero where it
// stands, hence "120.50". Without push-out the last integer place is taken, so the run counts as
// full and the digit is ignored. Alignment by itself does not set Modified.
TEST_F(StringEditorTest, DecimalAlignment) {
  // In "$##,###" the first two positions are kept free, so editing starts at 3. The empty field is
  // first shown with a zero at 7; Right goes to 4 and 5 is typed there, giving "   5  0". Leaving
  // closes the gap to "     50". A second point typed in "12.5" goes back to the start of the
  // fraction, so 7 is inserted before the 5.
  const std::vector<EditCase> cases = {
      {"digits and the point, insert with push-out", "###.##", foPushOut, "  0.00",
       "12.5{Enter}", " 12.50", 6, cmdEnter, true},
      {"the same keys in overtype", "###.##", foPushOut, "  0.00", "{Ins}12.5{Enter}", "120.50",
       6, cmdEnter, true},
      {"insert without push-out refuses a digit", "###.##", 0, "  0.00", "1{Enter}", "  0.00",
       1, cmdEnter, false},
      {"a blank integer part becomes one zero", "###.##", 0, "   .  ", "{Enter}", "  0.00", 1,
       cmdEnter, false},
      {"the point typed in the fraction", "###.##", foPushOut, "  0.00", "12.5.7{Enter}",
       " 12.75", 6, cmdEnter, true},
      {"the point as first key clears", "###.##", foClearFirst | foPushOut, " 12.50",
       ".3{Enter}", "  0.30", 6, cmdEnter, true},
      {"currency and separator are taken out", "$#,###", 0, "$1,234", "{Enter}", "  1234", 3,
       cmdEnter, false},
      {"a ',' position takes a '#' character", "$##,###", 0, "       ", "{Ins}{Right}a5{Enter}",
       "     50", 5, cmdEnter, true, 1},
      {"the cursor stays right of the kept-free positions", "$##,###", 0, "",
       "{Home}{Left}{Left}{Enter}", "      0", 3, cmdEnter, false},
  };
  RunCases(cases);
}

// A part is put in order when the cursor leaves it, not while it is being edited. After 1 the
// integer part stays "1 0" until the second Right crosses the point and makes it " 10". Del then
// leaves the fraction as "0 ", and the first Left, crossing back, fills it up to "00".
TEST_F(StringEditorTest, CrossingThePointAlignsThePartLeft) {
  EntryField& f = Field("###.##", "  0.00", 0);
  Edit(f, "{Ins}1{Right}{Right}{Del}{Left}{Left}{Esc}");
  std::vector<std::string> shown;
  for (const Seen& s : seen) shown.push_back(Cells(s, 1, 6));
  EXPECT_EQ(shown, (std::vector<std::string>{"  0.00", "  0.00", "1 0.00", "1 0.00", " 10.00",
                                             " 10.0 ", " 10.00", " 10.00"}));
}

TEST_F(StringEditorTest, RefusedWordLeftAtTheStartCrossesAPointBeforeIt) {
  // Word left on the first position counts as moving to position 0, so a
  // refused leave still crosses the point in front of the fraction.
  EntryField& f = Field(".##", ".50", foLeaveLeft, o2NoLeaveBack);
  // Del pulls the 0 forward and leaves a blank at the end, which the crossing then fills with a
  // zero. Esc is there to make the result visible in a third snapshot.
  Edit(f, "{Del}{CtrlLeft}{Esc}");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(Cells(seen[1], 1, 3), ".0 ");
  EXPECT_EQ(Cells(seen[2], 1, 3), ".00");
  EXPECT_EQ(seen[2].col, 2);
}

// On a writable screen the same text with an a under a 9 would be refused at Tab, as the check
// tests below show.
TEST_F(StringEditorTest, ReadOnlyScreenRefusesEditsAndSkipsTheCheck) {
  screen.ReadOnly = true;
  EntryField& f = Field("99", "1a", 0);
  EXPECT_EQ(Edit(f, "x{Del}{End}{Tab}"), cmdTab);
  EXPECT_EQ(Text(f), "1a");
  EXPECT_EQ(Beeps(), 2u);  // the two refused keys; no error for the 'a'
}

// Collects what the hooks below are given. An entry in buf_at_error belongs to the error with the
// same index.
struct Reported {
  std::vector<std::pair<int, std::string>> errors;
  std::vector<std::string> validated;
  std::vector<std::string> buf_at_error;
  int pre_edit_calls = 0;
};
// The hooks are free functions without a place for test data, so they reach the log through this
// pointer. It must be set before one of them can run.
Reported* reported = nullptr;

void RecordError(EntryScreen& s, uint8_t number, const PStr& message) {
  reported->errors.emplace_back(number, message.Str());
  reported->buf_at_error.push_back(s.CurField->EditBuf->Str());
}
void CountPreEdit(EntryScreen&) { ++reported->pre_edit_calls; }
// Returning true accepts the text. The number and message are filled in only on rejection. The
// text is compared as a whole, padding included.
bool RejectBad(const EntryField& f, uint8_t& number, PStr& message) {
  reported->validated.push_back(f.EditBuf->Str());
  if (f.EditBuf->Str() != "bad") return true;
  number = 42;
  message = "no";
  return false;
}
// The call is logged before the size is looked at, so the first call sees 1 and rejects, and later
// ones accept. This relies on the log being empty at the start. The number and message stay as
// they were passed in.
bool RejectFirstSilently(const EntryField& f, uint8_t&, PStr&) {
  reported->validated.push_back(f.EditBuf->Str());
  return reported->validated.size() > 1;
}

class StringEditorCheckTest : public StringEditorTest {
 protected:
  // The base goes first, since it initialises the screen that the hook is stored in. A test that
  // calls Fresh itself has to install the hook again.
  void SetUp() override {
    StringEditorTest::SetUp();
    reported = &log;
    screen.ErrorHook = &RecordError;
  }
  void TearDown() override {
    reported = nullptr;
    StringEditorTest::TearDown();
  }
  Reported log;
};

TEST_F(StringEditorCheckTest, BadCharacterIsReportedAndStaysForCorrection) {
  EntryField& f = Field("99-99", "1a-34", 0);
  // The second Tab is refused because of the a, which Del then removes. Overtype is still on, so
  // the 5 at position 2 carries the cursor over the literal to 4, and one more Tab is enough to
  // leave.
  EXPECT_EQ(Edit(f, "{Tab}{Ins}78{Tab}{Del}5{Tab}"), cmdTab);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0], (std::pair<int, std::string>{kErrIllegalChar, kMsgIllegalChar}));
  EXPECT_EQ(log.buf_at_error[0], "1a-34");  // the rejected text did not reach EditBuf
  // After the report: the rejected text on screen, the cursor on the 'a'.
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(Cells(seen[5], 1, 5), "1a-78");
  EXPECT_EQ(seen[5].col, 2);
  EXPECT_EQ(Text(f), "15-78");
  EXPECT_TRUE(Modified(f));
  EXPECT_EQ(Beeps(), 0u);  // the hook reports instead of the beep
}

// A character the console's growing page refuses reaches the editor, which
// reports the page's reason through the hook (the character named by its
// code point, as the page cannot show it) and goes on; with no hook, the beep.
TEST_F(StringEditorCheckTest, CharacterThePageRefusesIsReportedWithItsReason) {
  console.SetPage(bfentry::con::CodePage::Growing());
  EntryField& f = Field("XXXX", "", 0);
  console.TypeUtf8("\u0142\U0001F600z");
  EXPECT_EQ(Edit(f, "{Enter}"), cmdEnter);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0],
            (std::pair<int, std::string>{
                kErrIllegalChar, "U+1F600 takes two columns; this field holds one character a column"}));
  EXPECT_EQ(console.Page().ToUtf8(Text(f)), "\u0142z  ");
  EXPECT_EQ(Beeps(), 0u);

  screen.ErrorHook = nullptr;
  console.TypeUtf8("\u0301");
  EXPECT_EQ(Edit(f, "{Enter}"), cmdEnter);
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(StringEditorCheckTest, BadCharacterWithoutHookBeepsEvenWithoutBeepOnError) {
  screen.ErrorHook = nullptr;
  screen.BeepOnError = false;
  EntryField& f = Field("99", "1a", 0);
  // Esc leaves although the illegal character is still there, since a discarded edit is not
  // checked.
  EXPECT_EQ(Edit(f, "{Tab}{Esc}"), cmdQuit);
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(seen.back().col, 2);
  EXPECT_EQ(Text(f), "1a");
}

TEST_F(StringEditorCheckTest, ValidateProcRejectsThenClearFirstApplies) {
  for (bool with_pre_edit : {false, true}) {
    SCOPED_TRACE(with_pre_edit ? "with a pre-edit hook" : "without a pre-edit hook");
    Fresh();
    // Both rounds share one log. Assigning to it keeps its address, so reported remains valid.
    log = Reported{};
    screen.ErrorHook = &RecordError;
    if (with_pre_edit) screen.PreEditHook = &CountPreEdit;
    EntryField& f = Field("XXX", "   ", foClearFirst);
    f.ValidateProc = &RejectBad;
    // After the rejection clear-first is in force again, so x replaces the whole "bad" instead of
    // being inserted into it.
    EXPECT_EQ(Edit(f, "bad{Enter}x{Enter}"), cmdEnter);
    EXPECT_EQ(log.validated, (std::vector<std::string>{"bad", "x  "}));
    EXPECT_EQ(log.errors, (std::vector<std::pair<int, std::string>>{{42, "no"}}));
    // ValidateProc found "bad" in EditBuf, but by the time the error is reported the old blanks
    // are back. Code run from the error hook therefore sees the last accepted text.
    EXPECT_EQ(log.buf_at_error, std::vector<std::string>{"   "});
    EXPECT_EQ(log.pre_edit_calls, with_pre_edit ? 1 : 0);
    // Back where it was before Enter; a pre-edit hook sends a clear-first
    // field home.
    EXPECT_EQ(seen[4].col, with_pre_edit ? 1 : 3);
    EXPECT_EQ(Text(f), "x  ");
  }
}

TEST_F(StringEditorCheckTest, ValidateProcWithoutNumberReportsZero) {
  EntryField& f = Field("XXX", "abc", 0);
  f.ValidateProc = &RejectFirstSilently;
  EXPECT_EQ(Edit(f, "{Tab}{Tab}"), cmdTab);
  // The validator set nothing, so the report carries 0 and an empty message, yet the rejection
  // still keeps the cursor in the field until the second Tab.
  EXPECT_EQ(log.errors, (std::vector<std::pair<int, std::string>>{{0, ""}}));
  EXPECT_EQ(log.validated.size(), 2u);
}

// CurrentCommand is an input as well as a result: a command found there on entry is handled before
// any key is read.
TEST_F(StringEditorTest, PendingCommands) {
  // A pending leaving command ends editing without reading a key.
  EntryField& f = Field("XXX", "abc", 0);
  EXPECT_EQ(Edit(f, "", 0, cmdTab), cmdTab);
  EXPECT_TRUE(seen.empty());

  // A pending character command has no key: nothing is entered, nothing
  // beeps, and the first typed key still clears the field.
  Fresh();
  EntryField& g = Field("XXX", "abc", foClearFirst);
  EXPECT_EQ(Edit(g, "x{Tab}", 0, cmdChar), cmdTab);
  EXPECT_EQ(Text(g), "x  ");
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(StringEditorTest, ControlCharacterAfterCtrlP) {
  EntryField& f = Field("XXX", "   ", 0);
  EXPECT_EQ(Edit(f, "{CtrlP}{CtrlA}{Tab}"), cmdTab);
  EXPECT_EQ(Text(f), "\x01  ");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].shape, bfentry::con::kCursorThick);
  EXPECT_EQ(seen[1].shape, bfentry::con::kCursorBlock);  // waiting for the key after Ctrl-P
  EXPECT_EQ(seen[2].shape, bfentry::con::kCursorThick);
  EXPECT_EQ(Cells(seen[2], 1, 1), "A");  // shown as a letter in CtrlAttr
  EXPECT_EQ(static_cast<uint8_t>(seen[2].attrs[0]), 0x07);
  EXPECT_EQ(static_cast<uint8_t>(seen[2].attrs[1]), 0x8F);

  // With CtrlAttr equal to SelFieldAttr Ctrl-P is refused and Ctrl-A is an
  // ordinary command again (word left).
  Fresh();
  EntryField& g = Field("XXX", "   ", 0);
  g.CtrlAttr = g.SelFieldAttr;
  EXPECT_EQ(Edit(g, "{CtrlP}{CtrlA}{Tab}"), cmdTab);
  EXPECT_EQ(Text(g), "   ");
  EXPECT_EQ(Beeps(), 1u);
}

TEST_F(StringEditorTest, InsertStateCursorShapesAndItsCarryOver) {
  console.SetCursorShape(0x0506);
  console.SetKbdFlags(bfentry::con::kFlagNumLock);
  EntryField& a = Field("XXX", "abc", 0);
  EXPECT_EQ(Edit(a, "{Ins}{Tab}"), cmdTab);
  EXPECT_EQ(seen[0].shape, bfentry::con::kCursorThick);
  EXPECT_EQ(seen[0].flags, bfentry::con::kFlagNumLock | bfentry::con::kFlagInsert);
  EXPECT_EQ(seen[1].shape, bfentry::con::kCursorUnderline);
  EXPECT_EQ(seen[1].flags, bfentry::con::kFlagNumLock);
  EXPECT_FALSE(engine.InsertMode);
  EXPECT_EQ(console.CursorShape(), 0x0506);

  // The next field keeps overtype.
  EntryField& b = Field("XXX", "abc", 0);
  Edit(b, "z{Tab}");
  EXPECT_EQ(Text(b), "zbc");

  // A field with its own insert state ignores Ins and gives the old state
  // back.
  EntryField& c = Field("XXX", "ab ", foOwnInsert);
  Edit(c, "{Ins}z{Tab}");
  EXPECT_EQ(Text(c), "zab");
  EXPECT_FALSE(engine.InsertMode);

  engine.InsertMode = true;
  EntryField& d = Field("XXX", "abc", foOwnInsert | foOwnOvertype);
  Edit(d, "z{Tab}");
  EXPECT_EQ(Text(d), "zbc");
  EXPECT_TRUE(engine.InsertMode);
}

TEST_F(StringEditorTest, NumLockAndBreakCheckAreRestoredWhicheverWayEditingEnds) {
  struct Case {
    uint8_t flags_before;
    const char* keys;
  };
  for (Case c : {Case{0, "{Tab}"}, Case{bfentry::con::kFlagNumLock, "{Esc}"}, Case{0x03, "{Esc}"}}) {
    SCOPED_TRACE(testing::Message() << "flags " << int(c.flags_before) << ", keys " << c.keys);
    Fresh();
    console.SetBreakCheck(true);
    console.SetKbdFlags(c.flags_before);
    EntryField& f = Field("XXX", "abc", foNumLock);
    Edit(f, c.keys);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].flags & bfentry::con::kFlagNumLock);
    EXPECT_FALSE(seen[0].break_check);
    EXPECT_EQ(console.KbdFlags() & ~bfentry::con::kFlagInsert, c.flags_before);
    EXPECT_TRUE(console.BreakCheck());
  }
}

TEST_F(StringEditorTest, HelpCallsTheHelpRoutineWithTheFieldsIndex) {
  // Static so that the lambda can use it without a capture. It outlives the test, so it is cleared
  // first in case the test is repeated in one process.
  static std::vector<int> calls;
  calls.clear();
  engine.HelpRoutine = [](uint16_t kind, const void* context, uint16_t index) {
    calls.insert(calls.end(), {kind, context == nullptr, index});
  };
  EntryField& f = Field("XXX", "abc", 0);
  Edit(f, "{F1}{Tab}");
  // The kind is 4, the 1 means that the context was null, and 7 is the index given in Field.
  EXPECT_EQ(calls, (std::vector<int>{4, 1, 7}));
}

TEST_F(StringEditorTest, LongFieldScrollsInItsWindowInTheSelectedColour) {
  // Covers the surrounding cells with '#' so that writing outside the window, in column 9 or 14,
  // would show.
  for (int r = 1; r <= 5; ++r) console.WriteRepeat(r, 1, '#', 80, 0x07);
  EntryField& f = Field("XXXXXXXXXX", "abcdefgh  ", 0, 0, 4, 3, 10);
  f.PadChar = '_';
  Edit(f, "{Right}{Right}{Right}{Right}{Home}{End}{Esc}");
  struct Want {
    const char* cells;
    int col;
  };
  // The window shows four of ten positions in columns 10 to 13. The fourth Right would pass its
  // edge, so the text scrolls by one instead and the cursor stays in column 13. End goes to
  // position 9, behind the h, so positions 6 to 9 appear and the blank is drawn as the pad
  // character.
  const Want want[] = {{"abcd", 10}, {"abcd", 11}, {"abcd", 12}, {"abcd", 13},
                       {"bcde", 13}, {"abcd", 10}, {"fgh_", 13}};
  ASSERT_EQ(seen.size(), std::size(want));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "before key " << i);
    EXPECT_EQ(Cells(seen[i], 9, 6), std::string("#") + want[i].cells + "#");
    EXPECT_EQ(seen[i].col, want[i].col);
    EXPECT_EQ(seen[i].row, 3);
    EXPECT_EQ(seen[i].attrs.substr(8, 6), std::string("\x07\x8F\x8F\x8F\x8F\x07"));
  }

  // Backspace near the end of a scrolled text scrolls back by one, so the
  // window keeps showing text rather than padding.
  Fresh();
  EntryField& h = Field("XXXXXXXXXX", "abcdefgh  ", 0, 0, 4, 3, 10);
  h.PadChar = '_';
  // End shows positions 6 to 9. Backspace removes the h and puts the cursor on 8, and the window
  // moves back to positions 5 to 8.
  Edit(h, "{End}{BS}{Esc}");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(Cells(seen[1], 10, 4), "fgh_");
  EXPECT_EQ(seen[1].col, 13);
  EXPECT_EQ(Cells(seen[2], 10, 4), "efg_");
  EXPECT_EQ(seen[2].col, 13);

  // Entered by Left, the cursor goes to the window's last column, not to
  // the picture's last position.
  Fresh();
  EntryField& g = Field("XXXXXXXXXX", "abcdefghij", 0, 0, 4, 3, 10);
  // The same mode reaches position 8 in the movement table, where the whole picture is visible.
  // Here it stops at position 4 and nothing scrolls.
  Edit(g, "{Tab}", 1);
  EXPECT_EQ(seen[0].col, 13);
  EXPECT_EQ(Cells(seen[0], 10, 4), "abcd");
}

// The commands fall into three groups. Right, Tab, word right and Enter are stopped by
// o2NoLeaveForward, Left and the previous-field command by o2NoLeaveBack, and the next-record
// command by neither. o2EnterLeaves lifts the restriction for Enter.
TEST(MayLeaveFieldTest, ByOptions2) {
  struct Case {
    uint8_t command;
    uint16_t options2;
    bool may;
  };
  const Case cases[] = {
      {cmdRight, 0, true},
      {cmdTab, o2NoLeaveForward, false},
      {cmdDown, o2NoLeaveBack, true},
      {cmdWordRight, o2NoLeaveForward, false},
      {cmdEnter, o2NoLeaveForward, false},
      {cmdEnter, o2NoLeaveForward | o2EnterLeaves, true},
      {cmdLeft, o2NoLeaveBack, false},
      {cmdPrevField, o2NoLeaveBack, false},
      {cmdUp, o2NoLeaveForward, true},
      {cmdNextRecord, o2NoLeaveBack | o2NoLeaveForward, true},
  };
  for (const Case& c : cases) {
    EntryField f;
    f.Options2 = c.options2;
    EXPECT_EQ(MayLeaveField(c.command, f), c.may)
        << CommandName(c.command) << " with Options2 " << c.options2;
  }
}

// The lengths differ on purpose: exchanging the characters alone would leave a with six of them.
TEST(SwapStringsTest, ExchangesLengthsAndCharacters) {
  PStr a("abcdef"), b("xy");
  SwapStrings(a, b);
  EXPECT_EQ(a.Str(), "xy");
  EXPECT_EQ(b.Str(), "abcdef");
}

TEST_F(StringEditorTest, ToggleInsertModeChangesOnlyTheInsertBit) {
  console.SetKbdFlags(0x7F);
  ToggleInsertMode();  // on at start-up, so now overtype
  EXPECT_FALSE(engine.InsertMode);
  EXPECT_EQ(console.CursorShape(), bfentry::con::kCursorUnderline);
  EXPECT_EQ(console.KbdFlags(), 0x7F);
  ToggleInsertMode();
  EXPECT_EQ(console.CursorShape(), bfentry::con::kCursorThick);
  EXPECT_EQ(console.KbdFlags(), 0xFF);
}

// Decimal alignment on its own: the layout and the two parts.
TEST(DecimalAlignTest, Layout) {
  struct Case {
    const char* picture;
    // Positions count from 1, and 0 means there is none. In "$##,###" the '$' and the ',' make a
    // format count of 2, so positions 1 and 2 are kept free and five of the seven remain, 3 to 7.
    // In "$.##" one position is kept free and the next is the point itself, so editing starts at
    // 3.
    int first, last, count, point, format_count;
    bool formatted;
    // In these rows it is the first picture character other than '$', ',' and '.', or 0 if there
    // is no such character.
    uint8_t slot;
  };
  const Case cases[] = {
      {"XXX", 1, 3, 3, 0, 0, false, 'X'},
      {"99-99", 1, 5, 4, 0, 0, false, '9'},
      {"$##,###", 3, 7, 5, 0, 2, true, '#'},
      {"###.##", 1, 6, 5, 4, 0, true, '#'},
      {"---", 0, 0, 0, 0, 0, false, '-'},
      {"$$", 0, 0, 0, 0, 2, true, 0},
      {"$.##", 3, 4, 2, 2, 1, true, '#'},  // kept off the literal point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    EditLayout l;
    BuildEditLayout(PStr(c.picture), l);
    EXPECT_EQ(l.FirstPos, c.first);
    EXPECT_EQ(l.LastPos, c.last);
    EXPECT_EQ(l.EditCount, c.count);
    EXPECT_EQ(l.PointPos, c.point);
    EXPECT_EQ(l.FormatCount, c.format_count);
    EXPECT_EQ(l.Formatted, c.formatted);
    EXPECT_EQ(l.FormatSlotChar, c.slot);
  }
}

TEST(DecimalAlignTest, AlignsTheChosenParts) {
  struct Case {
    const char* picture;
    const char* text;
    bool integer_part, fraction;
    const char* want;
  };
  // Blanks are squeezed out, not turned into zeros: the integer part moves right against the point
  // and the fraction moves left and is filled with zeros. So "1 2.5 " becomes " 12.50", and the
  // fraction " 5 " becomes "500", not "050". Each part changes only when its flag is set.
  const Case cases[] = {
      {"###.##", "1 2.5 ", true, true, " 12.50"},
      {"###.##", "   .  ", true, true, "  0.00"},
      {"###.##", "1 2.5 ", true, false, " 12.5 "},
      {"###.##", "1 2.5 ", false, true, "1 2.50"},
      {"#.###", "1. 5 ", false, true, "1.500"},
      {"$#,###", "12  3 ", true, true, "   123"},   // over the kept-free positions
      {"##-.##", "1 -.5 ", true, true, "1 -.50"},  // a literal before the point stays
      {"#-,", "1- ", true, false, "1-0"},          // widening stops at a literal
      {"###", "1 2", true, true, " 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture << " \"" << c.text << "\"");
    EditLayout l;
    BuildEditLayout(PStr(c.picture), l);
    PStr t(c.text);
    AlignDecimal(l, t, c.integer_part, c.fraction);
    EXPECT_EQ(t.Str(), c.want);
  }
}

}  // namespace
