// SPDX-License-Identifier: MIT
#include "console/cell_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/code_page.h"
#include "fuzz/cell_encoder_harness.h"
#include "support/fuzz_inputs.h"

namespace {

using bfentry::con::Cell;
using Frame = bfentry::con::PhysicalFrame;

const bfentry::con::TermCaps& Xterm256() { return *cell_encoder_harness::Caps(0, true); }

Frame Blank(int rows = 25, int cols = 80) {
  Frame f;
  f.rows = rows;
  f.cols = cols;
  f.cells.assign(static_cast<size_t>(rows * cols), Cell{});
  return f;
}

// Rows and columns 0-based here, as terminfo counts them.
void Text(Frame& f, int row, int col, std::string_view s, uint8_t attr) {
  // Cells lie row after row in one array and nothing wraps or clips here, so the caller must keep
  // col + s.size() within f.cols, or the text runs on into the next row.
  for (size_t i = 0; i < s.size(); ++i)
    f.cells[static_cast<size_t>(row * f.cols + col) + i] = Cell{static_cast<uint8_t>(s[i]), attr};
}

void Cursor(Frame& f, int row, int col) {
  f.cursor_row = row + 1;
  f.cursor_col = col + 1;
}

std::string Printable(const std::string& s) {
  std::string out;
  // Read as unsigned char, so that bytes from 0x80 up don't turn negative.
  for (unsigned char c : s) {
    if (c == 0x1b) out += "\\e";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\b') out += "\\b";
    else out += static_cast<char>(c);
  }
  return out;
}

// Each case: a first frame (encoded onto a fresh screen), then a change to
// it; the bytes for the change are what is checked.
TEST(CellEncoder, ChoosesTheCheapestBytesForEachChange) {
  struct Case {
    const char* name;
    std::function<void(Frame&)> before, change;
    std::string bytes;
  } cases[] = {
      {"typed space where the cursor stands is the space itself",
       [](Frame& f) { Text(f, 5, 10, "ab        ", 0x8F); Cursor(f, 5, 12); },
       [](Frame& f) { f.cursor_col = 14; }, " "},
      {"leaving the edited field's colour takes blink off, no reset",
       [](Frame& f) { Text(f, 5, 10, "ab", 0x8F); Cursor(f, 5, 12); },
       [](Frame& f) { Text(f, 5, 12, "c", 0x08); f.cursor_col = 14; }, "\x1b[25;90mc"},
      {"first character of a field: one SGR with only what differs",
       [](Frame& f) { Text(f, 5, 10, "ab", 0x08); Cursor(f, 5, 12); },
       [](Frame& f) { Text(f, 5, 12, "c", 0x8F); f.cursor_col = 14; }, "\x1b[5;97mc"},
      {"back to the terminal's default colours is a bare reset",
       [](Frame& f) { Text(f, 5, 10, "ab", 0x8F); Cursor(f, 5, 12); },
       [](Frame& f) { Text(f, 5, 12, "c", 0x07); f.cursor_col = 14; }, "\x1b[mc"},
      {"the start of the next row is CR LF",
       [](Frame& f) { Text(f, 3, 30, "ab", 0x07); Cursor(f, 3, 32); },
       [](Frame& f) { Text(f, 4, 0, "x", 0x07); Cursor(f, 4, 1); }, "\r\nx"},
      {"two columns back are two backspaces",
       [](Frame& f) { Text(f, 3, 30, "ab", 0x07); Cursor(f, 3, 32); },
       [](Frame& f) { f.cursor_col = 31; }, "\b\b"},
      {"far on the same row is a column move, elsewhere a row move",
       [](Frame& f) { Cursor(f, 3, 2); },
       [](Frame& f) { Cursor(f, 20, 2); }, "\x1b[21d"},
      {"a short unchanged gap in the pen is rewritten, not skipped",
       [](Frame& f) { Text(f, 2, 0, "abcdef", 0x07); Cursor(f, 2, 0); },
       [](Frame& f) { Text(f, 2, 0, "X", 0x07); Text(f, 2, 3, "Y", 0x07); f.cursor_col = 5; }, "XbcY"},
      {"a row emptied to its end is erased to its end",
       [](Frame& f) { Text(f, 2, 0, "hello world", 0x07); Cursor(f, 2, 0); },
       [](Frame& f) { Text(f, 2, 0, "           ", 0x07); }, "\x1b[K"},
      {"a run of coloured blanks is erased in the pen's background (bce)",
       [](Frame& f) { Text(f, 2, 0, "0123456789012345678901234567890", 0x1F); Text(f, 2, 31, "!", 0x1F); Cursor(f, 2, 0); },
       [](Frame& f) { Text(f, 2, 0, "                              ", 0x1F); }, "\x1b[30X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame f = Blank();
    c.before(f);
    bfentry::con::TermScreen shown;
    std::string first;
    bfentry::con::EncodeFrame(Xterm256(), f, shown, first);
    c.change(f);
    std::string bytes;
    bfentry::con::EncodeFrame(Xterm256(), f, shown, bytes);
    EXPECT_EQ(Printable(bytes), Printable(c.bytes));
  }
}

// The SGR parameters in `bytes`, in order.
std::vector<int> SgrParams(const std::string& bytes) {
  std::vector<int> params;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::string p = bytes.substr(at + 2, end - at - 2);
    if (p.empty()) params.push_back(0);
    for (size_t i = 0; i <= p.size() && !p.empty();) {
      const size_t semi = std::min(p.find(';', i), p.size());
      params.push_back(semi > i ? std::stoi(p.substr(i, semi - i)) : 0);
      i = semi + 1;
    }
  }
  return params;
}

// Without colour (NO_COLOR): the fields' blanks underlined, the edited
// field's in reverse video, each blank written, never erased, and no colour
// sent.
TEST(CellEncoder, WithoutColourFieldsAreUnderlinedAndTheEditedOneReversed) {
  bfentry::con::TermCaps caps = Xterm256();
  caps.colours = 0;
  Frame f = Blank();
  Text(f, 3, 10, "Name", 0x07);
  Text(f, 3, 20, "          ", 0x01);
  Text(f, 4, 20, "          ", 0x70);
  Cursor(f, 4, 20);
  bfentry::con::TermScreen shown;
  std::string bytes;
  bfentry::con::EncodeFrame(caps, f, shown, bytes);
  const size_t underlined = bytes.find("4m          ");
  EXPECT_NE(underlined, std::string::npos) << Printable(bytes);
  EXPECT_NE(bytes.find("7m          ", underlined), std::string::npos) << Printable(bytes);
  EXPECT_EQ(bytes.find('X'), std::string::npos) << Printable(bytes);  // no erase
  for (int p : SgrParams(bytes)) EXPECT_TRUE(p < 30 || p > 49) << p << " in " << Printable(bytes);
  // The edited field left: its text underlined, the next field reversed.
  Text(f, 4, 20, "ab        ", 0x01);
  Text(f, 3, 20, "          ", 0x70);
  Cursor(f, 3, 20);
  bytes.clear();
  bfentry::con::EncodeFrame(caps, f, shown, bytes);
  EXPECT_NE(bytes.find("4mab        "), std::string::npos) << Printable(bytes);
  for (int p : SgrParams(bytes)) EXPECT_TRUE(p < 30 || p > 49) << p << " in " << Printable(bytes);
  EXPECT_EQ(shown.cells, f.cells);
}

// Through a growing page the cells' bytes come out as the page's
// characters, on a terminal without UTF-8 as "?" beyond ASCII; its 0xFF
// is a character like any other, not code page 437's blank.
TEST(CellEncoder, AGrowingPagesBytesShowAsItsCharacters) {
  auto page = bfentry::con::CodePage::Growing();
  const std::string lodz = *page->FromUtf8("Łódź");
  for (char32_t ch = U'\u0100'; page->FreeBytes() > 0; ++ch) page->Take(ch);
  const char32_t last = page->ToUnicode(0xFF);
  ASSERT_NE(last, 0u);
  std::string last_utf8 = page->ToUtf8("\xFF");
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    bfentry::con::TermCaps caps = *cell_encoder_harness::Caps(0, utf8);
    caps.page = page.get();
    Frame f = Blank();
    Text(f, 2, 5, lodz, 0x07);
    Text(f, 3, 5, "\xFF", 0x07);
    bfentry::con::TermScreen shown;
    std::string bytes;
    bfentry::con::EncodeFrame(caps, f, shown, bytes);
    EXPECT_NE(bytes.find(utf8 ? "Łódź" : "??d?"), std::string::npos) << Printable(bytes);
    if (utf8) EXPECT_NE(bytes.find(last_utf8), std::string::npos) << Printable(bytes);
    else EXPECT_EQ(bytes.find("Łódź"), std::string::npos);
    EXPECT_EQ(shown.cells, f.cells);
  }
}

