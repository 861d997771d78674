// SPDX-License-Identifier: MIT
// The physical frame the memory console composes, as a terminal of the size
// set would show it: the status line, the row folded on 24 rows, the size
// notice, the keys dropped while it shows and its way out.
#include "console/grid_frame.h"
#include "console/memory_console.h"
#include "console/screen_layout.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using bfentry::con::GridFrame;

TEST(StatusLine, ShowsBelowTheScreenOnlyWhereTheTerminalIsTaller) {
  const struct {
    int rows, cols;
    bool has;
  } cases[] = {{30, 80, true}, {26, 100, true}, {25, 80, false}, {24, 80, false}, {30, 79, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    bfentry::con::MemoryConsole m;
    m.SetTerminalSize(c.rows, c.cols);
    m.SetStatusLine("Application 1 of 20");
    EXPECT_EQ(m.HasStatusLine(), c.has);
    EXPECT_EQ(m.StatusLineText(), c.has ? "Application 1 of 20" : "");
    const bfentry::con::PhysicalFrame& f = GridFrame::Compose(m);
    ASSERT_EQ(f.rows, c.rows);
    ASSERT_EQ(f.cols, c.cols);
    if (c.has) {
      EXPECT_EQ(f.RowText(26).substr(0, 80), bfentry::con::PadRight("Application 1 of 20", 80));
      EXPECT_EQ(f.RowAttrs(26).substr(0, 80), std::string(80, '\x70'));
      EXPECT_EQ(f.RowText(26).substr(80), std::string(c.cols - 80, ' '));
    }
  }
}

// A line from a source is made only where the status row shows, and again
// only after it was said to have changed; a terminal that grows a status row
// shows the line as it is then.
int g_made = 0;
std::string g_state = "Insert";
std::string MakeLine() {
  ++g_made;
  return "Application 1 of 20 " + g_state;
}

TEST(StatusLine, LineFromASourceIsMadeOnlyWhereItShowsAndWhenItChanged) {
  g_made = 0;
  bfentry::con::MemoryConsole m;
  m.SetStatusSource(&MakeLine);
  g_state = "Overtype";
  m.StatusChanged();
  GridFrame::Compose(m);
  EXPECT_EQ(m.StatusLineText(), "");
  EXPECT_EQ(g_made, 0) << "no status row at 80x25";

  m.SetTerminalSize(30, 80);
  EXPECT_EQ(GridFrame::Compose(m).RowText(26).substr(0, 28), "Application 1 of 20 Overtype");
  GridFrame::Compose(m);
  m.SetStatusSource(&MakeLine);
  EXPECT_EQ(m.StatusLineText(), "Application 1 of 20 Overtype");
  EXPECT_EQ(g_made, 1) << "made once while nothing changed";

  g_state = "Insert";
  m.StatusChanged();
  EXPECT_EQ(m.StatusLineText(), "Application 1 of 20 Insert");
  EXPECT_EQ(g_made, 2);
  m.SetStatusLine("Keys");
  m.StatusChanged();
  EXPECT_EQ(m.StatusLineText(), "Keys") << "a fixed line replaces the source";
  m.SetStatusSource(&MakeLine);
  EXPECT_EQ(m.StatusLineText(), "Application 1 of 20 Insert");
}

TEST(StatusLine, RefusalShowsInPlaceOfTheLineUntilTheNextKeyIsRead) {
  bfentry::con::MemoryConsole m;
  m.SetTerminalSize(30, 80);
  m.SetStatusLine("Insert");
  m.Type("ab");
  m.ShowRefusal("Not a character this form can store");
  EXPECT_EQ(m.StatusLineText(), "Not a character this form can store");
  EXPECT_TRUE(m.KeyPressed());
  EXPECT_EQ(m.StatusLineText(), "Not a character this form can store") << "only reading ends it";
  m.ReadKey();
  EXPECT_EQ(m.StatusLineText(), "Insert");
  EXPECT_EQ(GridFrame::Compose(m).RowText(26).substr(0, 6), "Insert");
}

// A screen whose rows `empty` show nothing; every other row holds its
// number in a colour.
void FillRowsExcept(bfentry::con::MemoryConsole& m, std::initializer_list<int> empty) {
  for (int r = 1; r <= 25; ++r) {
    bool blank = false;
    for (int e : empty) blank = blank || e == r;
    if (!blank) m.WriteText(r, 1, "row " + std::to_string(r), 0x1E);
  }
}

// The grid row each terminal row shows ("row N" as written), 0 for none.
std::vector<int> RowsShown(const bfentry::con::PhysicalFrame& f) {
  std::vector<int> shown;
  for (int r = 1; r <= f.rows; ++r) {
    std::string t = f.RowText(r);
    shown.push_back(t.rfind("row ", 0) == 0 ? std::stoi(t.substr(4)) : 0);
  }
  return shown;
}

std::vector<int> Seq(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> Cat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(RowFolding, LeavesOutTheLowestEmptyRowAndMovesTheRowsBelowUp) {
  bfentry::con::MemoryConsole m;
  m.SetTerminalSize(24, 80);
  FillRowsExcept(m, {20, 21});
  m.GotoXY(5, 3);
  const bfentry::con::PhysicalFrame& f = GridFrame::Compose(m);
  EXPECT_FALSE(f.notice);
  EXPECT_EQ(GridFrame::Layout(m).FoldedRow(), 21);
  EXPECT_EQ(RowsShown(f), Cat(Cat(Seq(1, 19), {0}), Seq(22, 25)));
  EXPECT_EQ(f.RowAttrs(24).substr(0, 6), std::string(6, '\x1e')) << "cells keep their colours";
  EXPECT_EQ(f.cursor_row, 3);
  EXPECT_EQ(f.cursor_col, 5);
}

TEST(RowFolding, CursorCrossingTheFoldedRowMovesTheFoldAndThenKeepsIt) {
  bfentry::con::MemoryConsole m;
  m.SetTerminalSize(24, 80);
  FillRowsExcept(m, {20, 21});
  const struct {
    int cursor_row;
    int folded;
    int shown_at;  // terminal row of the cursor
  } steps[] = {
      {19, 21, 19},
      {21, 20, 20},  // on the folded row: the other empty row goes instead
      {22, 20, 21},
      {20, 21, 20},
      {23, 21, 22},  // the fold stays where the cursor left it
  };
  for (const auto& s : steps) {
    SCOPED_TRACE("cursor on row " + std::to_string(s.cursor_row));
    m.GotoXY(7, s.cursor_row);
    const bfentry::con::PhysicalFrame& f = GridFrame::Compose(m);
    EXPECT_EQ(GridFrame::Layout(m).FoldedRow(), s.folded);
    EXPECT_EQ(f.cursor_row, s.shown_at);
    EXPECT_EQ(f.cursor_col, 7);
  }
}

TEST(RowFolding, WriteIntoTheFoldedRowFoldsAnotherOrShowsTheNotice) {
  bfentry::con::MemoryConsole m;
  m.SetTerminalSize(24, 80);
  FillRowsExcept(m, {12, 21});
  m.GotoXY(1, 1);
  EXPECT_EQ(GridFrame::Layout(m).FoldedRow(), 0);
  GridFrame::Compose(m);
  EXPECT_EQ(GridFrame::Layout(m).FoldedRow(), 21);
  m.WriteText(21, 1, "row 21", 0x07);  // in the default colours, but not blank
  EXPECT_EQ(RowsShown(GridFrame::Compose(m)), Cat(Seq(1, 11), Seq(13, 25)));
  EXPECT_EQ(GridFrame::Layout(m).FoldedRow(), 12);

  // A blank in another colour shows: it is no empty row.
  m.WriteText(12, 80, " ", 0x10);
  const bfentry::con::PhysicalFrame& f = GridFrame::Compose(m);
  EXPECT_TRUE(f.notice);
  EXPECT_EQ(f.cursor_row, 0);
  EXPECT_EQ(f.RowText(1).substr(0, 25), "This form needs a termina");

  m.WriteText(12, 80, " ", 0x07);
  EXPECT_FALSE(GridFrame::Compose(m).notice);
  EXPECT_EQ(GridFrame::Layout(m).FoldedRow(), 12);
}

TEST(SizeNotice, ShowsWhereTheFormCannotFit) {
  const struct {
    int rows, cols;
    bool notice;
  } cases[] = {{23, 80, true}, {24, 79, true}, {25, 79, true}, {1, 1, true}, {0, 0, true},
               {24, 80, false}, {25, 80, false}, {60, 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    bfentry::con::MemoryConsole m;  // a blank screen: every row could fold
    m.SetTerminalSize(c.rows, c.cols);
    const bfentry::con::PhysicalFrame& f = GridFrame::Compose(m);
    EXPECT_EQ(f.notice, c.notice);
    if (c.notice && c.rows > 0 && c.cols > 0) {
      EXPECT_EQ(f.At(1, 1).ch, 'T');  // wrapped to what fits, from the top
    }
  }
}

TEST(SizeNotice, KeysThatComeWhileItShowsAreDroppedWithTheBellAndTheFormComesBack) {
  bfentry::con::MemoryConsole m;
  FillRowsExcept(m, {});
  m.GotoXY(4, 10);
  const bfentry::con::PhysicalFrame before = GridFrame::Compose(m);
  m.Type("a");
  m.PushResize(24, 80);  // no empty row to fold
  m.Type("xy\x1b\x1b");
  m.PushResize(25, 80);
  m.Type("b");
  EXPECT_EQ(m.ReadKey(), bfentry::con::CharKey('a'));
  EXPECT_TRUE(m.Tones().empty());
  EXPECT_EQ(m.ReadKey(), bfentry::con::CharKey('b'));
  EXPECT_EQ(m.Tones().size(), 4u) << "one bell for each dropped key";
  const bfentry::con::PhysicalFrame& after = GridFrame::Compose(m);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.cursor_row, 10);
  EXPECT_EQ(after.cursor_col, 4);
}

// The notice's text, its rows joined by single spaces.
std::string NoticeText(const bfentry::con::PhysicalFrame& f) {
  std::string text;
  for (int r = 1; r <= f.rows; ++r) {
    std::string row = f.RowText(r);
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) text += (text.empty() ? "" : " ") + row;
  }
  return text;
}

TEST(SizeNotice, NamesTheSizeTheFormNeedsAsItIsAndTheWayOut) {
  bfentry::con::MemoryConsole m;
  m.SetTerminalSize(20, 60);
  FillRowsExcept(m, {7});
  m.GotoXY(1, 1);
  EXPECT_EQ(NoticeText(GridFrame::Compose(m)),
            "This form needs a terminal of at least 80x24 characters; this one is 60x20. "
            "Please make the window larger.");
  bfentry::con::Console::NoticeExit way_out;
  way_out.keys[0] = 0x011B;
  way_out.count = 1;
  way_out.hint = "press Esc to cancel";
  way_out.leave = [] {};
  m.SetNoticeExit(way_out);
  m.WriteText(7, 1, "no row can be left out now", 0x07);
  EXPECT_EQ(NoticeText(GridFrame::Compose(m)),
            "This form needs a terminal of at least 80x25 characters; this one is 60x20. "
            "Please make the window larger, or press Esc to cancel.");
}

TEST(SizeNotice, OnlyTheWayOutActsWhileTheFormIsHidden) {
  const bfentry::con::KeyWord kCtrlK = 0x250B, kEsc = 0x011B, kF10 = 0x4400;
  const struct {
    const char* name;
    std::vector<bfentry::con::KeyWord> typed;  // at the hidden form
    bool leaves;
  } cases[] = {
      {"Ctrl-K D", {kCtrlK, bfentry::con::CharKey('D')}, true},
      {"Ctrl-K d", {kCtrlK, bfentry::con::CharKey('d')}, true},
      {"Ctrl-K Ctrl-D", {kCtrlK, 0x2004}, true},
      {"Ctrl-K Ctrl-K D", {kCtrlK, kCtrlK, bfentry::con::CharKey('D')}, true},
      {"Ctrl-K x D", {kCtrlK, bfentry::con::CharKey('x'), bfentry::con::CharKey('D')}, false},
      {"D alone", {bfentry::con::CharKey('D')}, false},
      {"Esc, F10, Ctrl-C", {kEsc, kF10, 0x0000}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bfentry::con::MemoryConsole m;
    bfentry::con::Console::NoticeExit way_out;
    way_out.keys[0] = kCtrlK;
    way_out.keys[1] = 'D';
    way_out.count = 2;
    way_out.hint = "press Ctrl-K D to end without saving";
    way_out.leave = [] { bfentry::con::Get().Exit(7); };
    m.SetNoticeExit(way_out);
    bfentry::con::Console* old = bfentry::con::Install(&m);
    m.PushResize(20, 60);
    for (bfentry::con::KeyWord k : c.typed) m.PushKey(k);
    m.PushResize(25, 80);
    m.Type("z");
    int exit_code = -1;
    bfentry::con::KeyWord got = 0;
    try {
      got = m.ReadKey();
    } catch (const bfentry::con::ExitCalled& e) {
      exit_code = e.code;
    }
    bfentry::con::Install(old);
    if (c.leaves) {
      EXPECT_EQ(exit_code, 7);
    } else {
      EXPECT_EQ(exit_code, -1);
      EXPECT_EQ(got, bfentry::con::CharKey('z')) << "every key typed at the hidden form is dropped";
      EXPECT_EQ(m.Tones().size(), c.typed.size());
    }
  }
}

TEST(SizeNotice, TheWayOutKeysReachTheProgramWhileTheFormShows) {
  bfentry::con::MemoryConsole m;
  bfentry::con::Console::NoticeExit way_out;
  way_out.keys[0] = 0x011B;
  way_out.count = 1;
  way_out.leave = [] { bfentry::con::Get().Exit(7); };
  m.SetNoticeExit(way_out);
  m.PushKey(0x011B);
  EXPECT_EQ(m.ReadKey(), 0x011B);
}

TEST(StatusLine, CharacterCodePage437LacksIsRefusedWithTheBellAndTheReason) {
  bfentry::con::MemoryConsole m;
  m.SetTerminalSize(26, 80);
  m.SetStatusLine("Overtype");
  m.Type("a");
  m.PushUnstorable();
  m.Type("b");
  EXPECT_EQ(m.ReadKey(), bfentry::con::CharKey('a'));
  EXPECT_TRUE(m.Tones().empty());
  EXPECT_EQ(m.ReadKey(), bfentry::con::CharKey('b')) << "the program never sees the character";
  EXPECT_EQ(m.Tones().size(), 1u);
  m.PushUnstorable();
  EXPECT_THROW(m.ReadKey(), bfentry::con::ScriptExhausted);
  EXPECT_EQ(m.StatusLineText(), "Not a character this form can store");
  EXPECT_EQ(GridFrame::Compose(m).RowText(26).substr(0, 35), "Not a character this form can store");
}

}  // namespace
