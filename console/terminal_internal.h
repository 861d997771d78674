// SPDX-License-Identifier: MIT
// Private to the terminal backend's files (terminal_*.cpp); nothing outside
// console/ and its tests includes it.  One class, UnixTerminal, whose members are defined
// by concern:
//   terminal_console.cpp  opening, closing and Exit: the order of the steps;
//   terminal_signals.cpp  the signal handlers and the prepared restore bytes;
//   terminal_modes.cpp    raw mode, our terminal modes, the kitty query;
//   terminal_output.cpp   getting a frame onto the terminal (terminfo and the
//                         cell encoder):
//                         changed cells, colours, cursor shape, the notice
//                         text, the bell, the reprint at exit;
//   terminal_input.cpp    reading, decoding and queueing input; the paste
//                         and Esc timers; delays;
//   terminal_size.cpp     the size policy: what the terminal shows (the
//                         80x25 grid or the size notice) and resizing.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bell_bursts_internal.h"
#include "cell_encoder.h"
#include "grid_frame.h"
#include "key_decoder.h"
#include "terminal_console.h"

namespace bfentry::con::term {

// ---------------------------------------------------------------------------
// What the signal handlers need, prepared in advance: they may only make
// async-signal-safe calls (write, tcsetattr, _exit), so the bytes that give
// the terminal back are built beforehand, in one of two buffers, and
// published by flipping `which`.

// tcsetattr until a signal no longer cuts it short.  A host program's
// handler without SA_RESTART (a timer's SIGALRM, say) makes a TCSADRAIN
// that finds it pending fail with EINTR, which would leave the terminal in
// raw mode after the program.  Async-signal-safe.
inline int SetTerminalSettings(int fd, int when, const struct termios& t) {
  int r;
  do r = tcsetattr(fd, when, &t);
  while (r != 0 && errno == EINTR);
  return r;
}

constexpr size_t kRestoreMax = 512;

struct SignalShared {
  char restore[2][kRestoreMax];
  volatile sig_atomic_t restore_len[2] = {0, 0};
  volatile sig_atomic_t which = 0;
  struct termios original {};
  int in_fd = 0, out_fd = 1;
  volatile sig_atomic_t active = 0;   // the terminal is in our modes
  volatile sig_atomic_t stopped = 0;  // given back for a stop signal
  volatile sig_atomic_t winch = 0, cont = 0;
  int wake_read = -1, wake_write = -1;  // self-pipe: wakes the wait in poll
  // The terminal opened once more for reading, a description of our own:
  // a wait without a deadline is a blocking read on it (one system call a
  // key, not a poll and a read).  A handler that flags something while
  // `reading` makes it non-blocking, so a read it came too late to
  // interrupt returns at once (EAGAIN), and sets `nonblocking`; once
  // `reading` is off again the reader makes it blocking (it may be /dev/tty,
  // which output uses too).  -1: no such descriptor, every wait polls.
  int read_fd = -1;
  volatile sig_atomic_t reading = 0, nonblocking = 0;
};

extern SignalShared g_sig;

// All of `n` bytes to `fd`, retrying on EINTR; async-signal-safe.
void WriteAll(int fd, const char* p, size_t n);
// Gives the terminal back from any context, signal handlers included,
// without waiting more than a few tens of milliseconds for a terminal that
// does not read.
void RestoreFromSignal();
// Empties the self-pipe once poll has seen it readable.
void DrainWake();
// Wakes the input wait, whichever kind it is; async-signal-safe.
void CutWaitShort();
// Creates the self-pipe once per process; false with `error` set on failure.
bool MakeWakePipe(std::string& error);
// Installs the handlers for every signal whose default action ends the
// process (those ignored from the start excepted), the stop, continue and
// resize handlers, and the terminate handler; the restore bytes must be
// built before.  What each signal did before is kept.
void InstallSignalHandlers();
// Puts back what the signals did before InstallSignalHandlers; called once
// the terminal has been given back, so a signal then (a Ctrl-C during the
// exit) takes its ordinary course.  Not for signal handlers.
void RemoveSignalHandlers();
// The signals whose default action ends the process, real-time ones
// included.
std::vector<int> EndingSignals();

// A string capability of the terminal description, "" when it has none.
std::string TermCap(const char* name);

// Milliseconds on the monotonic clock: the decoder's and Delay's time base.
int64_t NowMs();

// The cursor shapes a terminal can show for a raw PC shape (start and end
// scan line).  Bit 0x2000 hides the cursor.
enum class Shape { kUnknown, kHidden, kUnderline, kThick, kBlock };
Shape ShapeOf(uint16_t raw);

// The logical screen never changes size; the terminal must hold it.
constexpr int kNeedRows = Console::kRows, kNeedCols = Console::kCols;

class UnixTerminal final : public TerminalConsole {
 public:
  UnixTerminal() = default;
  ~UnixTerminal() override { Shutdown(true); }

