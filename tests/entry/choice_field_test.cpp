// SPDX-License-Identifier: MIT
// Choice fields on the memory console: what typing, stepping and the keys
// of the open list leave in the caller's variable, where the list opens,
// and that the screen under it comes back cell for cell.
#include "entry/choice_field.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "entry/alerts.h"
#include "entry/choice_list.h"
#include "entry/edit_loop.h"
#include "entry/key_tables.h"
#include "entry/keys.h"
#include "support/memory_fixture.h"

namespace {

using namespace bfentry::entry;
using bfentry::con::KeyWord;

const std::map<std::string, KeyWord>& NamedKeys() {
  static const std::map<std::string, KeyWord> keys = {
      {"Left", 0x4B00},   {"Right", 0x4D00}, {"Up", 0x4800},    {"Down", 0x5000},
      {"Home", 0x4700},   {"End", 0x4F00},   {"PgUp", 0x4900},  {"PgDn", 0x5100},
      {"BS", 0x0E08},     {"Esc", 0x011B},   {"Enter", 0x1C0D}, {"Tab", 0x0F09},
      {"CtrlU", 0x1615},  {"F2", 0x3C00},    {"AltDown", 0xA000}, {"Done", 0x1C0A},
      {"Space", 0x3920},
  };
  return keys;
}

// "ab{Right}{F2}": characters typed and named keys in braces.
std::vector<KeyWord> Keys(std::string_view script) {
  std::vector<KeyWord> out;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      const size_t end = script.find('}', i);
      out.push_back(NamedKeys().at(std::string(script.substr(i + 1, end - i - 1))));
      i = end;
    } else {
      out.push_back(bfentry::con::CharKey(static_cast<uint8_t>(script[i])));
    }
  }
  return out;
}

const std::vector<std::string> kProtocols = {"tcp", "udp", "icmp"};

class ChoiceFieldTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    InitEntryScreen(screen);
    screen.BeepOnError = true;
    // Row 25 is the last row, for the list that has to open above.
    for (int row = 1; row <= 25; ++row)
      console.WriteText(row, 1, std::string(80, static_cast<char>('a' + row % 26)), 0x07);
  }
  void TearDown() override {
    DisposeEntryScreen(screen);
    MemoryConsoleTest::TearDown();
  }

  // One choice field at (row, 10) over `var`, run over `script` and done.
  uint8_t Run(const std::vector<std::string>& choices, bool multi, const char* start,
              std::string_view script, int row = 2, uint8_t width = 0) {
    var.Assign(start);
    screen.BeepOnError = true;
    AddChoiceField(screen, "Pick", static_cast<uint16_t>(row), 1, static_cast<uint16_t>(row), 10,
                   width, 0, choices, multi, var.Var());
    for (KeyWord k : Keys(script)) console.PushKey(k);
    console.PushKey(0x1C0A);  // Ctrl-Enter: done
    return EditScreen(screen, 0, false);
  }

  size_t Beeps() const { return console.Tones().size(); }

  EntryScreen screen;
  ShortString<255> var;
};

struct Case {
  const char* what;
  std::vector<std::string> choices;
  const char* start;
  const char* keys;
  const char* value;
  size_t beeps = 0;
  KeyTable table = KeyTable::kLineEditor;
};

