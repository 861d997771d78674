// SPDX-License-Identifier: MIT
// The edit loop on small screens built for each behaviour, driven by key
// scripts on the memory console.  Which field is being edited is seen
// through a pre-edit hook, errors through an error hook, so the checks do not
// depend on how the editors draw.
#include "entry/edit_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "entry/alerts.h"
#include "entry/key_tables.h"
#include "entry/keys.h"
#include "entry/screen.h"
#include "support/memory_fixture.h"

namespace {

using namespace bfentry::entry;
using bfentry::con::KeyWord;

constexpr KeyWord kTab = 0x0F09, kShiftTab = 0x0F00, kEnter = 0x1C0D, kEsc = 0x011B,
                  kPgDn = 0x5100, kPgUp = 0x4900, kUp = 0x4800, kDown = 0x5000,
                  kLeft = 0x4B00, kCtrlLeft = 0x7300, kCtrlEnter = 0x1C0A, kCtrlY = 0x1519,
                  kCtrlR = 0x1312, kCtrlPgUp = 0x8400, kCtrlPgDn = 0x7600, kAltB = 0x3000,
                  kF9 = 0x4300, kF10 = 0x4400;

// One step of a key script: a key word, or text typed key by key.
struct Key {
  std::vector<KeyWord> words;
  Key(KeyWord k) : words{k} {}  // NOLINT: scripts mix keys and text
  Key(const char* text) {       // NOLINT
    for (const char* p = text; *p; ++p) words.push_back(bfentry::con::CharKey(static_cast<uint8_t>(*p)));
  }
};
using Script = std::vector<Key>;

struct Seen {
  int field;
  int cursor_col, cursor_row;  // where the cursor was when the edit began
};
std::vector<Seen> g_visits;
std::vector<std::pair<int, std::string>> g_errors;
int g_post_edits = 0;

void RecordVisit(EntryScreen& s) {
  g_visits.push_back({s.CurField->Number, bfentry::con::Get().WhereX(), bfentry::con::Get().WhereY()});
}
void RecordError(EntryScreen&, uint8_t number, const PStr& message) {
  g_errors.emplace_back(number, message.Str());
}
void CountPostEdit(EntryScreen&) { ++g_post_edits; }

std::vector<int> Visited() {
  std::vector<int> v;
  for (const Seen& s : g_visits) v.push_back(s.field);
  return v;
}

const std::pair<int, std::string> kRequiredError{kErrRequired, "Field is required."};

class EditLoopTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    InitEntryScreen(screen);
    SetWrapMode(screen, 1);
    screen.PreEditHook = &RecordVisit;
    screen.ErrorHook = &RecordError;
    g_visits.clear();
    g_errors.clear();
    g_post_edits = 0;
  }
  void TearDown() override {
    screen.Signature = kScreenSignature;
    screen.Status = 0;
    DisposeEntryScreen(screen);
    MemoryConsoleTest::TearDown();
  }

  // Adds a field over variable vars[FieldCount]; `set` and `clear` adjust
  // the default options of that one field.
  EntryField& Add(uint16_t row, uint16_t col, uint8_t width, uint16_t set = 0,
                  uint16_t clear = 0, std::string_view picture = "") {
    size_t n = screen.FieldCount;
    AddStringField(screen, "", row, 1, picture, row, col, width, 0, nullptr, vars.at(n).Var());
    EntryField& f = *screen.LastField;
    f.Options = static_cast<uint16_t>((f.Options | set) & ~clear);
    return f;
  }
  // Fields 0..n-1, one per row from row 1, all at column 10, width 8.
  void AddColumn(int n) {
    for (int i = 0; i < n; ++i) Add(static_cast<uint16_t>(i + 1), 10, 8);
  }
  EntryField& Field(int n) {
    EntryField* f = screen.FirstField;
    while (f && f->Number != n) f = f->Next;
    return *f;
  }

  uint8_t Run(const Script& script, uint16_t start = 0, bool read_only = false) {
    for (const Key& k : script)
      for (KeyWord w : k.words) console.PushKey(w);
    return EditScreen(screen, start, read_only);
  }

  EntryScreen screen;
  std::array<ShortString<40>, 16> vars{};
};