TEST(CellEncoder, LinuxConsoleGetsTheExactCellUnderTheCursor) {
  // The console paints its cursor in the cell's foreground: a blank that
  // merely looks alike would give the cursor the wrong colour.
  const bfentry::con::TermCaps& linux_caps = *cell_encoder_harness::Caps(4, true);
  for (bool exact : {true, false}) {
    bfentry::con::TermCaps caps = linux_caps;
    caps.exact_cursor_cell = exact;
    Frame f = Blank();
    Text(f, 5, 10, "          ", 0x08);
    Cursor(f, 0, 0);
    bfentry::con::TermScreen shown;
    std::string bytes;
    bfentry::con::EncodeFrame(caps, f, shown, bytes);
    Text(f, 5, 10, "          ", 0x0F);  // the field becomes the edited one
    Cursor(f, 5, 10);
    bytes.clear();
    bfentry::con::EncodeFrame(caps, f, shown, bytes);
    bool rewrote = bytes.find(' ') != std::string::npos;
    EXPECT_EQ(rewrote, exact) << Printable(bytes);
    EXPECT_EQ(shown.cells[5 * 80 + 10] == f.cells[5 * 80 + 10], exact);
  }
}

// The edited field (bright white, blinking) left: its blanks lose their
// blink where blink may be drawn as a background, and only there.
TEST(CellEncoder, BlanksLoseTheirBlinkWhereBlinkShows) {
  for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "tmux-256color", "linux"}) {
    SCOPED_TRACE(term);
    bfentry::con::TerminfoEntry entry;
    std::string error;
    ASSERT_TRUE(bfentry::con::ReadTerminfo(term, entry, error)) << error;
    Frame f = Blank();
    Text(f, 5, 20, "Zo                  ", 0x8F);
    Cursor(f, 5, 22);
    bfentry::con::TermScreen shown;
    std::string bytes;
    bfentry::con::EncodeFrame(entry.caps, f, shown, bytes);
    Text(f, 5, 20, "Zo                  ", 0x08);
    Cursor(f, 6, 20);
    bytes.clear();
    bfentry::con::EncodeFrame(entry.caps, f, shown, bytes);
    for (int c = 22; c < 40; ++c)
      EXPECT_EQ((shown.cells[5 * 80 + c].attr & 0x80) != 0, !entry.caps.blink_shows) << "column " << c;
    if (!entry.caps.blink_shows) {
      EXPECT_EQ(bytes.find(' '), std::string::npos) << Printable(bytes);
    }
  }
}

