// SPDX-License-Identifier: MIT
#include "console/cell_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/attr_map.h"
#include "console/code_page.h"
#include "console/cp437.h"

namespace bfentry::con {

namespace {

// Longest run of unchanged cells rewritten instead of moving over it, and
// of repeated one-cell moves (cuf1, BS, LF ...): beyond these the
// parameterised moves are always shorter.
constexpr int kMaxRewrite = 16;
constexpr int kMaxRepeat = 8;

// A glyph's bytes on the terminal: UTF-8 (at most 3 bytes for code page
// 437) or the ASCII stand-in.
using Glyph = CodePage::Glyph;

std::array<Glyph, 256> BuildGlyphs(bool utf8) {
  std::array<Glyph, 256> t{};
  for (int b = 0; b < 256; ++b) {
    Glyph& g = t[static_cast<size_t>(b)];
    if (!utf8) {
      g.bytes[0] = b == 0 ? ' ' : Cp437AsciiFallback(static_cast<uint8_t>(b));
      g.len = 1;
      continue;
    }
    char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    if (cp < 0x80) {
      g.bytes[0] = static_cast<char>(cp);
      g.len = 1;
    } else if (cp < 0x800) {
      g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      g.len = 2;
    } else {
      g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      g.len = 3;
    }
  }
  return t;
}

// A growing page on a terminal without UTF-8: its ASCII shows, every other
// character as "?".
std::array<Glyph, 256> BuildGrowingAscii() {
  std::array<Glyph, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<size_t>(b)] = Glyph{{b == 0 ? ' ' : b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?'}, 1};
  return t;
}

// The 256 glyphs of the caps' page, indexed by byte.  A growing page's own
// table follows it as it grows.
const Glyph* GlyphTable(const TermCaps& k) {
  static const std::array<Glyph, 256> kUtf8 = BuildGlyphs(true), kAscii = BuildGlyphs(false),
                                      kGrowingAscii = BuildGrowingAscii();
  if (k.page == nullptr || !k.page->growing()) return (k.utf8 ? kUtf8 : kAscii).data();
  return k.utf8 ? &k.page->ScreenGlyph(0) : kGrowingAscii.data();
}

// An attribute as the terminal's pen holds it; colour -1 is the terminal's
// own default.
struct Look {
  int fg = -1, bg = -1;
  bool bold = false, blink = false, rev = false, ul = false;
  friend bool operator==(const Look&, const Look&) = default;
};

Look LookOf(int attr, int colours) {
  TermColour t = MapPcAttr(static_cast<uint8_t>(attr), colours);
  Look l;
  if (!t.terminal_default) {
    l.fg = t.fg;
    l.bg = t.bg;
  }
  l.bold = t.bold;
  l.blink = t.blink;
  l.rev = t.reverse;
  l.ul = t.underline;
  return l;
}

// SGR parameters as they are built: a few short numbers, so a fixed
// buffer (an SGR is composed for every change of colour in a flush).
class SgrParams {
 public:
  void Add(std::string_view p) {
    if (n_ > 0) buf_[n_++] = ';';
    for (char c : p) buf_[n_++] = c;
  }
  // Colours: 3n / 9n (bright) foreground, 4n background, 39 / 49 the
  // terminal's default.
  void Fg(int colour) { AddColour(colour, '3', '9'); }
  void Bg(int colour) { AddColour(colour, '4', '4'); }
  size_t size() const { return n_; }
  std::string_view view() const { return {buf_, n_}; }

 private:
  void AddColour(int colour, char base, char bright) {
    if (n_ > 0) buf_[n_++] = ';';
    buf_[n_++] = colour >= 8 ? bright : base;
    buf_[n_++] = colour < 0 ? '9' : static_cast<char>('0' + (colour & 7));
  }
  // At most seven parameters (a reset, four attributes, two colours) of
  // at most two characters each, and their separators: 20 bytes.
  char buf_[24];
  size_t n_ = 0;
};

void AppendCsi(std::string& out, std::string_view params, char final) {
  out += "\x1b[";
  out += params;
  out += final;
}

// Appends the SGR sequence from pen `from` (-1: unknown) to `to`; nothing
// when nothing changes.
void AppendSgrChange(const TermCaps& caps, int from, int to, std::string& out) {
  if (!caps.sgr || from == to) return;
  const Look b = LookOf(to, caps.colours);
  // From a reset: only what differs from the terminal's defaults.
  SgrParams reset;
  if (b.bold || b.blink || b.rev || b.ul || b.fg >= 0 || b.bg >= 0) reset.Add("0");
  if (b.bold) reset.Add("1");
  if (b.blink) reset.Add("5");
  if (b.rev) reset.Add("7");
  if (b.ul) reset.Add("4");
  if (b.fg >= 0) reset.Fg(b.fg);
  if (b.bg >= 0) reset.Bg(b.bg);
  if (from < 0) {
    AppendCsi(out, reset.view(), 'm');
    return;
  }
  const Look a = LookOf(from, caps.colours);
  if (a == b) return;
  SgrParams change;
  if (a.bold && !b.bold) change.Add("22");
  if (a.blink && !b.blink) change.Add("25");
  if (a.rev && !b.rev) change.Add("27");
  if (a.ul && !b.ul) change.Add("24");
  if (!a.bold && b.bold) change.Add("1");
  if (!a.blink && b.blink) change.Add("5");
  if (!a.rev && b.rev) change.Add("7");
  if (!a.ul && b.ul) change.Add("4");
  if (a.fg != b.fg) change.Fg(b.fg);
  if (a.bg != b.bg) change.Bg(b.bg);
  AppendCsi(out, reset.size() < change.size() ? reset.view() : change.view(), 'm');
}

void AppendRepeat(std::string& out, const std::string& one, int n) {
  for (int i = 0; i < n; ++i) out += one;
}

// A cursor motion, chosen by what it costs before any byte of it is built
// (every flush weighs several for each move).  The vertical part comes
// first, after an optional CR; the horizontal part may rewrite unchanged
// cells [from, to) of the target row.
enum class Step : uint8_t { kStay, kAbsolute, kParam, kRepeat, kRewrite };

struct Leg {
  Step step = Step::kStay;
  int n = 0;        // the absolute target, or the count
  size_t cost = 0;  // bytes
};

// One direction's moves: to an absolute place, by a count back or forward,
// one step back or forward.
struct Axis {
  const ParamCap &absolute, &back, &forward;
  const std::string &back1, &forward1;
};

struct Motion {
  bool cup = false;
  bool cr = false;
  Leg v, h;
  int from = 0, to = 0;  // the horizontal leg's columns
  size_t cost = 0;
};

class Encoder {
 public:
  Encoder(const TermCaps& k, const PhysicalFrame& f, TermScreen& s, std::string& out)
      : k_(k), f_(f), s_(s), out_(out), across_{k.hpa, k.cub, k.cuf, k.cub1, k.cuf1},
        down_{k.vpa, k.cuu, k.cud, k.cuu1, k.cud1}, glyphs_(GlyphTable(k)),
        ff_blank_(k.page == nullptr || !k.page->growing()) {}

  void Run(bool only_changed) {
    if (s_.rows != f_.rows || s_.cols != f_.cols ||
        s_.cells.size() != static_cast<size_t>(f_.rows * f_.cols)) {
      Clear();
      only_changed = false;
    }
    if (f_.changed.size() != static_cast<size_t>(f_.rows)) only_changed = false;
    const int rows = f_.rows, cols = f_.cols;
    // The frame's cursor is 1-based, 0 for none.
    const int cursor_row = f_.cursor_row - 1, cursor_col = f_.cursor_col - 1;
    bool cursor_inside = cursor_row >= 0 && cursor_row < rows && cursor_col >= 0 && cursor_col < cols;
    cursor_index_ = cursor_inside ? cursor_row * cols + cursor_col : -1;
    // Rows outside the frame's changed ones have nothing to look at, but
    // for the cursor's where its cell must be exact.
    int first_row = 0, end_row = rows;
    if (only_changed) {
      first_row = f_.changes ? std::max(f_.first_changed, 0) : rows;
      end_row = f_.changes ? std::min(f_.end_changed, rows) : 0;
      if (k_.exact_cursor_cell && cursor_row >= 0 && cursor_row < rows) {
        first_row = std::min(first_row, cursor_row);
        end_row = std::max(end_row, cursor_row + 1);
      }
    }
    for (int r = first_row; r < end_row; ++r) {
      // Cells unchanged since they were last encoded are shown already (each
      // written or looking alike), but for the cell under the cursor where
      // that must be exact: its row is looked at whole.
      int c = 0, end = cols;
      if (only_changed && !(k_.exact_cursor_cell && r == cursor_row)) {
        const ColumnSpan span = f_.changed[static_cast<size_t>(r)];
        if (span.empty()) continue;
        c = std::max(span.lo, 0);
        end = std::min(span.hi, cols);
      }
      while (c < end) {
        int i = r * cols + c;
        if (!NeedsWrite(i)) {
          ++c;
          continue;
        }
        // With automatic margins but no delayed wrap, writing the last
        // cell would scroll the screen: it is left as it is.
        if (k_.am && !k_.xenl && r == rows - 1 && c == cols - 1) break;
        const Cell want = f_.cells[static_cast<size_t>(i)];
        if (BlankGlyph(want.ch, ff_blank_) && TryErase(r, c)) continue;
        MoveTo(r, c);
        if (!(BlankGlyph(want.ch, ff_blank_) && !Exact(i) && PenShowsBlank(want))) SetPen(want.attr);
        Put(i);
        ++c;
      }
    }
    if (cursor_inside) MoveTo(cursor_row, cursor_col);
  }

 private:
  const Cell& Want(int i) const { return f_.cells[static_cast<size_t>(i)]; }
  Cell& Shown(int i) { return s_.cells[static_cast<size_t>(i)]; }
  const Cell& Shown(int i) const { return s_.cells[static_cast<size_t>(i)]; }
  bool Exact(int i) const { return k_.exact_cursor_cell && i == cursor_index_; }

  bool NeedsWrite(int i) const {
    const Cell w = Want(i), h = Shown(i);
    if (w == h) return false;
    if (Exact(i)) return true;
    return !LooksAlike(w.ch, w.attr, h.ch, h.attr, k_.colours, k_.blink_shows, ff_blank_);
  }

  // Whether a blank written in the current pen looks like `want`.
  bool PenShowsBlank(Cell want) const {
    return s_.pen >= 0 && LooksAlike(want.ch, static_cast<uint8_t>(s_.pen), want.ch, want.attr,
                                     k_.colours, k_.blink_shows, ff_blank_);
  }

  // An unchanged cell that writing again in the current pen keeps right.
  bool Rewritable(int i) const {
    if (NeedsWrite(i) || s_.pen < 0) return false;
    const Cell w = Want(i);
    if (w.attr == s_.pen) return true;
    return BlankGlyph(w.ch, ff_blank_) && !Exact(i) && PenShowsBlank(w);
  }

  void Clear() {
    // Clearing fills with the pen's background on most terminals (with or
    // without bce in terminfo: tmux does), so the default pen first.
    SetPen(0x07);
    out_ += k_.clear;
    s_.rows = f_.rows;
    s_.cols = f_.cols;
    s_.cells.assign(static_cast<size_t>(f_.rows * f_.cols), Cell{' ', 0x07});
    s_.row = 0;
    s_.col = 0;
  }

  void SetPen(int attr) {
    if (s_.pen == attr) return;
    AppendSgrChange(k_, s_.pen, attr, out_);
    s_.pen = attr;
  }

  void Put(int i) {
    const Cell w = Want(i);
    const Glyph& g = glyphs_[w.ch];
    out_.append(g.bytes, g.len);
    Shown(i) = Cell{w.ch, static_cast<uint8_t>(s_.pen)};
    ++s_.col;  // == cols: after the last column, a wrap may be pending
  }

  // The cheapest move along `axis` from `from` to `to`; false when the
  // terminal has none.  Ties go to the first considered.
  bool Along(const Axis& axis, int from, int to, Leg& best) const {
    best = Leg{};
    if (from == to) return true;
    bool have = false;
    if (axis.absolute.present())
      Consider(best, have, Step::kAbsolute, to, ExpandedSize(axis.absolute, to));
    const int n = to > from ? to - from : from - to;
    const ParamCap& parm = to > from ? axis.forward : axis.back;
    const std::string& one = to > from ? axis.forward1 : axis.back1;
    if (parm.present()) Consider(best, have, Step::kParam, n, ExpandedSize(parm, n));
    if (!one.empty() && n <= kMaxRepeat)
      Consider(best, have, Step::kRepeat, n, one.size() * static_cast<size_t>(n));
    return have;
  }

  // `best` becomes the step if there is none yet or it is cheaper.
  static void Consider(Leg& best, bool& have, Step step, int n, size_t bytes) {
    if (have && bytes >= best.cost) return;
    best = Leg{step, n, bytes};
    have = true;
  }

  // The cheapest of the horizontal moves on row `row` from column `from`,
  // rewriting the cells passed over among them.
  bool Horizontal(int row, int from, int to, Leg& best) const {
    bool have = Along(across_, from, to, best);
    const int n = to - from;
    if (n <= 0 || n > kMaxRewrite) return have;
    const int base = row * f_.cols;
    size_t cost = 0;
    for (int c = from; c < to; ++c) {
      if (!Rewritable(base + c)) return have;
      cost += glyphs_[Want(base + c).ch].len;
    }
    Consider(best, have, Step::kRewrite, n, cost);
    return have;
  }

  Motion Cheapest(int row, int col) const {
    Motion best;
    best.cup = true;
    best.cost = ExpandedSize(k_.cup, row, col);
    if (s_.row < 0 || s_.col < 0) return best;
    Leg v;
    if (!Along(down_, s_.row, row, v)) return best;
    auto keep = [&](bool cr, int from) {
      Leg h;
      if (!Horizontal(row, from, col, h)) return;
      size_t cost = (cr ? k_.cr.size() : 0) + v.cost + h.cost;
      if (cost >= best.cost) return;
      best = Motion{false, cr, v, h, from, col, cost};
    };
    // After the last column the column is not to be trusted for relative
    // moves (terminals differ); CR is.
    if (s_.col < f_.cols) keep(false, s_.col);
    if (!k_.cr.empty()) keep(true, 0);
    return best;
  }

  // The bytes a move along the row would cost (a CUP's if no other).
  size_t MoveCost(int row, int from, int to) const {
    if (from == to) return 0;
    Leg h;
    return Horizontal(row, from, to, h) ? h.cost : ExpandedSize(k_.cup, row, to);
  }

  void AppendLeg(const Axis& axis, const Leg& leg, int from, int to) {
    switch (leg.step) {
      case Step::kStay:
      case Step::kRewrite:
        break;
      case Step::kAbsolute:
        AppendExpanded(out_, axis.absolute, leg.n);
        break;
      case Step::kParam:
        AppendExpanded(out_, to > from ? axis.forward : axis.back, leg.n);
        break;
      case Step::kRepeat:
        AppendRepeat(out_, to > from ? axis.forward1 : axis.back1, leg.n);
        break;
    }
  }

  // Most calls find the cursor there already (each cell written moves it
  // on): that test stays apart from the motion, which is weighed only for
  // a real move.
  void MoveTo(int row, int col) {
    if (s_.row != row || s_.col != col) Move(row, col);
  }

  void Move(int row, int col) {
    const Motion m = Cheapest(row, col);
    if (m.cup) {
      AppendExpanded(out_, k_.cup, row, col);
    } else {
      if (m.cr) out_ += k_.cr;
      AppendLeg(down_, m.v, s_.row, row);
      AppendLeg(across_, m.h, m.from, m.to);
      if (m.h.step == Step::kRewrite) {
        // The unchanged cells again, in the current pen.
        for (int c = m.from; c < m.to; ++c) {
          int i = row * f_.cols + c;
          const Glyph& g = glyphs_[Want(i).ch];
          out_.append(g.bytes, g.len);
          Shown(i) = Cell{Want(i).ch, static_cast<uint8_t>(s_.pen)};
        }
      }
    }
    s_.row = row;
    s_.col = col;
  }

  // Erases the run of blanks starting at (row, col) when that is cheaper
  // than writing it; moves `col` past what it erased.
  bool TryErase(int row, int& col) {
    if (!k_.ech.present() && k_.el.empty()) return false;
    const int cols = f_.cols, base = row * cols;
    const Cell first = Want(base + col);
    // The pen to erase in: the current one if its blank looks right, else
    // the cell's own.  Without bce the terminal may erase in the default
    // background or (tmux) in the pen's: only a default pen is safe there.
    int pen = PenShowsBlank(first) ? s_.pen : first.attr;
    Look look = LookOf(pen, k_.colours);
    // An erase is not trusted to draw reverse video or an underline.
    if (look.rev || look.ul || (!k_.bce && look.bg >= 0)) return false;
    // Where a blank shows blink, an erase must not be trusted to make one.
    if (k_.blink_shows && look.blink) return false;
    if (!k_.bce && !LooksAlike(first.ch, first.attr, ' ', 0x07, k_.colours, k_.blink_shows, ff_blank_))
      return false;
    int end = col, last = col;
    while (end < cols) {
      int i = base + end;
      const Cell w = Want(i);
      if (!BlankGlyph(w.ch, ff_blank_) || Exact(i) ||
          !LooksAlike(w.ch, w.attr, ' ', static_cast<uint8_t>(pen), k_.colours, k_.blink_shows, ff_blank_))
        break;
      if (NeedsWrite(i)) last = end;
      ++end;
    }
    const int n = last - col + 1;
    // What follows in the row decides where the cursor is best left.
    int next = last + 1;
    while (next < cols && !NeedsWrite(base + next)) ++next;
    const bool more = next < cols;
    size_t write_cost = static_cast<size_t>(n) + (more ? MoveCost(row, last + 1, next) : 0);
    const size_t then = more ? MoveCost(row, col, next) : 0;
    size_t ech_cost = k_.ech.present() ? ExpandedSize(k_.ech, n) + then : SIZE_MAX;
    size_t el_cost = (!k_.el.empty() && end == cols) ? k_.el.size() + then : SIZE_MAX;
    if (write_cost <= ech_cost && write_cost <= el_cost) return false;
    MoveTo(row, col);
    SetPen(pen);
    int erased_to;
    if (el_cost <= ech_cost) {
      out_ += k_.el;
      erased_to = cols;
    } else {
      AppendExpanded(out_, k_.ech, n);
      erased_to = last + 1;
    }
    for (int c = col; c < erased_to; ++c) Shown(base + c) = Cell{' ', static_cast<uint8_t>(pen)};
    col = last + 1;
    return true;
  }

  const TermCaps& k_;
  const PhysicalFrame& f_;
  TermScreen& s_;
  std::string& out_;
  const Axis across_, down_;  // along a row, and down a column
  int cursor_index_ = -1;
  const Glyph* glyphs_;  // by byte
  const bool ff_blank_;  // 0xFF shows as a blank (code page 437)
};

}  // namespace

std::string SgrChange(const TermCaps& caps, int from, int to) {
  std::string s;
  AppendSgrChange(caps, from, to, s);
  return s;
}

void EncodeFrame(const TermCaps& caps, const PhysicalFrame& frame, TermScreen& shown,
                 std::string& out, bool only_changed) {
  Encoder(caps, frame, shown, out).Run(only_changed);
}

bool EncodeChanges(const TermCaps& caps, const PhysicalFrame& frame, TermScreen& shown,
                   std::string& out) {
  const bool cursor_there = frame.cursor_row == 0 ||
                            (shown.row == frame.cursor_row - 1 && shown.col == frame.cursor_col - 1);
  const bool same_size = shown.rows == frame.rows && shown.cols == frame.cols &&
                         shown.cells.size() == frame.cells.size();
  // Where the cell under the cursor must be exact, a cursor back on a cell
  // encoded while it was elsewhere (or hidden) may find it only alike.
  bool cursor_cell_right = true;
  if (caps.exact_cursor_cell && frame.cursor_row > 0 && same_size) {
    const size_t i = static_cast<size_t>((frame.cursor_row - 1) * frame.cols + frame.cursor_col - 1);
    cursor_cell_right = i >= frame.cells.size() || shown.cells[i] == frame.cells[i];
  }
  if (same_size && !frame.changes && cursor_there && cursor_cell_right) return false;
  Encoder(caps, frame, shown, out).Run(/*only_changed=*/true);
  return true;
}

}  // namespace bfentry::con