TEST_F(EditLoopTest, FindFieldStartsAtTopFieldAndRemembersWhatItFound) {
  AddColumn(5);
  struct Step {
    int number;
    int found;      // -1: none
    int top_after;  // number of TopField afterwards
  };
  const Step steps[] = {
      {0, 0, 0}, {1, 1, 0},  // the successor of TopField is found without moving it
      {3, 3, 3}, {4, 4, 3}, {1, 1, 1},  // below TopField: walked from the first field
      {5, -1, 1}, {700, -1, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("FindField " + std::to_string(s.number));
    EntryField* f = FindField(screen, static_cast<uint16_t>(s.number));
    if (s.found < 0) {
      EXPECT_EQ(f, nullptr);
    } else {
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Number, s.found);
    }
    EXPECT_EQ(screen.TopField->Number, s.top_after);
  }
}

TEST_F(EditLoopTest, UnusableScreensReturnNoneWithoutDrawingOrReading) {
  enum Kind { kBadSignature, kBadStatus, kNoFields, kAllSkipped };
  for (Kind kind : {kBadSignature, kBadStatus, kNoFields, kAllSkipped}) {
    SCOPED_TRACE(kind);
    DisposeEntryScreen(screen);
    screen.PreEditHook = &RecordVisit;
    g_visits.clear();
    if (kind != kNoFields) {
      vars[0].Assign("shown");
      Add(3, 5, 8);
      Add(4, 5, 8);
    }
    if (kind == kAllSkipped) Field(0).Options |= foSkip, Field(1).Options |= foSkip;
    if (kind == kBadSignature) screen.Signature = 1;
    if (kind == kBadStatus) screen.Status = 1;
    screen.CurFieldNum = 7;
    engine.CurrentCommand = cmdTab;

    EXPECT_EQ(Run({kEsc}), cmdNone);
    EXPECT_EQ(engine.CurrentCommand, cmdNone);
    EXPECT_EQ(console.PendingKeys(), 1u);
    EXPECT_TRUE(g_visits.empty());
    EXPECT_EQ(screen.CurFieldNum, 7);
    EXPECT_EQ(console.RowText(3), std::string(80, ' '));
    screen.Signature = kScreenSignature;
    screen.Status = 0;
    console.ClearScreen();
    while (console.PendingKeys()) console.ReadKey();
  }
}

TEST_F(EditLoopTest, StartFieldOutOfRangeOrSkippedStartsAtNextSelectableField) {
  struct Case {
    uint16_t start;
    std::vector<int> skipped;
    int first_edited;
  };
  const Case cases[] = {
      {1, {}, 1}, {3, {}, 0}, {900, {}, 0},
      {1, {1}, 2},     // skipped: the next one
      {2, {2}, 0},     // skipped last field: wraps to the start of the list
      {1, {0, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start));
    DisposeEntryScreen(screen);
    screen.PreEditHook = &RecordVisit;
    g_visits.clear();
    AddColumn(3);
    for (int n : c.skipped) Field(n).Options |= foSkip;
    EXPECT_EQ(Run({kEsc}, c.start), cmdQuit);
    EXPECT_EQ(Visited(), std::vector<int>{c.first_edited});
    EXPECT_EQ(screen.CurFieldNum, c.first_edited);
  }
}

