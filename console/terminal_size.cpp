// The size policy: what the physical terminal shows.  The logical screen is
// always the 80x25 grid; a terminal at least that large shows it at the top
// left, a smaller one shows only a notice of the size needed, word-wrapped
// to the width there is, until it is large enough again.  This is the one
// place that decides between the two; the output side only sends what it
// is handed.
#include <cstdio>
#include <string_view>

#include "console/terminal_internal.h"

namespace con::term {

bool SlangTerminal::TooSmall() const { return TermRows() < kNeedRows || TermCols() < kNeedCols; }

void SlangTerminal::Resized() {
  ReadSize();
  too_small_ = TooSmall();
  RedrawAll();
}

void SlangTerminal::RedrawAll() {
  ClearShown();
  if (too_small_) {
    DrawNotice();
    return;
  }
  dirty_.set();
  Flush();
}

void SlangTerminal::DrawNotice() {
  int rows = TermRows(), cols = TermCols();
  char text[160];
  std::snprintf(text, sizeof text,
                "This form needs a terminal of at least %dx%d characters; this one is %dx%d. "
                "Please make the window larger.",
                kNeedCols, kNeedRows, cols, rows);
  std::vector<std::string> lines;
  std::string_view rest(text);
  while (!rest.empty() && static_cast<int>(lines.size()) < rows && cols > 0) {
    size_t take = rest.size();
    if (take > static_cast<size_t>(cols)) {
      size_t space = rest.rfind(' ', static_cast<size_t>(cols));
      take = (space == std::string_view::npos || space == 0) ? static_cast<size_t>(cols) : space;
    }
    lines.emplace_back(rest.substr(0, take));
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  SendNotice(lines);
}

void SlangTerminal::Flush() {
  if (g_open != this) return;
  HandleSignals();
  if (!g_sig.active) return;
  if (too_small_) {
    SendPending();  // the notice stays as drawn
    return;
  }
  SendGrid();
}

}  // namespace con::term
