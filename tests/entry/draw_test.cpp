// SPDX-License-Identifier: MIT
#include "entry/draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_fixture.h"

namespace {

using bfentry::entry::EditMask;
using bfentry::entry::EntryField;
using bfentry::entry::EntryScreen;
using bfentry::entry::PStr;
using bfentry::entry::ShortString;

constexpr uint8_t kMarker = 0xFE;  // a template glyph that drawing must cover or keep
constexpr uint8_t kBullet = 0x07;

// `flags` holds one character per picture position: 'X' marks an edit position.
EditMask MaskOf(const std::string& flags) {
  EditMask m{};
  // Mask indexes start at 1, so character 0 of flags sets m[1]; positions past the end of flags
  // stay false.
  for (size_t i = 0; i < flags.size(); ++i) m[i + 1] = flags[i] == 'X';
  return m;
}

class DrawTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    bfentry::entry::InitEntryScreen(screen);
    for (int r = 1; r <= 25; ++r) console.WriteRepeat(r, 1, kMarker, 80, 0x07);
  }
  void TearDown() override {
    bfentry::entry::DisposeEntryScreen(screen);
    MemoryConsoleTest::TearDown();
  }

  EntryField& Add(std::string_view prompt, int prompt_row, int prompt_col,
                  std::string_view picture, int row, int col, int width,
                  bfentry::entry::StrVar var) {
    bfentry::entry::AddStringField(screen, prompt, static_cast<uint16_t>(prompt_row),
                          static_cast<uint16_t>(prompt_col), picture,
                          static_cast<uint16_t>(row), static_cast<uint16_t>(col),
                          static_cast<uint8_t>(width), 0, nullptr, var);
    return *screen.LastField;
  }

  std::string Cells(int row, int col, int count) {
    // Columns count from 1 and the string from 0. This reads the fixture's console, so it shows
    // nothing of what goes to another one installed in its place.
    return console.RowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(count));
  }

  EntryScreen screen;
};

TEST_F(DrawTest, ToScreenAndInWindowUseTheWindowOffsets) {
  screen.WinXL = 10;
  screen.WinYL = 2;
  screen.WinXH = 29;
  screen.WinYH = 11;
  int row = 1, col = 1;
  bfentry::entry::ToScreen(screen, row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 11);

  const struct {
    int row, col, length;
    bool inside;
  } cases[] = {
      {3, 11, 20, true},   // the window's full top row
      {12, 11, 1, true},   // bottom-left cell
      {3, 11, 21, false},  // one cell past the right edge
      {3, 10, 1, false},   // left of the window
      {2, 11, 1, false},   // above it
      {13, 11, 1, false},  // below it
      {3, 30, 1, true},
      {3, 30, 0, true},  // an empty prompt at the last column
      {-5, 11, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " col " + std::to_string(c.col) +
                 " length " + std::to_string(c.length));
    EXPECT_EQ(bfentry::entry::InWindow(screen, c.row, c.col, c.length), c.inside);
  }
}