TEST(CellEncoder, ParameterTemplatesExpandAsTheInterpreterDoes) {
  struct Case {
    const char* text;
    bool compiled;
  } cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", true},
      {"\x1b[%p1%dX", true},
      {"\x1b[%i%p1%dG", true},
      {"%p2%d%%%p1%d$<5>", true},  // a literal %, padding kept as text
      {"\x1b[%p1%d%i;%p2%dH", true},  // %i after a push changes only what follows
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", false},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", false},  // a character-coded address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    bfentry::con::ParamCap cap = bfentry::con::CompileParam(c.text);
    EXPECT_EQ(!cap.tmpl.empty(), c.compiled);
    for (auto [a, b] : {std::pair{0, 0}, std::pair{3, 17}, std::pair{24, 79}, std::pair{15, 200}}) {
      bfentry::con::ParamCap interpreted;
      interpreted.text = c.text;
      EXPECT_EQ(bfentry::con::Expand(cap, a, b), bfentry::con::Expand(interpreted, a, b)) << a << "," << b;
    }
  }
}

// Random frames through each entry into libvterm: the emulator's screen must
// equal the frame after every flush.
TEST(CellEncoder, LibvtermShowsEveryFrameOnEveryEntry) {
  // A fixed seed gives the same inputs on each run, so a failing round can be repeated.
  std::mt19937 rng(1919);
  for (int term = 0; term < cell_encoder_harness::kTermCount; ++term) {
    for (int round = 0; round < 150; ++round) {
      // From 1 to 3000 bytes; never empty, because input[0] is overwritten below.
      std::vector<uint8_t> input(1 + rng() % 3000);
      for (uint8_t& b : input) b = static_cast<uint8_t>(rng());
      // The first byte picks the entry and, one time in four, ASCII glyphs.
      input[0] = static_cast<uint8_t>(term + cell_encoder_harness::kTermCount * (round % 4));
      std::string error = cell_encoder_harness::Run(input.data(), input.size());
      ASSERT_EQ(error, "") << "round " << round;
    }
  }
}

// The fuzz target's seeds and saved crash inputs, through the same checks.
TEST(CellEncoder, SavedFuzzInputsKeepLibvtermEqualToTheFrame) {
  for (const char* kind : {"corpus", "regressions"}) {
    for (const auto& in : testing_support::SavedFuzzInputs(kind, "cell_encoder_fuzz"))
      EXPECT_EQ(cell_encoder_harness::Run(reinterpret_cast<const uint8_t*>(in.bytes.data()),
                                          in.bytes.size()),
                "")
          << "input " << in.path;
  }
}

}  // namespace
