// The terminal backend's output side, through S-Lang's screen management:
// the PC attributes as S-Lang colour objects, the grid's changed cells
// (S-Lang then sends only what differs from what the terminal shows), the
// cursor's place and shape, a notice's lines, the bell, and the reprint of
// the last screen on the normal screen at exit.  It decides nothing about
// what is shown; the size policy does.  Every S-Lang call of the backend is
// in this file.
#include <slang.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "console/attr_map.h"
#include "console/cp437.h"
#include "console/terminal_internal.h"

namespace con::term {

namespace {

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// A blank in the start-up attribute: on the terminal's own screen it shows
// nothing, so it need not be printed there.
bool ShowsNothing(Cell c) { return c.attr == 0x07 && (c.ch == ' ' || c.ch == 0); }

}  // namespace

std::string TermCap(const char* name) {
  char* s = SLtt_tgetstr(const_cast<char*>(name));
  return s ? std::string(s) : std::string();
}

Shape ShapeOf(uint16_t raw) {
  if (raw & 0x2000) return Shape::kHidden;
  int start = (raw >> 8) & 0x1F, end = raw & 0x1F;
  int height = end >= 8 ? 16 : 8;  // an 8- or 16-line character cell
  if (start * 4 >= height * 3) return Shape::kUnderline;  // the lowest quarter
  if (start * 8 >= height * 3) return Shape::kThick;      // about the lower half
  return Shape::kBlock;
}

bool SlangTerminal::StartOutput(const char* term, std::string& error) {
  SLang_TT_Write_FD = g_sig.out_fd;
  SLutf8_enable(utf8_ ? 1 : 0);
  if (SLtt_initialize(const_cast<char*>(term)) < 0) {
    error = std::string("no terminal description for TERM=") + term;
    return false;
  }
  SLtt_Blink_Mode = 1;  // bit 7 is blink, not a bright background
  colours_ = SLtt_Use_Ansi_Colors ? SLtt_tgetnum(const_cast<char*>("Co")) : 0;
  if (SLtt_Use_Ansi_Colors && colours_ < 8) colours_ = 8;
  return true;
}

// S-Lang asks descriptors 1, 0 and 2 for the size, none of which need be
// the terminal when it was opened as /dev/tty: the output side is asked.
namespace {
void ScreenSizeFromOutput() {
  SLtt_get_screen_size();
  struct winsize ws {};
  if (ioctl(g_sig.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    SLtt_Screen_Rows = ws.ws_row;
    SLtt_Screen_Cols = ws.ws_col;
  }
}
}  // namespace

bool SlangTerminal::StartScreen() {
  ScreenSizeFromOutput();
  return SLsmg_init_smg() >= 0;
}

void SlangTerminal::ReadSize() {
  ScreenSizeFromOutput();
  SLsmg_reinit_smg();
}

int SlangTerminal::TermRows() const { return SLtt_Screen_Rows; }
int SlangTerminal::TermCols() const { return SLtt_Screen_Cols; }

void SlangTerminal::RestartScreen() {
  SLsmg_suspend_smg();
  SLsmg_resume_smg();
}

void SlangTerminal::StopScreen() { SLsmg_reset_smg(); }

void SlangTerminal::Send(std::string_view s) {
  std::string text(s);
  SLtt_write_string(text.data());
}

void SlangTerminal::SendPending() { SLtt_flush_output(); }

void SlangTerminal::DefineColours() {
  // Colour object = attribute xor 7, so that S-Lang's object 0 (its
  // "normal" colour, used for blank areas) is the start-up attribute 0x07.
  for (int attr = 0; attr < 256; ++attr) {
    int obj = attr ^ 0x07;
    TermColour t = MapPcAttr(static_cast<uint8_t>(attr), colours_);
    SLtt_Char_Type extra = 0;
    if (t.bold) extra |= SLTT_BOLD_MASK;
    if (t.blink) extra |= SLTT_BLINK_MASK;
    if (t.reverse) extra |= SLTT_REV_MASK;
    if (colours_ == 0) {
      SLtt_set_mono(obj, nullptr, extra);
      continue;
    }
    if (t.terminal_default) {
      char name[] = "default";
      SLtt_set_color(obj, nullptr, name, name);
    } else {
      SLtt_set_color_fgbg(obj, static_cast<SLtt_Char_Type>(t.fg), static_cast<SLtt_Char_Type>(t.bg));
    }
    if (extra) SLtt_add_color_attribute(obj, extra);
  }
}

void SlangTerminal::ClearShown() {
  SLsmg_set_color(0);
  SLsmg_cls();
  shown_.assign(static_cast<size_t>(std::max(TermRows(), 0)) * std::max(TermCols(), 0),
                Cell{' ', 0x07});
  shown_shape_ = Shape::kUnknown;
}

void SlangTerminal::SendCursor(uint16_t raw_shape) {
  Shape want = ShapeOf(raw_shape);
  if (want == shown_shape_) return;
  if (want == Shape::kHidden) {
    Send(civis_);
  } else {
    // Showing the cursor may reset its shape (the Linux console's cnorm
    // does), so the shape follows.
    if (shown_shape_ == Shape::kHidden || shown_shape_ == Shape::kUnknown) Send(cnorm_);
    if (linux_console_) {
      Send(want == Shape::kUnderline ? "\x1b[?2c" : want == Shape::kThick ? "\x1b[?4c" : "\x1b[?6c");
    } else {
      // DECSCUSR: blinking underline, blinking block, steady block.
      Send(want == Shape::kUnderline ? "\x1b[3 q" : want == Shape::kThick ? "\x1b[1 q" : "\x1b[2 q");
    }
  }
  shown_shape_ = want;
}

void SlangTerminal::SendFrame(const PhysicalFrame& f) {
  if (shown_.size() != f.cells.size()) ClearShown();
  // The Linux console paints its cursor in the foreground of the cell under
  // it, as the PC does: there that cell is always shown exactly, or a blank
  // that merely looks alike would give the field being edited a dark grey
  // cursor instead of its bright white one.  (Elsewhere the bytes it would
  // cost each typed character and each Tab are not spent: VTE and alacritty
  // colour the cursor so too by default, xterm, tmux and kitty do not.)
  const int cursor =
      linux_console_ && f.cursor_row > 0 ? (f.cursor_row - 1) * f.cols + (f.cursor_col - 1) : -1;
  for (int i = 0; i < static_cast<int>(f.cells.size()); ++i) {
    Cell c = f.cells[i];
    if (c == shown_[i]) continue;
    // A field that changes colour changes mostly blanks: leave those the
    // terminal already shows alike (S-Lang then sends nothing for them).
    if (i != cursor && LooksAlike(c.ch, c.attr, shown_[i].ch, shown_[i].attr, colours_)) continue;
    shown_[i] = c;
    SLsmg_gotorc(i / f.cols, i % f.cols);
    SLsmg_set_color(static_cast<SLsmg_Color_Type>(c.attr ^ 0x07));
    SLsmg_write_char(utf8_ ? static_cast<SLwchar_Type>(Cp437ToUnicode(c.ch))
                           : static_cast<SLwchar_Type>(Cp437AsciiFallback(c.ch)));
  }
  SendCursor(f.cursor_row > 0 ? f.cursor_shape : static_cast<uint16_t>(kCursorHidden));
  SLsmg_gotorc(std::max(f.cursor_row - 1, 0), std::max(f.cursor_col - 1, 0));
  SLsmg_refresh();
}

void SlangTerminal::ToneOn(unsigned hertz) {
  if (linux_console_ && hertz != bell_hz_ && hertz >= 20 && hertz <= 20000) {
    Send("\x1b[10;" + std::to_string(hertz) + "]");
    bell_hz_ = hertz;
  }
  Send("\a");
}

int SlangTerminal::LastUsedRow() const {
  // The lowest row that shows something, or the one above the cursor.
  for (int r = kRows; r >= WhereY(); --r)
    for (int c = 1; c <= kCols; ++c)
      if (!ShowsNothing(CellAt(r, c))) return r;
  return WhereY() - 1;
}

void SlangTerminal::ReprintGrid() {
  // The last screen, printed onto the normal screen so it stays readable
  // after the program ends, as it would on the PC.  Blank cells in the
  // start-up attribute at the end of a row are left out.
  int last = LastUsedRow();
  std::string out;
  for (int r = 1; r <= last; ++r) {
    int end = kCols;
    while (end > 0 && ShowsNothing(CellAt(r, end))) --end;
    int attr = -1;
    for (int c = 1; c <= end; ++c) {
      Cell cell = CellAt(r, c);
      if (cell.attr != attr) {
        out += SgrFor(cell.attr, colours_);
        attr = cell.attr;
      }
      if (utf8_) out += Utf8(Cp437ToUnicode(cell.ch));
      else out += Cp437AsciiFallback(cell.ch);
    }
    if (attr >= 0) out += "\x1b[0m";
    out += "\r\n";
  }
  WriteAll(g_sig.out_fd, out.data(), out.size());
}

}  // namespace con::term