TEST_F(EditLoopTest, PreparationNormalisesEdgeBitsAndMarksTheOuterFieldsWhenTheEdgesAreClosed) {
  Add(1, 10, 8, foSkip);                            // 0: skipped, outside the edges
  Add(2, 10, 8, 0, foLeaveLeft);                    // 1: first selectable, may leave right only
  Add(3, 10, 8, 0, foLeaveLeft | foLeaveRight);     // 2: may leave at neither edge
  Add(4, 10, 8, 0, foLeaveRight);                   // 3: last selectable, may leave left only
  Add(6, 10, 8, foSkip);                            // 4: skipped
  Field(2).Options2 = o2NoLeaveBack | o2NoLeaveForward;  // stale from an earlier run

  SetWrapMode(screen, 1);
  ASSERT_EQ(Run({kEsc}, 1), cmdQuit);
  EXPECT_EQ(Field(1).Options & (foLeaveLeft | foLeaveRight), foLeaveLeft | foLeaveRight);
  EXPECT_EQ(Field(2).Options & (foLeaveLeft | foLeaveRight), 0);
  EXPECT_EQ(Field(3).Options & (foLeaveLeft | foLeaveRight), foLeaveLeft | foLeaveRight);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Field(n).Options2 & 0x0003, 0) << "field " << n;
  EXPECT_EQ(screen.LastRow, 4);

  for (uint8_t closed : {0, 3}) {  // above 2 keeps the edges closed as 0 does
    SCOPED_TRACE("wrap " + std::to_string(closed));
    Field(1).Options |= foLeaveLeft;
    Field(3).Options |= foLeaveRight;
    SetWrapMode(screen, closed);
    ASSERT_EQ(Run({kEsc}, 1), cmdQuit);
    EXPECT_EQ(Field(1).Options & (foLeaveLeft | foLeaveRight), foLeaveRight);
    EXPECT_EQ(Field(1).Options2 & 0x0003, o2NoLeaveBack);
    EXPECT_EQ(Field(2).Options2 & 0x0003, 0);
    EXPECT_EQ(Field(3).Options & (foLeaveLeft | foLeaveRight), foLeaveLeft);
    EXPECT_EQ(Field(3).Options2 & 0x0003, o2NoLeaveForward);
  }
}

// Fields 1..3 selectable in rows 2..4; fields 0 and 4 are skipped, so every
// movement at the edges has to pass over them.
TEST_F(EditLoopTest, MovementAtTheEdgesFollowsTheWrapMode) {
  Add(1, 10, 8, foSkip);
  Add(2, 10, 8);
  Add(3, 10, 8);
  Add(4, 10, 8);
  Add(5, 10, 8, foSkip);
  struct Case {
    uint8_t wrap;
    uint16_t start;
    KeyWord key;
    uint8_t result;
    int field_after;  // the field current when the run ended
  };
  const Case cases[] = {
      {1, 3, kTab, cmdQuit, 1},       {1, 3, kEnter, cmdQuit, 1},
      {1, 3, kDown, cmdQuit, 1},      {1, 1, kShiftTab, cmdQuit, 3},
      {1, 1, kUp, cmdQuit, 3},        {1, 1, kLeft, cmdQuit, 3},
      {1, 2, kTab, cmdQuit, 3},       {1, 2, kShiftTab, cmdQuit, 1},
      {1, 2, kUp, cmdQuit, 1},        {1, 2, kDown, cmdQuit, 3},
      {1, 2, kCtrlPgUp, cmdQuit, 1},  {1, 2, kCtrlPgDn, cmdQuit, 3},
      {2, 3, kTab, cmdNextRecord, 3}, {2, 3, kEnter, cmdNextRecord, 3},
      {2, 3, kDown, cmdNextRecord, 3}, {2, 1, kShiftTab, cmdPrevRecord, 1},
      {2, 1, kUp, cmdPrevRecord, 1},  {2, 1, kLeft, cmdPrevRecord, 1},
      {2, 2, kTab, cmdQuit, 3},
      {0, 3, kTab, cmdQuit, 3},       {0, 3, kEnter, cmdQuit, 3},
      {0, 3, kDown, cmdQuit, 3},      {0, 1, kShiftTab, cmdQuit, 1},
      {0, 1, kUp, cmdQuit, 1},        {0, 1, kLeft, cmdQuit, 1},
      {0, 1, kTab, cmdQuit, 2},
      {3, 3, kTab, cmdQuit, 3},       {3, 3, kDown, cmdQuit, 3},
      {3, 1, kShiftTab, cmdQuit, 1},  {3, 1, kUp, cmdQuit, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("wrap " + std::to_string(c.wrap) + " start " + std::to_string(c.start) +
                 " key " + std::to_string(c.key));
    SetWrapMode(screen, c.wrap);
    EXPECT_EQ(Run({c.key, kEsc}, c.start), c.result);
    EXPECT_EQ(screen.CurFieldNum, c.field_after);
    while (console.PendingKeys()) console.ReadKey();
  }
}

TEST_F(EditLoopTest, LinksAreFollowedOnlyToExistingSelectableFields) {
  AddColumn(4);
  Field(2).Options |= foSkip;
  struct Case {
    uint16_t start;
    KeyWord key;
    uint16_t next_link, prev_link;
    int field_after;
  };
  const Case cases[] = {
      {0, kTab, 3, kNoLink, 3},       {0, kEnter, 3, kNoLink, 3},
      {0, kTab, 2, kNoLink, 1},       {0, kTab, 4, kNoLink, 1},  // skipped / beyond the last
      {3, kShiftTab, kNoLink, 0, 0},  {3, kShiftTab, kNoLink, 2, 1},
      {3, kShiftTab, kNoLink, 9, 1},
      {0, kDown, 3, kNoLink, 1},      // only Tab and Enter follow NextLink
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + " key " + std::to_string(c.key) +
                 " links " + std::to_string(c.next_link) + "/" + std::to_string(c.prev_link));
    for (int n = 0; n < 4; ++n) Field(n).NextLink = Field(n).PrevLink = kNoLink;
    Field(c.start).NextLink = c.next_link;
    Field(c.start).PrevLink = c.prev_link;
    EXPECT_EQ(Run({c.key, kEsc}, c.start), cmdQuit);
    EXPECT_EQ(screen.CurFieldNum, c.field_after);
  }
}

