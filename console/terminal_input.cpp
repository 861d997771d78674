// SPDX-License-Identifier: MIT
// The terminal backend's input side: waits for the terminal (a blocking
// read while no timer runs, else a poll on the terminal and the signal
// self-pipe together), feeds what arrives to the key decoder with the time
// it was read, and queues the decoder's output.  The decoder's deadline (a
// lone Esc, an unfinished sequence or paste) bounds every wait, so its
// timers expire without further input.  Answers to the keyboard protocol query are taken
// out here; paste begin and end mark the keys between them as pasted.  A
// terminal that goes away ends the program as a hang-up would.  While the
// form is hidden behind the size notice, keys are dropped as they arrive,
// but for the notice's way out.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "console/terminal_internal.h"

namespace bfentry::con::term {

namespace {
// A key, or a run of pasted characters that ReadKey hands out as keys.
bool IsKey(const DecodedInput& d) {
  return d.kind == DecodedInput::kKey || d.kind == DecodedInput::kText;
}
}  // namespace

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void UnixTerminal::HangUp() {
  // The terminal is gone: nothing can be shown or read any more.
  RestoreFromSignal();
  RemoveSignalHandlers();
  g_open = nullptr;
  std::exit(128 + SIGHUP);
}

void UnixTerminal::Pump(int timeout_ms) {
  for (std::optional<int64_t> d : {decoder_.Deadline(), ResizeDeadline()}) {
    if (!d) continue;
    int64_t left = *d - NowMs();
    if (left < 0) left = 0;
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
  }
  bool got_bytes = timeout_ms < 0 && ReadDescriptor() ? ReadWaiting() : PollAndRead(timeout_ms);
  // A deadline is judged only at the end of a wait that brought no byte:
  // bytes that waited while the program was busy (a bell, a stalled
  // terminal, a stop until SIGCONT) are read, and belong with what came
  // before them, first.  A wait a signal cut short saw no silence, so the
  // terminal is looked at once more before the deadline counts.
  if (!got_bytes && decoder_.Deadline()) got_bytes = PollAndRead(0);
  if (!got_bytes) decoder_.Expire(NowMs());
  // A resize first: keys are judged by what the terminal shows now.
  HandleSignals();
  ResizeIfDue();
  if (decoder_.HasOutput()) ApplyResize();  // a key does not wait for the size to settle
  HandleInputs();
}

bool UnixTerminal::ReadWaiting() {
  char buf[4096];
  g_sig.reading = 1;
  ssize_t n = -1;
  errno = EINTR;
  // A flag raised before `reading` was set is seen here; one raised after
  // it makes the read return (CutWaitShort).
  if (!g_sig.winch && !g_sig.cont) n = read(g_sig.read_fd, buf, sizeof buf);
  const int read_errno = errno;
  g_sig.reading = 0;
  // No handler sets the flag from here on: made blocking again for the next
  // wait and for output, even when the read had bytes before the handler came.
  if (g_sig.nonblocking) {
    g_sig.nonblocking = 0;
    fcntl(g_sig.read_fd, F_SETFL, 0);
  }
  errno = read_errno;
  return TakeRead(buf, n);
}

bool UnixTerminal::PollAndRead(int timeout_ms) {
  struct pollfd p[2] = {{g_sig.in_fd, POLLIN, 0}, {g_sig.wake_read, POLLIN, 0}};
  int r = poll(p, 2, timeout_ms);
  if (r < 0 && errno != EINTR) HangUp();
  if (r > 0 && (p[1].revents & POLLIN)) DrainWake();
  if (r > 0 && (p[0].revents & POLLNVAL)) HangUp();
  if (r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    return TakeRead(buf, read(g_sig.in_fd, buf, sizeof buf));
  }
  return false;
}

bool UnixTerminal::TerminalGone() const {
  struct pollfd p = {g_sig.in_fd, POLLIN, 0};
  return poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool UnixTerminal::TakeRead(const char* buf, ssize_t n) {
  if (n > 0) {
    ended_once_ = false;
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), NowMs());
    return true;
  }
  if (n < 0) {
    if (errno != EINTR && errno != EAGAIN) HangUp();
    return false;
  }
  // Raw mode (one byte at least per read) never reads an end from a live
  // terminal; a program sharing it that switched it to canonical mode
  // makes an end-of-file key read as one.  That is no reason to leave.
  if (ended_once_ || TerminalGone()) HangUp();
  ended_once_ = true;
  SetTerminalSettings(g_sig.in_fd, TCSANOW, raw_);
  return false;
}