TEST_F(DrawTest, DrawValuePadsAndMasksByStyle) {
  const std::string bullets3(3, static_cast<char>(kBullet));
  const struct {
    const char* what;
    std::string text, picture, mask;
    uint8_t pad;
    uint16_t options;
    std::string shown;
  } cases[] = {
      {"space pad shows the text unchanged", "ab c  ", "XXXXXX", "XXXXXX", ' ', 0, "ab c  "},
      {"text style pads the right end", "abc   ", "XXXXXX", "XXXXXX", '_', 0, "abc___"},
      {"inner blanks stay", "a b   ", "XXXXXX", "XXXXXX", '_', 0, "a b___"},
      {"each run is padded, literals are not", "a  / b  ", "XXX/ XXX", "XXX--XXX", '_', 0,
       "a__/ b__"},
      {"number style pads the left", "  123", "99999", "XXXXX", '_', 0x0100, "__123"},
      {"number style stops at the first digit", "  1 3", "99999", "XXXXX", '_', 0x0100,
       "__1 3"},
      {"currency counts as an edit position", "   12", "$9999", "-XXXX", '*', 0x0100,
       "***12"},
      {"separator counts as an edit position", "  1 ", "9,99", "X-XX", '*', 0x0100, "**1 "},
      {"masked text: mask, then pad", "abc   ", "XXXXXX", "XXXXXX", '_', 0x0080,
       bullets3 + "___"},
      {"masked text with space pad", "abc   ", "XXXXXX", "XXXXXX", ' ', 0x0080,
       bullets3 + "   "},
      {"masked number", "  123", "99999", "XXXXX", ' ', 0x0180, "  " + bullets3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    console.WriteRepeat(5, 1, kMarker, 80, 0x07);
    const int width = static_cast<int>(c.text.size());
    bfentry::entry::DrawValue(PStr(c.text), 5, 11, width, 0, 0x08, 0x08, c.pad, c.options,
                     PStr(c.picture), MaskOf(c.mask));
    EXPECT_EQ(Cells(5, 11, width), c.shown);
    ExpectAttrs(5, 10, "." + std::string(static_cast<size_t>(width), '#') + ".",
                {{'.', 0x07}, {'#', 0x08}});
    EXPECT_EQ(console.CellAt(5, 10).ch, kMarker);
    EXPECT_EQ(console.CellAt(5, 11 + width).ch, kMarker);
  }
}

TEST_F(DrawTest, DrawValueShowsControlCharactersAsLettersInTheirOwnColour) {
  const PStr text(std::string("a\x01") + "b\x1a");
  const PStr picture("XXXX");
  const EditMask mask = MaskOf("XXXX");

  bfentry::entry::DrawValue(text, 2, 1, 4, 0, 0x08, 0x4F, ' ', 0, picture, mask);
  ExpectRows(2, {"aAbZ"});
  ExpectAttrs(2, 1, ".#.#", {{'.', 0x08}, {'#', 0x4F}});

  // Same colour for both, masked, or display switched off: glyphs as they are.
  const struct {
    const char* what;
    uint8_t ctrl_attr;
    bool show;
  } plain[] = {{"equal attributes", 0x08, true}, {"display switched off", 0x4F, false}};
  for (const auto& c : plain) {
    SCOPED_TRACE(c.what);
    bfentry::entry::engine.ShowCtrlChars = c.show;
    bfentry::entry::DrawValue(text, 3, 1, 4, 0, 0x08, c.ctrl_attr, ' ', 0, picture, mask);
    EXPECT_EQ(Cells(3, 1, 4), text.Str());
    ExpectAttrs(3, 1, "....", {{'.', 0x08}});
  }
  bfentry::entry::engine.ShowCtrlChars = true;
  // The mask character is a control byte itself and keeps its glyph.
  bfentry::entry::DrawValue(PStr("ab  "), 4, 1, 4, 0, 0x08, 0x4F, ' ', 0x0080, picture, mask);
  EXPECT_EQ(Cells(4, 1, 4), std::string(2, static_cast<char>(kBullet)) + "  ");
  ExpectAttrs(4, 1, "....", {{'.', 0x08}});
}

TEST_F(DrawTest, DrawValueShowsTheWidthAfterTheScrolledPart) {
  bfentry::entry::DrawValue(PStr("abcdefgh"), 1, 1, 4, 2, 0x70, 0x70, ' ', 0, PStr("XXXXXXXX"),
                   MaskOf("XXXXXXXX"));
  EXPECT_EQ(Cells(1, 1, 5), "cdef\xfe");
  // The same on the cell-by-cell path, with a control character in view.
  bfentry::entry::DrawValue(PStr("ab\x01" "d\x02" "fgh"), 2, 1, 4, 2, 0x70, 0x4F, ' ', 0,
                   PStr("XXXXXXXX"), MaskOf("XXXXXXXX"));
  EXPECT_EQ(Cells(2, 1, 5), "AdBf\xfe");
  ExpectAttrs(2, 1, "#.#.", {{'.', 0x70}, {'#', 0x4F}});
}

TEST_F(DrawTest, EmptyFieldCoversTheTemplateInFieldColour) {
  bfentry::entry::SetFieldAttr(8);
  ShortString<20> var;
  Add("Alias", 3, 2, std::string(20, 'X'), 3, 20, 20, var.Var());
  bfentry::entry::DrawScreen(screen);
  EXPECT_EQ(Cells(3, 20, 20), std::string(20, ' '));
  ExpectAttrs(3, 19, "." + std::string(20, '#') + ".", {{'.', 0x07}, {'#', 0x08}});
  EXPECT_EQ(console.CellAt(3, 19).ch, kMarker);
  EXPECT_EQ(console.CellAt(3, 40).ch, kMarker);
  EXPECT_EQ(screen.FirstField->EditBuf->Length(), 20);
}

TEST_F(DrawTest, DrawFieldLoadsOnlyWhenAsked) {
  ShortString<6> var;
  var.Assign("abc");
  EntryField& f = Add("P", 1, 1, "XXXXXX", 2, 1, 6, var.Var());
  bfentry::entry::DrawField(screen, f, true);
  EXPECT_EQ(Cells(2, 1, 6), "abc   ");

  var.Assign("xyz");
  f.EditBuf->Assign("edited");
  bfentry::entry::DrawField(screen, f, false);
  EXPECT_EQ(Cells(2, 1, 6), "edited");
}

TEST_F(DrawTest, FieldNarrowerThanItsPictureShowsItsFirstCells) {
  ShortString<10> var;
  var.Assign("abcdefghij");
  EntryField& f = Add("P", 1, 1, "XXXXXXXXXX", 2, 1, 4, var.Var());
  bfentry::entry::DrawField(screen, f, true);
  EXPECT_EQ(Cells(2, 1, 5), "abcd\xfe");
}

TEST_F(DrawTest, SkippedFieldUsesTheSkipColoursForPromptValueAndControls) {
  bfentry::entry::SetPromptAttr(0x02);
  bfentry::entry::SetFieldAttr(0x08);
  bfentry::entry::SetCtrlAttr(0x4F);
  bfentry::entry::SetSkipAttr(0x03, 0x0F);
  ShortString<4> var;
  var.Assign("a\x01");
  EntryField& f = Add("Skip", 1, 1, "XXXX", 1, 10, 4, var.Var());
  f.Options |= bfentry::entry::foSkip;
  bfentry::entry::DrawPromptAndField(screen, &f);
  ExpectRows(1, {std::string("Skip\xfe\xfe\xfe\xfe\xfe") + "a\x01  "});
  ExpectAttrs(1, 1, "pppp.....ffff", {{'p', 0x03}, {'.', 0x07}, {'f', 0x0F}});

  f.Options &= static_cast<uint16_t>(~bfentry::entry::foSkip);
  bfentry::entry::DrawPromptAndField(screen, &f);
  ExpectRows(1, {std::string("Skip\xfe\xfe\xfe\xfe\xfe") + "aA  "});
  ExpectAttrs(1, 1, "pppp.....fcff", {{'p', 0x02}, {'.', 0x07}, {'f', 0x08}, {'c', 0x4F}});
}

TEST_F(DrawTest, APromptPastTheWindowEdgeIsLeftOutButItsFieldIsDrawn) {
  ShortString<4> var;
  var.Assign("ok");
  Add("Too long", 2, 75, "XXXX", 3, 1, 4, var.Var());
  bfentry::entry::DrawPromptAndField(screen, screen.FirstField);
  EXPECT_EQ(Cells(2, 75, 6), std::string(6, static_cast<char>(kMarker)));
  EXPECT_EQ(Cells(3, 1, 4), "ok  ");
  bfentry::entry::DrawPromptAndField(screen, nullptr);  // nothing to draw
}

TEST_F(DrawTest, FormCoordinatesAreRelativeToTheWindow) {
  screen.WinXL = 10;
  screen.WinYL = 2;
  ShortString<2> var;
  var.Assign("hi");
  Add("P", 1, 1, "XX", 2, 3, 2, var.Var());
  bfentry::entry::DrawScreen(screen);
  EXPECT_EQ(console.CellAt(3, 11).ch, 'P');
  EXPECT_EQ(Cells(4, 13, 2), "hi");
}

// Records what the converter and the draw hook see while the screen is drawn.
std::vector<uint16_t> g_seen;
EntryScreen* g_screen = nullptr;
void RecordingConverter(EntryField& field, bool store) {
  g_seen.push_back(g_screen->CurFieldNum);
  bfentry::entry::StringConverter(field, store);
}
void RecordingDrawHook(EntryScreen& s) { g_seen.push_back(static_cast<uint16_t>(9000 + s.CurFieldNum)); }

TEST_F(DrawTest, DrawScreenHoldsNoCurrentFieldThenRestoresItAndCallsTheHook) {
  ShortString<4> a, b;
  a.Assign("one");
  b.Assign("two");
  Add("A", 1, 1, "XXXX", 1, 5, 4, a.Var()).Converter = &RecordingConverter;
  Add("B", 2, 1, "XXXX", 2, 5, 4, b.Var()).Converter = &RecordingConverter;
  screen.DrawHook = &RecordingDrawHook;
  screen.CurFieldNum = 1;
  g_screen = &screen;
  g_seen.clear();
  console.GotoXY(40, 20);

  bfentry::entry::DrawScreen(screen);

  EXPECT_EQ(g_seen, (std::vector<uint16_t>{2000, 2000, 9001}));
  EXPECT_EQ(screen.CurFieldNum, 1);
  ExpectRows(1, {std::string("A\xfe\xfe\xfeone "), std::string("B\xfe\xfe\xfetwo ")});
  EXPECT_EQ(console.WhereX(), 40);
  EXPECT_EQ(console.WhereY(), 20);
}

// A console whose mouse pointer is shown, checking that it is hidden for
// every write.
class MouseConsole : public bfentry::con::MemoryConsole {
 public:
  // Returning the former state lets pairs nest: an inner hide gives false, so its restore leaves
  // the pointer hidden until the outer one.
  bool MouseHide() override {
    bool was = visible;
    visible = false;
    return was;
  }
  void MouseRestore(bool was_visible) override { visible = was_visible; }
  void WriteText(int row, int col, std::string_view bytes, uint8_t attr) override {
    if (visible) ++writes_while_visible;
    MemoryConsole::WriteText(row, col, bytes, attr);
  }
  void WriteRepeat(int row, int col, uint8_t ch, int count, uint8_t attr) override {
    if (visible) ++writes_while_visible;
    MemoryConsole::WriteRepeat(row, col, ch, count, attr);
  }
  bool visible = true;
  int writes_while_visible = 0;
};

// Counts the console writes a drawing makes.
class WriteCountingConsole : public bfentry::con::MemoryConsole {
 public:
  void WriteText(int row, int col, std::string_view bytes, uint8_t attr) override {
    // A call counts as one whatever its length, which tells a single write of the whole value from
    // writing it cell by cell.
    ++writes;
    MemoryConsole::WriteText(row, col, bytes, attr);
  }
  void WriteRepeat(int row, int col, uint8_t ch, int count, uint8_t attr) override {
    ++writes;
    MemoryConsole::WriteRepeat(row, col, ch, count, attr);
  }
  int writes = 0;
};

TEST_F(DrawTest, AValueWithoutControlCharactersIsOneWriteEvenInTwoColours) {
  WriteCountingConsole counting;
  bfentry::con::Console* previous = bfentry::con::Install(&counting);
  bfentry::entry::SetFieldAttr(0x08);
  bfentry::entry::SetCtrlAttr(0x07);
  ShortString<20> var;
  var.Assign("Z");
  EntryField& f = Add("P", 1, 1, std::string(20, 'X'), 3, 20, 20, var.Var());
  bfentry::entry::DrawField(screen, f, true);
  EXPECT_EQ(counting.writes, 1);
  EXPECT_EQ(counting.RowText(3).substr(19, 20), "Z" + std::string(19, ' '));
  bfentry::con::Install(previous);
}

TEST_F(DrawTest, ThePointerIsHiddenWhileWritingAndShownAgainAfter) {
  MouseConsole mouse;
  bfentry::con::Console* previous = bfentry::con::Install(&mouse);
  ShortString<4> var;
  var.Assign(std::string("a\x01"));
  Add("Prompt", 1, 1, "XXXX", 1, 10, 4, var.Var());
  bfentry::entry::SetCtrlAttr(0x4F);
  Add("Other", 2, 1, "XXXX", 2, 10, 4, var.Var());
  bfentry::entry::DrawScreen(screen);
  EXPECT_EQ(mouse.writes_while_visible, 0);
  EXPECT_TRUE(mouse.visible);
  EXPECT_EQ(mouse.CellAt(2, 11).ch, 'A');  // the cell-by-cell path ran too
  bfentry::con::Install(previous);
}

}  // namespace