// A layout in columns.  The editors enter a field with the cursor on its
// first position, so Up and Down search from the field's own column.
//    row 2:  0@1   1@20   2@40
//    row 4:  3@1          4@30
//    row 5:        5@10 (skipped)
//    row 6:        6@20
//    row 8:  7@1   8@20 (skipped)   9@50
//    row 10: 10@1 (skipped)         11@30
class RowLayoutTest : public EditLoopTest {
 protected:
  void SetUp() override {
    EditLoopTest::SetUp();
    const int layout[][3] = {{2, 1, 0},  {2, 20, 0}, {2, 40, 0}, {4, 1, 0},
                             {4, 30, 0}, {5, 10, 1}, {6, 20, 0}, {8, 1, 0},
                             {8, 20, 1}, {8, 50, 0}, {10, 1, 1}, {10, 30, 0}};
    for (const auto& f : layout)
      Add(static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), 6, f[2] ? foSkip : 0);
  }
  struct Case {
    uint16_t start;
    KeyWord key;
    int field_after;
  };
  void Check(const Case& c) {
    SCOPED_TRACE("from " + std::to_string(c.start) + " key " + std::to_string(c.key));
    EXPECT_EQ(Run({c.key, kEsc}, c.start), cmdQuit);
    EXPECT_EQ(screen.CurFieldNum, c.field_after);
  }
};