TEST_F(ChoiceFieldTest, TypingAndSteppingLeaveOnlyChoices) {
  const std::vector<std::string> fruit = {"apple", "apricot", "banana"};
  const std::vector<std::string> towns = {"New York", "Newark", "Boston"};
  const Case cases[] = {
      {"a letter picks the first choice it starts", kProtocols, "", "u", "udp"},
      {"letters match without case", kProtocols, "", "I", "icmp"},
      // Code page 437: \x82 is é, \x90 its capital É.
      {"and without case on the console's page", {"Zone", "\x90tage"}, "", "\x82", "\x90tage"},
      {"everything typed since entering counts", fruit, "", "apr", "apricot"},
      {"a letter that continues no choice is refused", fruit, "", "ab", "apple", 1},
      {"a letter that starts no choice is refused", kProtocols, "tcp", "z", "tcp", 1},
      {"Backspace takes back a typed letter", fruit, "", "apr{BS}", "apple"},
      {"Backspace with nothing typed is refused", fruit, "banana", "{BS}", "banana", 1},
      {"Space steps to the next choice", kProtocols, "tcp", " ", "udp"},
      {"Space from no choice takes the first", kProtocols, "", " ", "tcp"},
      {"Space past the last goes round", kProtocols, "icmp", " ", "tcp"},
      {"Right and Left step", kProtocols, "tcp", "{Right}{Right}{Left}", "udp"},
      {"Left from the first goes round", kProtocols, "tcp", "{Left}", "icmp"},
      {"Left from no choice takes the last", kProtocols, "", "{Left}", "icmp"},
      {"Home and End", kProtocols, "udp", "{End}{Home}", "tcp"},
      {"a step starts the typing again", kProtocols, "", "t{Right}i", "icmp"},
      {"Space continues a typed choice with a blank", towns, "", "New ", "New York"},
      {"and without one steps", towns, "", "Newa ", "Boston"},
      {"the deleting keys clear the choice", kProtocols, "udp", "{CtrlU}", ""},
      {"a value not in the list is none", kProtocols, "ftp", "", ""},
      {"WordStar keys: + and - step", kProtocols, "tcp", "++-", "udp", 0, KeyTable::kEngine},
      {"WordStar keys: Space steps", kProtocols, "tcp", " ", "udp", 0, KeyTable::kEngine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisposeEntryScreen(screen);
    console.ClearRecords();
    UseKeyTable(c.table);
    EXPECT_EQ(Run(c.choices, false, c.start, c.keys), cmdDone);
    EXPECT_EQ(var.View(), c.value);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(ChoiceFieldTest, EscKeepsTheValueTheFieldHad) {
  UseKeyTable(KeyTable::kLineEditor);
  var.Assign("udp");
  AddChoiceField(screen, "Pick", 2, 1, 2, 10, 0, 0, kProtocols, false, var.Var());
  console.PushKeys({0x4D00, 0x011B});  // Right, Esc
  EXPECT_EQ(EditScreen(screen, 0, false), cmdQuit);
  EXPECT_EQ(var.View(), "udp");
}

TEST_F(ChoiceFieldTest, ReadOnlyFieldsDoNotChange) {
  UseKeyTable(KeyTable::kLineEditor);
  var.Assign("udp");
  AddChoiceField(screen, "Pick", 2, 1, 2, 10, 0, 0, kProtocols, false, var.Var());
  for (KeyWord k : Keys("t{Right}{F2}{Down}{Enter}{Done}")) console.PushKey(k);
  EXPECT_EQ(EditScreen(screen, 0, true), cmdDone);
  EXPECT_EQ(var.View(), "udp");
}

// The screen as it stood at each key read.
struct Snapshot {
  std::vector<std::string> rows;  // rows[0] is row 1
  std::vector<bfentry::con::Cell> cells;
  int x, y;
};
std::vector<Snapshot> g_snapshots;
bfentry::con::MemoryConsole* g_console = nullptr;
KeyWord SnapshotThenRead() {
  Snapshot s;
  for (int r = 1; r <= 25; ++r) {
    s.rows.push_back(g_console->RowText(r));
    for (int c = 1; c <= 80; ++c) s.cells.push_back(g_console->CellAt(r, c));
  }
  s.x = g_console->WhereX();
  s.y = g_console->WhereY();
  g_snapshots.push_back(s);
  return g_console->ReadKey();
}

class ChoiceListTest : public ChoiceFieldTest {
 protected:
  void SetUp() override {
    ChoiceFieldTest::SetUp();
    UseKeyTable(KeyTable::kLineEditor);
    g_console = &console;
    g_snapshots.clear();
    engine.GetKeyHook = &SnapshotThenRead;
  }
};

TEST_F(ChoiceListTest, F2OpensTheListBelowAndEnterPicks) {
  EXPECT_EQ(Run(kProtocols, false, "tcp", "{F2}{Down}{Down}{Enter}"), cmdDone);
  EXPECT_EQ(var.View(), "icmp");
  // At the first key the list reads: the choices under the field's text
  // (column 10) with a blank column before them, the highlight on the
  // field's choice.
  ASSERT_EQ(g_snapshots.size(), 5u);
  const Snapshot& open = g_snapshots[1];
  EXPECT_EQ(open.rows[2].substr(8, 6), " tcp  ");
  EXPECT_EQ(open.rows[3].substr(8, 6), " udp  ");
  EXPECT_EQ(open.rows[4].substr(8, 6), " icmp ");
  EXPECT_EQ(open.rows[5].substr(8, 6), std::string(6, 'g'));
  EXPECT_EQ(open.cells[2 * 80 + 9].attr, screen.FirstField->SelFieldAttr);
  EXPECT_EQ(open.cells[3 * 80 + 9].attr, screen.FirstField->FieldAttr);
  EXPECT_EQ(open.y, 3);
  // Done is read by the field: the form is back under the list.
  const Snapshot& closed = g_snapshots.back();
  EXPECT_EQ(closed.rows[2], std::string(80, 'd'));
  EXPECT_EQ(closed.rows[4].substr(8, 6), std::string(6, 'f'));
}

TEST_F(ChoiceListTest, EscClosesWithNothingChangedAndEveryCellBack) {
  EXPECT_EQ(Run(kProtocols, false, "udp", "{F2}{Down}{Esc}"), cmdDone);
  EXPECT_EQ(var.View(), "udp");
  ASSERT_EQ(g_snapshots.size(), 4u);
  // The field as the F2 found it, and as the key after Esc finds it.
  EXPECT_EQ(g_snapshots[3].cells, g_snapshots[0].cells);
  EXPECT_EQ(g_snapshots[3].x, g_snapshots[0].x);
  EXPECT_EQ(g_snapshots[3].y, g_snapshots[0].y);
}

std::vector<std::pair<int, std::string>> g_errors;

// A character the console's page refuses, typed in the open list, is
// reported with the page's reason through the hook, as in the field itself;
// the list stays open and goes on.
TEST_F(ChoiceListTest, ACharacterThePageRefusesIsReportedInTheList) {
  console.SetPage(bfentry::con::CodePage::Growing());
  g_errors.clear();
  screen.ErrorHook = [](EntryScreen&, uint8_t number, const PStr& message) {
    g_errors.emplace_back(number, std::string(message.View()));
  };
  var.Assign("tcp");
  AddChoiceField(screen, "Pick", 2, 1, 2, 10, 0, 0, kProtocols, false, var.Var());
  for (KeyWord k : Keys("{F2}")) console.PushKey(k);
  console.TypeUtf8("\U0001F600");
  for (KeyWord k : Keys("{Down}{Enter}{Done}")) console.PushKey(k);
  EXPECT_EQ(EditScreen(screen, 0, false), cmdDone);
  EXPECT_EQ(var.View(), "udp");
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_EQ(g_errors[0].first, kErrIllegalChar);
  EXPECT_EQ(g_errors[0].second, "U+1F600 takes two columns; this field holds one character a column");
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(ChoiceListTest, OnTheBottomRowTheListOpensAbove) {
  EXPECT_EQ(Run(kProtocols, false, "", "{AltDown}{Up}{Enter}", 25), cmdDone);
  EXPECT_EQ(var.View(), "tcp");
  const Snapshot& open = g_snapshots[1];
  EXPECT_EQ(open.rows[21].substr(8, 6), " tcp  ");
  EXPECT_EQ(open.rows[22].substr(8, 6), " udp  ");
  EXPECT_EQ(open.rows[23].substr(8, 6), " icmp ");
  EXPECT_EQ(open.rows[20].substr(8, 6), std::string(6, 'v'));
}

TEST_F(ChoiceListTest, Places) {
  struct Place {
    int row, count;
    int first_row, rows;
    bool above;
  };
  const Place places[] = {
      {2, 3, 3, 3, false},     // room below
      {22, 3, 23, 3, false},   // just room below
      {23, 3, 20, 3, true},    // not quite: above
      {25, 30, 1, 24, true},   // the rows above, scrolled
      {12, 30, 13, 13, false}, // more room below than above
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.row);
    DisposeEntryScreen(screen);
    std::vector<std::string> many;
    for (int i = 0; i < p.count; ++i) many.push_back("c" + std::to_string(i));
    var.Assign("");
    AddChoiceField(screen, "", static_cast<uint16_t>(p.row), 1, static_cast<uint16_t>(p.row), 78,
                   0, 0, many, false, var.Var());
    const ChoiceListPlace got = PlaceChoiceList(screen, *screen.LastField);
    EXPECT_EQ(got.first_row, p.first_row);
    EXPECT_EQ(got.rows, p.rows);
    EXPECT_EQ(got.above, p.above);
    // Pushed in from the right edge.
    EXPECT_EQ(got.col + got.width - 1, 80);
  }
}

TEST_F(ChoiceListTest, KeysInTheList) {
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) many.push_back("item" + std::to_string(i));
  struct ListCase {
    const char* what;
    std::vector<std::string> choices;
    const char* start;
    const char* keys;
    const char* value;
  };
  const ListCase cases[] = {
      {"typing jumps", kProtocols, "tcp", "{F2}ic{Enter}", "icmp"},
      {"a letter that continues nothing starts again", kProtocols, "", "{F2}tu{Enter}", "udp"},
      {"Space picks", kProtocols, "", "{F2}{Down} ", "udp"},
      {"Up stops at the top", kProtocols, "udp", "{F2}{Up}{Up}{Up}{Enter}", "tcp"},
      {"PgDn moves a list's height less one", many, "", "{F2}{PgDn}{Enter}", "item22"},
      {"End and Home", many, "", "{F2}{End}{Enter}", "item39"},
      {"PgUp from the end", many, "", "{F2}{End}{PgUp}{Enter}", "item17"},
      {"the list starts on the field's choice", many, "item30", "{F2}{Down}{Enter}", "item31"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    DisposeEntryScreen(screen);
    EXPECT_EQ(Run(c.choices, false, c.start, c.keys), cmdDone);
    EXPECT_EQ(var.View(), c.value);
  }
}

TEST_F(ChoiceListTest, MultiTicksInTheList) {
  const Case cases[] = {
      {"Space ticks, Enter keeps the ticks", kProtocols, "", "{F2} {Down}{Down} {Enter}",
       "tcp, icmp"},
      {"Space unticks", kProtocols, "tcp, udp", "{F2} {Enter}", "udp"},
      {"Esc keeps what was ticked before", kProtocols, "udp", "{F2} {Down} {Esc}", "udp"},
      {"ticks come out in list order", kProtocols, "", "{F2}{End} {Home} {Enter}", "tcp, icmp"},
      {"Space opens the closed field's list", kProtocols, "", "  {Enter}", "tcp"},
      {"typing opens it on the choice", kProtocols, "", "i {Enter}", "icmp"},
      {"the deleting keys untick all", kProtocols, "tcp, udp", "{CtrlU}", ""},
      {"a value out of list order is stored in order", kProtocols, "udp, tcp", "", "tcp, udp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisposeEntryScreen(screen);
    EXPECT_EQ(Run(c.choices, true, c.start, c.keys), cmdDone);
    EXPECT_EQ(var.View(), c.value);
  }
}

TEST_F(ChoiceListTest, MultiValueWiderThanTheFieldScrolls) {
  EXPECT_EQ(Run(kProtocols, true, "tcp, udp, icmp", "{Right}{Right}{End}{Home}{Right}", 2, 6),
            cmdDone);
  // Shown at each key: from the start, one and two characters in, the end
  // in view, the start again, one in.
  const char* shown[] = {"tcp, u", "cp, ud", "p, udp", ", icmp", "tcp, u", "cp, ud"};
  ASSERT_EQ(g_snapshots.size(), std::size(shown));
  for (size_t i = 0; i < std::size(shown); ++i)
    EXPECT_EQ(g_snapshots[i].rows[1].substr(9, 6), shown[i]) << i;
  EXPECT_EQ(var.View(), "tcp, udp, icmp");
}


TEST(ChoiceListFaultTest, RefusesListsThatCouldHoldAValueTwoWays) {
  struct Fault {
    std::vector<std::string> choices;
    bool multi;
    const char* why;
  };
  const Fault faults[] = {
      {{}, false, "the list has no choices"},
      {{"a", "  "}, false, "choice 2 is blank"},
      {{" a"}, false, "choice 1 starts or ends with a blank"},
      {{"a", "b", "a"}, false, "choice 3 is choice 1 again"},
      {{"Smith, John"}, true, "choice 1 holds \", \", which stands between the choices ticked"},
      {{std::string(255, 'x')}, false,
       "choice 1 is 255 characters long; at most 254 are allowed"},
      {{std::string(200, 'x'), std::string(53, 'y')}, true,
       "every choice ticked would be 255 characters long; at most 254 are allowed"},
      {{"Smith, John", "a,b"}, false, ""},
      {{std::string(200, 'x'), std::string(52, 'y')}, true, ""},
  };
  for (const Fault& f : faults) EXPECT_EQ(ChoiceListFault(f.choices, f.multi), f.why);
}

TEST(ChoicesInTest, ReadsValuesBackToTheirChoices) {
  const ChoiceList single{{"tcp", "udp", "passive"}, false};
  const ChoiceList multi{{"tcp", "udp", "icmp"}, true};
  using V = std::vector<int>;
  EXPECT_EQ(ChoicesIn(single, "udp"), V{1});
  EXPECT_EQ(ChoicesIn(single, "  "), V{});
  EXPECT_EQ(ChoicesIn(single, "UDP"), std::nullopt);
  EXPECT_EQ(ChoicesIn(single, "UDP", true), V{1});
  EXPECT_EQ(ChoicesIn(single, "tcp, udp"), std::nullopt);
  EXPECT_EQ(ChoicesIn(multi, "icmp, tcp, icmp"), (V{0, 2}));
  EXPECT_EQ(ChoicesIn(multi, "tcp,udp"), std::nullopt);
  EXPECT_EQ(ChoiceText(multi, {0, 2}), "tcp, icmp");
  EXPECT_EQ(LongestChoiceValue(multi), 14);
  EXPECT_EQ(LongestChoiceValue(single), 7);
}

void ThrowingHandler(uint8_t number, const PStr&) { throw number; }

TEST_F(ChoiceFieldTest, AddingRefusesWhatTheFieldCouldNotHold) {
  engine.FatalErrorHandler = &ThrowingHandler;
  ShortString<3> small;
  EXPECT_EQ([&] {
    try {
      AddChoiceField(screen, "", 2, 1, 2, 10, 0, 0, {}, false, var.Var());
    } catch (uint8_t n) { return n; }
    return uint8_t{0};
  }(), kErrBadChoices);
  EXPECT_EQ([&] {
    try {
      AddChoiceField(screen, "", 2, 1, 2, 10, 0, 0, kProtocols, false, small.Var());
    } catch (uint8_t n) { return n; }
    return uint8_t{0};
  }(), kErrOutOfRange);
  EXPECT_EQ(screen.FieldCount, 0);
}

}  // namespace
