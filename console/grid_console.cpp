// SPDX-License-Identifier: MIT
#include "console/grid_console.h"
#include "console/grid_frame.h"

#include "console/screen_layout.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "console/code_page.h"

namespace bfentry::con {

namespace {
// Not owned: Install only swaps the pointer, and Get dereferences it unchecked, so a console must
// be installed before the first Get.
Console* g_current = nullptr;

bool OnScreen(int row, int col) {
  return row >= 1 && row <= Console::kRows && col >= 1 && col <= Console::kCols;
}
}  // namespace

Console& Get() { return *g_current; }
static std::shared_ptr<CodePage>& PageWithoutConsole() {
  static std::shared_ptr<CodePage> page = Cp437Page();
  return page;
}

CodePage& CurrentPage() {
  return g_current != nullptr ? g_current->Page() : *PageWithoutConsole();
}

void SetPageWithoutConsole(std::shared_ptr<CodePage> page) {
  PageWithoutConsole() = page ? std::move(page) : Cp437Page();
}

Console* Install(Console* c) {
  Console* old = g_current;
  g_current = c;
  return old;
}

std::string PadRight(std::string_view s, int width) {
  std::string r(s);
  if (static_cast<int>(r.size()) < width) r.append(width - r.size(), ' ');
  return r;
}

// For "abcd" in width 7, before is 1 and the remaining 2 spaces go on the right.
std::string Centre(std::string_view s, int width) {
  int len = static_cast<int>(s.size());
  if (len >= width) return std::string(s);
  int before = (width - len) / 2;
  std::string r(before, ' ');
  r.append(s);
  r.append(width - len - before, ' ');
  return r;
}

struct GridConsole::Composition {
  ScreenLayout::GridChanges changed;
  ScreenLayout layout;
  PhysicalFrame frame;
};

GridConsole::CompositionBox::CompositionBox() : p_(std::make_unique<Composition>()) {}
GridConsole::CompositionBox::CompositionBox(const CompositionBox& other)
    : p_(std::make_unique<Composition>(*other.p_)) {}
GridConsole::CompositionBox& GridConsole::CompositionBox::operator=(const CompositionBox& other) {
  *p_ = *other.p_;
  return *this;
}
GridConsole::CompositionBox::~CompositionBox() = default;

GridConsole::GridConsole() { cells_.fill(Cell{' ', 0x07}); }

void GridConsole::KeyTaken(KeyWord key, std::string_view refused) {
  refusal_.clear();
  exit_matched_ = 0;
  if (key == kRefusedCharKey) refused_ = Page().ForScreen(refused);
  else refused_.clear();
}

bool GridConsole::HasStatusLine() const { return ScreenLayout::HasStatusRow(term_rows_, term_cols_); }
const PhysicalFrame& GridFrame::Last(const GridConsole& c) { return c.comp_->frame; }
void GridFrame::Shown(GridConsole& c) { c.comp_->frame.ClearChanges(); }
const ScreenLayout& GridFrame::Layout(const GridConsole& c) { return c.comp_->layout; }
bool GridFrame::FormHidden(const GridConsole& c) { return TerminalShort(c) && c.comp_->frame.notice; }

void GridConsole::Put(int row, int col, uint8_t ch, uint8_t attr) {
  if (!OnScreen(row, col)) return;
  Cell& c = cells_[(row - 1) * kCols + (col - 1)];
  if (c.ch == ch && c.attr == attr) return;
  c = Cell{ch, attr};
  comp_->changed.Add(row, col, col);
}

template <typename CharAt>
void GridConsole::PutRun(int row, int col, int64_t count, uint8_t attr, CharAt char_at) {
  // Clipped to the row once.  Most runs (a field drawn again on every key)
  // change a cell or none: the first and the last cell that differ are
  // found, what lies between them is stored, and the row is marked over
  // those columns, the span one Put for each changed cell would have left.
  if (row < 1 || row > kRows || count <= 0) return;
  const int first = static_cast<int>(std::max<int64_t>(col, 1));
  const int last = static_cast<int>(std::min<int64_t>(int64_t{col} + count - 1, kCols));
  Cell* cells = &cells_[(row - 1) * kCols];
  auto want = [&](int c) { return Cell{char_at(int64_t{c} - col), attr}; };  // c 1-based
  int lo = first;
  while (lo <= last && cells[lo - 1] == want(lo)) ++lo;
  if (lo > last) return;
  int hi = last;
  while (cells[hi - 1] == want(hi)) --hi;  // stops at lo, which differs
  for (int c = lo; c <= hi; ++c) cells[c - 1] = want(c);
  comp_->changed.Add(row, lo, hi);
}

void GridConsole::WriteText(int row, int col, std::string_view bytes, uint8_t attr) {
  PutRun(row, col, static_cast<int64_t>(bytes.size()), attr,
         [bytes](int64_t i) { return static_cast<uint8_t>(bytes[static_cast<size_t>(i)]); });
}

void GridConsole::WriteRepeat(int row, int col, uint8_t ch, int count, uint8_t attr) {
  PutRun(row, col, count, attr, [ch](int64_t) { return ch; });
}

Cell GridConsole::CellAt(int row, int col) const {
  if (!OnScreen(row, col)) return Cell{};
  return cells_[(row - 1) * kCols + (col - 1)];
}

void GridConsole::LineFeed() {
  if (cur_row_ < kRows) {
    ++cur_row_;
    return;
  }
  // Top to bottom, so each row is read before it is overwritten; with r 1-based, index r * kCols
  // is already the row below.
  for (int r = 1; r < kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      Cell below = cells_[r * kCols + (c - 1)];
      Put(r, c, below.ch, below.attr);
    }
  WriteRepeat(kRows, 1, ' ', kCols, text_attr_);
}

void GridConsole::PutChar(uint8_t ch) {
  switch (ch) {
    case '\r':
      cur_col_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (cur_col_ > 1) --cur_col_;
      return;
    case 0x07:
      Bell();
      return;
    default:
      break;
  }
  Put(cur_row_, cur_col_, ch, text_attr_);
  // The wrap happens at once, so a character put at row 25, column 80 scrolls the screen
  // immediately.
  if (++cur_col_ > kCols) {
    cur_col_ = 1;
    LineFeed();
  }
}

void GridConsole::ClearScreen() {
  for (int r = 1; r <= kRows; ++r) WriteRepeat(r, 1, ' ', kCols, text_attr_);
  cur_row_ = cur_col_ = 1;
}

// With mapping active, 0x1E keeps its bright bit and becomes 0x0F, while 0x40, black on a colour,
// becomes 0x70.
uint8_t GridConsole::MapAttr(uint8_t attr) const {
  if (!mono_mapping_ || !monochrome_) return attr;
  // Monochrome adapters know normal, bright, reverse and blink only.
  uint8_t blink = attr & 0x80;
  uint8_t bg = (attr >> 4) & 0x07, fg = attr & 0x0F;
  if (bg != 0 && (fg & 0x07) == 0) return blink | 0x70;  // reverse
  return blink | (fg & 0x08) | 0x07;
}

void GridConsole::GotoXY(int col, int row) {
  if (!OnScreen(row, col)) return;
  cur_row_ = row;
  cur_col_ = col;
}

void* GridConsole::Allocate(size_t size) { return ::operator new(size, std::nothrow); }

void GridConsole::Free(void* block, size_t /*size*/) {
  if (block) ::operator delete(block);
}

const std::string& GridConsole::ProgramStatus() const {
  if (status_stale_ && HasStatusLine()) {
    status_ = status_source_();
    status_stale_ = false;
  }
  return status_;
}

std::string GridConsole::StatusLineText() const {
  if (!HasStatusLine()) return {};
  return refusal_.empty() ? ProgramStatus() : refusal_;
}

void GridConsole::SetNoticeExit(const NoticeExit& way_out) {
  exit_count_ = way_out.leave ? std::clamp(way_out.count, 0, 2) : 0;
  for (int i = 0; i < 2; ++i) exit_keys_[i] = way_out.keys[i];
  exit_leave_ = way_out.leave;
  exit_matched_ = 0;
  comp_->layout.SetNoticeHint(exit_count_ > 0 ? way_out.hint : std::string_view());
}

namespace {

// A key as the key table holds it: its character, or for an extended key
// its scan code with the character 0.  A second or later character folds
// to its control code, as the key reader does.
KeyWord KeyIdentity(KeyWord k, bool later) {
  auto ch = static_cast<uint8_t>(k & 0xFF);
  if (ch == 0) return static_cast<KeyWord>(k & 0xFF00);
  if (later) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    if (ch >= 0x41 && ch <= 0x5F) ch = static_cast<uint8_t>(ch - 0x40);
  }
  return ch;
}

}  // namespace