void UnixTerminal::HandleInputs() {
  bool dropped = false;
  // Taken from the decoder's queue in place: a key is moved once, onto
  // inputs_.
  std::deque<DecodedInput>& decoded = decoder_.output();
  for (; !decoded.empty(); decoded.pop_front()) {
    DecodedInput& d = decoded.front();
    if ((IsKey(d) || d.kind == DecodedInput::kUnstorable) && GridFrame::FormHidden(*this)) {
      // No key acts on a form the user cannot see (the size notice shows
      // instead): each is dropped, the bell says so; only the way out the
      // notice names acts, and ends the program.
      if (d.kind == DecodedInput::kKey && GridFrame::NoticeWayOutKey(*this, d.key))
        GridFrame::LeaveFromNotice(*this);
      if (d.kind == DecodedInput::kText)
        for (char c : d.text)
          if (GridFrame::NoticeWayOutKey(*this, CharKey(static_cast<uint8_t>(c))))
            GridFrame::LeaveFromNotice(*this);
      dropped = true;
    } else if (d.kind == DecodedInput::kDropped) {
      dropped = true;  // typing taken for the rest of a cut-off paste
    } else if (d.kind == DecodedInput::kKittyFlags) {
      if (awaiting_kitty_) KittyAnswered();
    } else if (d.kind == DecodedInput::kCursorStyle) {
      CursorStyleReported(d.value);
    } else if (d.kind == DecodedInput::kDeviceAttributes) {
      awaiting_kitty_ = false;  // no kitty answer came before it: not offered
      CursorStyleUnreported();
    } else {
      if (d.kind == DecodedInput::kPasteBegin) pasting_ = true;
      if (d.kind == DecodedInput::kPasteEnd) pasting_ = false;
      // A character a growing page refuses reaches the program, which shows
      // the page's reason among its messages.
      if (d.kind == DecodedInput::kUnstorable && !d.reason.empty()) {
        d.kind = DecodedInput::kKey;
        d.key = kRefusedCharKey;
      }
      if (IsKey(d)) d.pasted = pasting_;
      inputs_.push_back(std::move(d));
    }
  }
  if (dropped) {
    Bell();  // once for a burst, not a bell for every pasted byte
    SendPending();
  }
}

void UnixTerminal::DropNonKeys() {
  while (!inputs_.empty() && !IsKey(inputs_.front())) {
    // Refused in its turn among the keys, so the reason outlasts the keys
    // typed before it.
    if (inputs_.front().kind == DecodedInput::kUnstorable) RefuseUnstorable();
    inputs_.pop_front();
  }
}

bool UnixTerminal::HasKey() {
  DropNonKeys();
  return !inputs_.empty();
}

bool UnixTerminal::KeyPressed() {
  if (HasKey()) return true;
  Flush();
  Pump(0);
  return HasKey();
}

void UnixTerminal::WaitForInput() {
  while (!HasKey()) {
    Flush();
    Pump(-1);
  }
}

KeyWord UnixTerminal::ReadKey() {
  WaitForInput();
  DecodedInput& front = inputs_.front();
  KeyWord k;
  last_pasted_ = front.pasted;
  if (front.kind == DecodedInput::kText) {
    // A run hands out its characters one by one and goes once all are read.
    k = CharKey(static_cast<uint8_t>(front.text[run_taken_]));
    KeyTaken(k);
    if (++run_taken_ == front.text.size()) {
      run_taken_ = 0;
      inputs_.pop_front();
    }
  } else {
    k = front.key;
    KeyTaken(k, front.reason);
    inputs_.pop_front();
  }
  if (k == pckey::kBreak && BreakCheck()) {
    // Break checking on: Ctrl-Break stops the program, as an interrupt.
    RestoreFromSignal();
    RemoveSignalHandlers();
    g_open = nullptr;
    std::exit(128 + SIGINT);
  }
  return k;
}

size_t UnixTerminal::DropPastedKeys() {
  // The paste's end (a marker, not a key) stops it: a second paste is not
  // this one's rest.  Controls it brought, dropped already, do not.
  size_t n = 0;
  while (!inputs_.empty()) {
    const DecodedInput& d = inputs_.front();
    if (d.kind == DecodedInput::kText) n += d.text.size() - run_taken_;
    else if (d.kind == DecodedInput::kKey && d.pasted) ++n;
    else if (d.kind != DecodedInput::kIgnored) break;
    run_taken_ = 0;
    inputs_.pop_front();
  }
  return n;
}

bool UnixTerminal::PastedKeyWaiting() const {
  // Dropped bytes between the characters do not end the run; a refusal, a
  // paste's end or a typed key does.
  for (const DecodedInput& d : inputs_) {
    if (d.kind == DecodedInput::kIgnored) continue;
    return IsKey(d) && d.pasted;
  }
  return false;
}

DecodedInput UnixTerminal::ReadInput() {
  while (inputs_.empty()) {
    Flush();
    Pump(-1);
  }
  DecodedInput d = std::move(inputs_.front());
  inputs_.pop_front();
  // What ReadKey has already handed out of a run is not handed out again.
  d.text.erase(0, run_taken_);
  run_taken_ = 0;
  if (IsKey(d)) KeyTaken(d.key, d.reason);
  return d;
}

void UnixTerminal::Delay(unsigned ms) {
  if (tone_on_) {
    tone_ms_ += ms;  // the bell's length; the terminal keeps its time
    return;
  }
  Flush();
  int64_t until = NowMs() + ms;
  for (;;) {
    int64_t left = until - NowMs();
    if (left <= 0) break;
    if (std::optional<int64_t> due = ResizeDeadline()) left = std::max<int64_t>(0, std::min(left, *due - NowMs()));
    struct pollfd p{g_sig.wake_read, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) {
      DrainWake();
      HandleSignals();
    }
    ResizeIfDue();
  }
}

}  // namespace bfentry::con::term