  bool Open(std::string& error);

  bool KeyPressed() override;
  KeyWord ReadKey() override;
  void WaitForInput() override;
  bool LastKeyPasted() const override { return last_pasted_; }
  bool ShowsColour() const override { return colours_ > 0; }
  size_t DropPastedKeys() override;
  bool PastedKeyWaiting() const override;
  // The bell: ToneOn starts a tone, a Delay while it is on adds to its
  // length and does not wait (the terminal's bell keeps its own time), and
  // ToneOff sends one BEL if the tone begins a burst (BellBursts).
  void ToneOn(unsigned hertz) override;
  void ToneOff() override;
  void Delay(unsigned ms) override;
  [[noreturn]] void Exit(int code) override;
  void Flush() override;

  DecodedInput ReadInput() override;
  bool KittyKeyboard() const override { return kitty_pushed_; }
  void SetKeepLastScreen(bool keep) override { keep_last_screen_ = keep; }

  void Shutdown(bool reprint);

 protected:
  // Cells are encoded and typed characters decoded through the new page.
  void PageChanged() override;

 private:
  // --- modes
  // raw_ from the original settings.
  void MakeRawSettings();
  // Our terminal modes (keypad, bell, bracketed paste, keyboard protocol),
  // set at start and again on every resume.
  void EnterModes();
  // The bytes that undo what EnterModes and the cursor shapes did, short of
  // what StopScreen undoes.
  std::string LeaveModesBytes() const;
  std::string LeaveXtermBytes() const;
  void QueryKitty();
  void KittyAnswered();
  // The user's cursor style, as the terminal reported it (`style` >= 0) or
  // not (-1), and the device attributes' answer, after which no report is
  // to come.
  void CursorStyleReported(int style);
  void CursorStyleUnreported();
  // Whether the cursor's style is ours to change, and the bytes that give
  // the user's back ("" where it is never changed).
  bool MayShapeCursor() const;
  std::string CursorGiveBack() const;
  void CursorStyleSettled();
  void Resumed();

  // --- signals
  void BuildRestoreBytes();
  // Acts on what the handlers flagged (resume, resize) outside them.
  void HandleSignals();

  // --- output
  // Reads the terminal description for `term` (UTF-8 or not as utf8_ says)
  // and the colours it has; false with `error` set.
  bool StartOutput(const char* term, std::string& error);
  // Reads the size and enters the alternate screen, if there is one; false
  // if it cannot.
  bool StartScreen();
  // Reads the terminal's size again.
  void ReadSize();
  int TermRows() const;
  int TermCols() const;
  // After a stop: the alternate screen taken again, its contents unknown.
  void RestartScreen();
  // Leaves the alternate screen, resets colours and the keypad.
  void StopScreen();
  // Bytes for the terminal itself, in order with the frames' bytes.  (Not
  // Console::Write, which is text output at the grid cursor.)
  void Send(std::string_view s);
  // Forgets what the terminal shows: the next frame is sent whole.
  void ClearShown();
  // Sends the frame's changed cells, the cursor's shape and its place.
  void SendFrame(const PhysicalFrame& frame);
  // Writes out the bytes collected, with nothing new drawn.
  void SendPending();
  void SendCursor(uint16_t raw_shape);
  void ReprintGrid();
  int LastUsedRow() const;