bool GridFrame::NoticeWayOutKey(GridConsole& c, KeyWord k) {
  if (c.exit_count_ == 0) return false;
  const bool later = c.exit_matched_ > 0;
  if (KeyIdentity(k, later) == KeyIdentity(c.exit_keys_[c.exit_matched_], later)) {
    ++c.exit_matched_;
  } else {
    // A wrong second key may begin the way out afresh.
    c.exit_matched_ = KeyIdentity(k, false) == KeyIdentity(c.exit_keys_[0], false) ? 1 : 0;
  }
  if (c.exit_matched_ < c.exit_count_) return false;
  c.exit_matched_ = 0;
  return true;
}

void GridFrame::LeaveFromNotice(GridConsole& c) {
  c.exit_leave_();
  // A leave routine must end the program; should it return, the program
  // still ends rather than act on keys typed at a hidden form.
  c.Exit(1);
  std::abort();  // not reached: Exit does not return
}

const PhysicalFrame& GridFrame::Compose(GridConsole& c) {
  GridConsole::Composition& comp = *c.comp_;
  comp.layout.Compose(c.cells_, comp.changed, c.cur_row_, c.cur_col_, c.shape_,
                      c.refusal_.empty() ? c.ProgramStatus() : c.refusal_, c.term_rows_,
                      c.term_cols_, comp.frame);
  comp.changed.Clear();
  return comp.frame;
}

// A row off the screen gives 80 spaces, since CellAt returns a default cell there.
std::string GridConsole::RowText(int row) const {
  std::string s;
  for (int c = 1; c <= kCols; ++c) s.push_back(static_cast<char>(CellAt(row, c).ch));
  return s;
}

std::string GridConsole::RowAttrs(int row) const {
  std::string s;
  for (int c = 1; c <= kCols; ++c) s.push_back(static_cast<char>(CellAt(row, c).attr));
  return s;
}

}  // namespace bfentry::con
