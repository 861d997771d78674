// SPDX-License-Identifier: MIT
// The terminal backend's output side: the terminal's description (terminfo,
// terminfo.h), its size, the alternate screen, the cursor's shape, and each
// physical frame turned into bytes by the cell encoder (cell_encoder.h),
// which knows what the terminal shows and sends only what changed.  Bytes
// collect in one buffer, written when a frame is done or SendPending asks;
// the signal paths write their own prepared bytes instead.  It decides
// nothing about what is shown; the size policy does.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/attr_map.h"
#include "console/cp437.h"
#include "console/terminal_internal.h"

namespace bfentry::con::term {

namespace {

// The entry as read at start: TermCap's source.
TerminfoEntry g_entry;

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

int EnvSize(const char* name) {
  const char* s = std::getenv(name);
  if (!s || !*s) return 0;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  return *end == '\0' && v > 0 && v < 10000 ? static_cast<int>(v) : 0;
}

}  // namespace

std::string TermCap(const char* name) {
  static const std::pair<const char*, std::string TerminfoEntry::*> kNames[] = {
      {"civis", &TerminfoEntry::civis}, {"cnorm", &TerminfoEntry::cnorm},
      {"smkx", &TerminfoEntry::smkx},   {"rmkx", &TerminfoEntry::rmkx},
      {"smcup", &TerminfoEntry::smcup}, {"rmcup", &TerminfoEntry::rmcup},
      {"kbs", &TerminfoEntry::kbs},     {"Se", &TerminfoEntry::Se},
  };
  for (const auto& [n, field] : kNames)
    if (std::strcmp(n, name) == 0) return g_entry.*field;
  return {};
}

Shape ShapeOf(uint16_t raw) {
  if (raw & 0x2000) return Shape::kHidden;
  int start = (raw >> 8) & 0x1F, end = raw & 0x1F;
  int height = end >= 8 ? 16 : 8;  // an 8- or 16-line character cell
  if (start * 4 >= height * 3) return Shape::kUnderline;  // the lowest quarter
  if (start * 8 >= height * 3) return Shape::kThick;      // about the lower half
  return Shape::kBlock;
}

bool UnixTerminal::StartOutput(const char* term, std::string& error) {
  // Delays in the entry are acted on at the speed the terminal's settings
  // give (a pty's is nominal, 38400 on Linux).
  if (!ReadTerminfo(term, g_entry, error, BaudOf(cfgetospeed(&g_sig.original)))) return false;
  caps_ = g_entry.caps;
  caps_.utf8 = utf8_;
  // The Linux console paints its cursor in the foreground of the cell under
  // it, as the PC does: there that cell is always shown exactly, or a blank
  // that merely looks alike would give the field being edited a dark grey
  // cursor instead of its bright white one.  (Elsewhere the bytes it would
  // cost each typed character and each Tab are not spent: VTE and alacritty
  // colour the cursor so too by default, xterm, tmux and kitty do not.)
  caps_.exact_cursor_cell = std::strcmp(term, "linux") == 0;
  caps_.page = &Page();
  // NO_COLOR (set and not empty, as no-color.org has it): the screen shows
  // as on a terminal without colour.
  if (const char* no_colour = std::getenv("NO_COLOR"); no_colour && *no_colour) caps_.colours = 0;
  colours_ = caps_.colours;
  return true;
}

bool UnixTerminal::StartScreen() {
  ReadSize();
  if (alt_screen_) Send(TermCap("smcup"));
  screen_.Forget();
  return true;
}

void UnixTerminal::ReadSize() {
  // The window's size, else what the environment says, else the classic.
  struct winsize ws {};
  if (ioctl(g_sig.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
    return;
  }
  rows_ = EnvSize("LINES");
  cols_ = EnvSize("COLUMNS");
  if (rows_ == 0) rows_ = 24;
  if (cols_ == 0) cols_ = 80;
}

int UnixTerminal::TermRows() const { return rows_; }
int UnixTerminal::TermCols() const { return cols_; }

void UnixTerminal::RestartScreen() {
  // The restore bytes left the alternate screen; what shows is unknown.
  if (alt_screen_) Send(TermCap("smcup"));
  screen_.Forget();
}

void UnixTerminal::StopScreen() {
  if (caps_.sgr) Send("\x1b[m");
  Send(keypad_off_);
  if (alt_screen_) Send(leave_alt_);
  screen_.Forget();
}

void UnixTerminal::Send(std::string_view s) { out_ += s; }

void UnixTerminal::SendPending() {
  WriteAll(g_sig.out_fd, out_.data(), out_.size());
  out_.clear();
}

void UnixTerminal::ClearShown() {
  screen_.Forget();
  shown_shape_ = Shape::kUnknown;
}

void UnixTerminal::SendCursor(uint16_t raw_shape) {
  Shape want = ShapeOf(raw_shape);
  if (want == shown_shape_) return;
  if (want == Shape::kHidden) {
    Send(civis_);
  } else {
    // Showing the cursor may reset its shape (the Linux console's cnorm
    // does), so the shape follows.
    if (shown_shape_ == Shape::kHidden || shown_shape_ == Shape::kUnknown) Send(cnorm_);
    if (!MayShapeCursor()) {
      // Not yet, or never: the user's own style stays.
    } else if (linux_console_) {
      Send(want == Shape::kUnderline ? "\x1b[?2c" : want == Shape::kThick ? "\x1b[?4c" : "\x1b[?6c");
    } else {
      // DECSCUSR: blinking underline, blinking block, steady block.
      Send(want == Shape::kUnderline ? "\x1b[3 q" : want == Shape::kThick ? "\x1b[1 q" : "\x1b[2 q");
    }
  }
  shown_shape_ = want;
}

void UnixTerminal::SendFrame(const PhysicalFrame& f) {
  SendCursor(f.cursor_row > 0 ? f.cursor_shape : static_cast<uint16_t>(kCursorHidden));
  // Most flushes (one before every wait for a key) find nothing new, and
  // look at no cell; otherwise only the rows marked changed are encoded.
  if (EncodeChanges(caps_, f, screen_, out_)) GridFrame::Shown(*this);
  if (!out_.empty()) SendPending();
}

void UnixTerminal::ToneOn(unsigned hertz) {
  if (tone_on_) ToneOff();
  tone_on_ = true;
  tone_hz_ = hertz;
  tone_ms_ = 0;
  tone_at_ = NowMs();
}

void UnixTerminal::ToneOff() {
  if (!tone_on_) return;
  tone_on_ = false;
  if (!bells_.Ring(tone_at_, tone_ms_)) return;
  if (linux_console_ && tone_hz_ != bell_hz_ && tone_hz_ >= 20 && tone_hz_ <= 20000) {
    Send("\x1b[10;" + std::to_string(tone_hz_) + "]");
    bell_hz_ = tone_hz_;
  }
  if (linux_console_ && tone_ms_ > 0 && tone_ms_ != bell_ms_ && tone_ms_ <= 2000) {
    Send("\x1b[11;" + std::to_string(tone_ms_) + "]");
    bell_ms_ = tone_ms_;
  }
  Send("\a");
}

int UnixTerminal::LastUsedRow() const {
  // The lowest row that shows something, or the one above the cursor.
  for (int r = kRows; r >= WhereY(); --r)
    for (int c = 1; c <= kCols; ++c)
      if (!ShowsNothing(CellAt(r, c))) return r;
  return WhereY() - 1;
}

void UnixTerminal::ReprintGrid() {
  // The last screen, printed onto the normal screen so it stays readable
  // after the program ends, as it would on the PC.  Blank cells in the
  // start-up attribute at the end of a row are left out.
  int last = LastUsedRow();
  // The terminal has its own settings back by now: where it turns a line
  // feed into CR LF itself, a CR of ours would come out twice.
  const tcflag_t oflag = g_sig.original.c_oflag;
  const std::string_view line_end = (oflag & OPOST) && (oflag & ONLCR) ? "\n" : "\r\n";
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
      if (!Page().growing()) {
        if (utf8_) out += Utf8(Cp437ToUnicode(cell.ch));
        else out += Cp437AsciiFallback(cell.ch);
      } else if (utf8_) {
        const CodePage::Glyph& g = Page().ScreenGlyph(cell.ch);
        out.append(g.bytes, g.len);
      } else {
        out += cell.ch >= 0x20 && cell.ch < 0x7F ? static_cast<char>(cell.ch) : '?';
      }
    }
    if (attr >= 0) out += "\x1b[0m";
    out += line_end;
  }
  WriteAll(g_sig.out_fd, out.data(), out.size());
}

}  // namespace bfentry::con::term