TEST_F(RowLayoutTest, UpAndDownFindTheFieldNearestTheCursorColumn) {
  const Case cases[] = {
      {0, kDown, 3},  {1, kDown, 3},  {2, kDown, 4},   // nearest field starting left of c
      {3, kDown, 6},  {4, kDown, 6},                   // row 5 has only a skipped field
      {6, kDown, 7},                                   // the skipped field is passed leftwards
      {7, kDown, 11},                                  // nothing left of c: first to the right
      {9, kDown, 11}, {11, kDown, 0},                  // bottom row wraps to the first field
      {11, kUp, 7},   {9, kUp, 6},    {6, kUp, 3},
      {4, kUp, 1},    {3, kUp, 0},    {0, kUp, 11},    // top row wraps to the last field
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(RowLayoutTest, TopAndBottomRowCommands) {
  AddCommand(cmdPrevPage, 1, kF9, 0);
  AddCommand(cmdNextPage, 1, kF10, 0);
  const Case cases[] = {
      {9, kF9, 2},  {6, kF9, 1}, {3, kF9, 0},
      {0, kF10, 11}, {2, kF10, 11}, {11, kF10, 11},
  };
  for (const Case& c : cases) Check(c);
  EXPECT_EQ(screen.LastRow, 10);

  // A top row of skipped fields only: the search goes on to the next row.
  for (int n : {0, 1, 2}) Field(n).Options |= foSkip;
  for (const Case& c : {Case{9, kF9, 4}, Case{7, kF9, 3}}) Check(c);
}

TEST_F(EditLoopTest, RequiredFieldLeftBlankIsRefusedAndShowsItsStoredValueAgain) {
  SetFieldAttr(8);
  Add(1, 10, 8, foRequired);
  Add(2, 10, 8);
  struct Case {
    KeyWord leave;
    uint8_t result;
    bool refused;
    std::string stored;
  };
  const Case cases[] = {
      {kTab, cmdQuit, true, "abc"},       {kPgDn, cmdQuit, true, "abc"},
      {kCtrlEnter, cmdQuit, true, "abc"}, {kEsc, cmdQuit, false, "abc"},
      {kAltB, cmdUser1, false, ""},       // a user exit commits without any check
  };
  AddCommand(cmdUser1, 1, kAltB, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE("leaving with " + std::to_string(c.leave));
    vars[0].Assign("abc");
    g_visits.clear();
    g_errors.clear();
    EXPECT_EQ(Run({kCtrlY, c.leave, kEsc}), c.result);
    EXPECT_EQ(vars[0].View(), c.stored);
    if (c.refused) {
      EXPECT_EQ(g_errors, (std::vector{kRequiredError}));
      EXPECT_EQ(Visited(), (std::vector<int>{0, 0}));  // edited again, from "abc"
      EXPECT_EQ(console.RowText(1).substr(9, 8), "abc     ");
      ExpectAttrs(1, 10, "########", {{'#', 8}});
    } else {
      EXPECT_TRUE(g_errors.empty());
      EXPECT_EQ(Visited(), std::vector<int>{0});
    }
    while (console.PendingKeys()) console.ReadKey();
  }
}

TEST_F(EditLoopTest, RefusedFieldBeepsWithoutErrorHookAndIsLeftOnceFilled) {
  screen.ErrorHook = nullptr;
  screen.PostEditHook = &CountPostEdit;
  Add(1, 10, 8, foRequired);
  Add(2, 10, 8);
  EXPECT_EQ(Run({kTab, "x", kTab, kEsc}), cmdQuit);
  EXPECT_EQ(console.Tones(), (std::vector<bfentry::con::Tone>{{700, 100}}));
  EXPECT_EQ(Visited(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(vars[0].View(), "x");
  EXPECT_EQ(g_post_edits, 2);  // not after the refused edit; after Esc, yes
}

TEST_F(EditLoopTest, WholeScreenCheckHoldsBackEndingCommandsAtTheFirstBlankRequiredField) {
  AddCommand(cmdUser1, 1, kAltB, 0);
  Add(3, 12, 5, foRequired, 0, "(XXX)");  // first edit position is the picture's second
  Add(4, 12, 5);
  Add(5, 12, 5, foRequired);
  struct Case {
    KeyWord key;
    bool held_back;
    uint8_t result;
  };
  const Case cases[] = {
      {kPgDn, true, cmdQuit},   {kPgUp, true, cmdQuit},   {kCtrlEnter, true, cmdQuit},
      {kAltB, false, cmdUser1}, {kEsc, false, cmdQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    for (const char* first : {"", "(abc)"}) {  // with field 0 filled, field 2 is named
      vars[0].Assign(first);
      vars[1].Assign("");
      g_visits.clear();
      g_errors.clear();
      EXPECT_EQ(Run({"q", c.key, kEsc}, 1), c.result);
      EXPECT_EQ(vars[1].View(), c.key == kEsc ? "" : "q");
      if (c.held_back) {
        int blank = *first ? 2 : 0;
        ASSERT_EQ(g_visits.size(), 2u);
        EXPECT_EQ(g_visits[1].field, blank);
        EXPECT_EQ(g_visits[1].cursor_col, blank == 0 ? 13 : 12);
        EXPECT_EQ(g_visits[1].cursor_row, blank == 0 ? 3 : 5);
        EXPECT_EQ(g_errors, (std::vector{kRequiredError}));
      } else {
        EXPECT_EQ(Visited(), std::vector<int>{1});
        EXPECT_TRUE(g_errors.empty());
        EXPECT_EQ(screen.CurFieldNum, 1);
      }
      while (console.PendingKeys()) console.ReadKey();
    }
  }
}

TEST_F(EditLoopTest, ReadOnlyScreenStoresNothingRefusesNothingButChecksOnLeaving) {
  Add(1, 10, 8, foRequired);
  Add(2, 10, 8);
  EXPECT_EQ(Run({kTab, "z", kTab, kPgDn, kEsc}, 0, true), cmdQuit);
  EXPECT_TRUE(screen.ReadOnly);
  EXPECT_EQ(Visited(), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(g_errors, (std::vector{kRequiredError}));
  EXPECT_EQ(vars[1].View(), "");
}

TEST_F(EditLoopTest, OnlyModifiedTextIsStoredTrimmedWhenThePictureIsAllEditPositions) {
  struct Case {
    std::string picture;
    uint16_t clear;
    std::string before;
    Script keys;
    std::string stored;
  };
  const Case cases[] = {
      {"XXXXXX", 0, " ab", {kTab}, " ab"},          // unchanged: not even trimmed
      {"XXXXXX", 0, " ab", {"x", kCtrlR, kTab}, " ab"},  // changed and restored
      {"XXXXXX", 0, "", {" hi", kTab}, "hi"},
      {"XXXXXX", foTrim, "", {" hi", kTab}, " hi   "},
      {"XX-XX", 0, "", {" a", kTab}, " a-  "},     // a literal: no trimming
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " '" + c.before + "'");
    DisposeEntryScreen(screen);
    Add(1, 10, static_cast<uint8_t>(c.picture.size()), 0, c.clear, c.picture);
    Add(2, 10, 6);
    vars[0].Assign(c.before);
    Script keys = c.keys;
    keys.push_back(kEsc);
    EXPECT_EQ(Run(keys), cmdQuit);
    EXPECT_EQ(vars[0].View(), c.stored);
  }
}

TEST_F(EditLoopTest, QuitDiscardsTheCurrentEditAndKeepsEarlierOnes) {
  SetFieldAttr(8);
  SetSelFieldAttr(0x8F);
  screen.PostEditHook = &CountPostEdit;
  Add(1, 10, 8, foRequired);
  Add(2, 10, 8, foRequired);
  vars[1].Assign("old");
  EXPECT_EQ(Run({"ab", kTab, kCtrlY, "cd", kEsc}), cmdQuit);
  EXPECT_EQ(vars[0].View(), "ab");
  EXPECT_EQ(vars[1].View(), "old");
  EXPECT_TRUE(g_errors.empty());
  EXPECT_EQ(g_post_edits, 2);
  EXPECT_EQ(console.RowText(1).substr(9, 8), "ab      ");
  EXPECT_EQ(console.RowText(2).substr(9, 8), "old     ");
  ExpectAttrs(1, 10, "########", {{'#', 8}});
  ExpectAttrs(2, 10, "########", {{'#', 8}});
}

TEST_F(EditLoopTest, NumericOptionSelectsTheNumericEditor) {
  Add(1, 10, 2, foNumeric, foTrim);
  Add(2, 10, 2, 0, foTrim);
  EXPECT_EQ(Run({"4", kTab, "4", kTab, kEsc}), cmdQuit);
  EXPECT_EQ(vars[0].View(), " 4");  // entered at the right
  EXPECT_EQ(vars[1].View(), "4 ");
}

TEST_F(EditLoopTest, EditorStartModeFollowsTheCommandThatArrived) {
  Add(1, 10, 5, 0, foTrim);
  Add(2, 10, 5);
  struct Case {
    KeyWord arrive;
    std::string stored;
  };
  const Case cases[] = {
      {kLeft, "ab cZ"},      // on the last position
      {kShiftTab, "Zab c"},  // at the start of the last run
      {kCtrlLeft, "ab Zc"},  // on the last word
      {kUp, "Zab c"},        // anything else: at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("arriving with " + std::to_string(c.arrive));
    vars[0].Assign("ab cd");
    EXPECT_EQ(Run({c.arrive, "Z", kPgDn}, 1), cmdNextRecord);
    EXPECT_EQ(vars[0].View(), c.stored);
    while (console.PendingKeys()) console.ReadKey();
  }
}

TEST_F(EditLoopTest, OneFieldScreenLeavesOnlyByEnterAndExitCodes) {
  struct Case {
    Script keys;
    uint8_t result;
  };
  const Case cases[] = {
      {{kEnter}, cmdNextRecord}, {{kPgUp}, cmdPrevRecord}, {{kPgDn}, cmdNextRecord},
      {{kUp, kDown, kLeft, kShiftTab, kTab, kEsc}, cmdQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys " + std::to_string(c.keys.size()));
    DisposeEntryScreen(screen);
    SetWrapMode(screen, 1);
    screen.PreEditHook = &RecordVisit;
    g_visits.clear();
    Add(1, 10, 8);
    EXPECT_EQ(Run(c.keys), c.result);
    EXPECT_EQ(Visited(), std::vector<int>{0});
    EXPECT_EQ(screen.WrapMode, 2);
    EXPECT_EQ(Field(0).Options2 & 0x0007, 0x0007);
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

TEST_F(EditLoopTest, OneRequiredFieldIsCheckedBeforeEnterEndsTheRun) {
  Add(1, 10, 8, foRequired);
  EXPECT_EQ(Run({kEnter, "x", kEnter}), cmdNextRecord);
  EXPECT_EQ(g_errors, (std::vector{kRequiredError}));
  EXPECT_EQ(vars[0].View(), "x");
}

// With the line-editor table Enter moves on and, where no field follows,
// ends the run as done, whatever the wrap mode, after the required checks.
TEST_F(EditLoopTest, LineEditorEnterMovesOnAndIsDoneOnTheLastField) {
  for (uint8_t wrap : {0, 1, 2}) {
    SCOPED_TRACE("wrap mode " + std::to_string(wrap));
    DisposeEntryScreen(screen);
    ResetEngineState();
    UseKeyTable(KeyTable::kLineEditor);
    SetWrapMode(screen, wrap);
    screen.PreEditHook = &RecordVisit;
    screen.ErrorHook = &RecordError;
    g_visits.clear();
    g_errors.clear();
    vars = {};
    for (uint16_t row = 1; row <= 3; ++row)
      Add(row, 10, 8, row == 2 ? foRequired : 0, 0, "XXXXXXXX");
    EXPECT_EQ(Run({"a", kEnter, kEnter, "b", kEnter, kEnter}), cmdDone);
    EXPECT_EQ(Visited(), (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(g_errors, (std::vector{kRequiredError}));
    EXPECT_EQ(vars[1].View(), "b");
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
  // A lone field: Enter is done at once.
  DisposeEntryScreen(screen);
  SetWrapMode(screen, 1);
  vars = {};
  Add(1, 10, 8, 0, 0, "XXXXXXXX");
  EXPECT_EQ(Run({"x", kEnter}), cmdDone);
  EXPECT_EQ(vars[0].View(), "x");
}

EntryField* g_redirect_to = nullptr;
void RedirectOnce(EntryScreen& s) {
  RecordVisit(s);
  if (g_redirect_to) s.CurField = g_redirect_to, g_redirect_to = nullptr;
}

TEST_F(EditLoopTest, PreEditHookMayChooseAnotherField) {
  AddColumn(4);
  Field(2).Options |= foSkip;
  screen.PreEditHook = &RedirectOnce;
  for (int target : {3, 2}) {  // a skipped target passes on to the next selectable
    SCOPED_TRACE(target);
    g_visits.clear();
    g_redirect_to = &Field(target);
    EXPECT_EQ(Run({kEsc}), cmdQuit);
    EXPECT_EQ(Visited(), (std::vector<int>{0, 3}));
    EXPECT_EQ(screen.CurFieldNum, 3);
    EXPECT_TRUE(g_errors.empty());
  }
}

}  // namespace