  // --- input
  // Waits up to `timeout_ms` (-1: without limit) for terminal input or a
  // signal's wake-up, decodes what came and queues it.
  void Pump(int timeout_ms);
  // Pump's two ways to wait: a blocking read (no time limit), or a poll on
  // the terminal and the self-pipe, then a read.  True when bytes came.
  bool ReadWaiting();
  bool PollAndRead(int timeout_ms);
  // What a read returned (`n`): bytes go to the decoder (true); an error
  // other than EINTR/EAGAIN is a hang-up, and so is an end the terminal
  // confirms (poll says hung up) or that comes twice with no byte between.
  // A lone end is a canonical-mode end-of-file key: something else on the
  // terminal changed its settings, and ours are put back.
  bool TakeRead(const char* buf, ssize_t n);
  // Whether poll, asked without waiting, says the terminal hung up.
  bool TerminalGone() const;
  bool ended_once_ = false;  // the last read returned an end
  void HandleInputs();
  bool HasKey();
  void DropNonKeys();
  [[noreturn]] void HangUp();

  // --- size policy
  // The terminal reported a resize: its size is read again, and shown whole
  // once it has been still a while (ApplyResize).
  void Resized();
  // The size read last goes to the grid, and the frame for it is shown
  // whole; nothing when no resize waits.
  void ApplyResize();
  void ResizeIfDue();
  // When a resize waiting must be applied, if one is.
  std::optional<int64_t> ResizeDeadline() const;
  void RedrawAll();
  bool resize_pending_ = false;
  int64_t resize_first_ms_ = 0, resize_due_ms_ = 0;

  bool utf8_ = true;
  bool linux_console_ = false;
  // Opening: which descriptors, then everything else on them.
  int TakeTerminal(std::string& error);
  bool OpenOn(int in_fd, int out_fd, std::string& error);
  void ReleaseTerminal();
  // g_sig.read_fd, opened at the first call; false when there is none.
  bool ReadDescriptor();
  bool read_fd_tried_ = false;
  int tty_fd_ = -1;  // /dev/tty when opened for want of a terminal on 0 and 1

  bool alt_screen_ = false;
  bool keep_last_screen_ = true;
  bool xterm_ = false;  // TERM names an xterm-compatible terminal
  // The terminal takes xterm's metaSendsEscape mode (1036) with its save
  // and restore: xterm and mlterm, which both send Alt as the 8th bit by
  // default.
  bool meta_escape_ = false;
  int colours_ = 8;
  bool kitty_pushed_ = false;
  bool awaiting_kitty_ = false;  // queries sent, device attributes not yet answered
  bool pasting_ = false;         // between the decoder's paste begin and end
  bool last_pasted_ = false;     // the key ReadKey returned last came from a paste
  unsigned bell_hz_ = 0, bell_ms_ = 0;  // the Linux console's bell as last set
  bool tone_on_ = false;
  unsigned tone_hz_ = 0, tone_ms_ = 0;
  int64_t tone_at_ = 0;
  BellBursts bells_;
  std::string civis_, cnorm_, keypad_on_, keypad_off_, leave_alt_;
  std::string cursor_reset_;  // terminfo's Se: the terminal's own cursor shape
  // How the user's cursor style is given back: asked for at start (no style
  // is changed before the answer), then as the terminal reported it, by
  // terminfo's Se, or not at all, the style never being changed.
  enum class CursorStyle : uint8_t { kAsking, kReported, kTerminfo, kUntouched };
  CursorStyle cursor_style_ = CursorStyle::kAsking;
  int reported_style_ = -1;  // the DECSCUSR parameter the terminal reported
  struct termios raw_ {};

  KeyDecoder decoder_;
  std::deque<DecodedInput> inputs_;
  size_t run_taken_ = 0;  // characters of the kText run at inputs_'s front already read
  TermCaps caps_;
  // What the terminal shows (TermRows x TermCols), as the cell encoder
  // tracks it.  A blank may hold another foreground than the frame's.
  TermScreen screen_;
  std::string out_;     // bytes not yet written
  int rows_ = 24, cols_ = 80;  // the terminal's size as last read
  Shape shown_shape_ = Shape::kUnknown;
};

// The one open terminal console, or nullptr.
extern UnixTerminal* g_open;

}  // namespace bfentry::con::term
