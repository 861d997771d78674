// SPDX-License-Identifier: MIT
// The size policy as the terminal backend applies it: the terminal's size
// goes to the grid console, whose screen layout (screen_layout.h) composes
// the physical frame from it: the grid, with a row folded out on 24 rows
// and the status line on taller terminals, or the size notice alone.  The
// output side only sends what changed in that frame.
//
// A window being dragged reports a new size every few milliseconds, and
// each would redraw the whole screen.  So a resize is acted on once the
// size has been still for kResizeStillMs (or, in a drag that goes on,
// every kResizeMaxWaitMs), or at once when a key comes, which is judged by
// what the terminal shows; until then no frame is sent for a size the
// terminal no longer has.
#include <algorithm>

#include "console/terminal_internal.h"

namespace bfentry::con::term {

namespace {
constexpr int64_t kResizeStillMs = 15;
constexpr int64_t kResizeMaxWaitMs = 200;
}  // namespace

void UnixTerminal::Resized() {
  const int rows = rows_, cols = cols_;
  ReadSize();
  const int64_t now = NowMs();
  if (!resize_pending_) {
    resize_pending_ = true;
    resize_first_ms_ = now;
  } else if (rows == rows_ && cols == cols_) {
    return;  // the same size again: still since it was last seen
  }
  resize_due_ms_ = std::min(now + kResizeStillMs, resize_first_ms_ + kResizeMaxWaitMs);
}

void UnixTerminal::ApplyResize() {
  if (!resize_pending_) return;
  resize_pending_ = false;
  SetTerminalSize(TermRows(), TermCols());
  RedrawAll();
}

void UnixTerminal::ResizeIfDue() {
  if (resize_pending_ && NowMs() >= resize_due_ms_) ApplyResize();
}

std::optional<int64_t> UnixTerminal::ResizeDeadline() const {
  if (!resize_pending_) return std::nullopt;
  return resize_due_ms_;
}

void UnixTerminal::RedrawAll() {
  ClearShown();
  Flush();
}

void UnixTerminal::Flush() {
  if (g_open != this) return;
  HandleSignals();
  if (!g_sig.active) return;
  ResizeIfDue();
  if (resize_pending_) return;  // the size is still changing
  SendFrame(GridFrame::Compose(*this));
}

}  // namespace bfentry::con::term
