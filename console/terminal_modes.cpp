// SPDX-License-Identifier: MIT
// The terminal's modes while the backend has it: raw input settings, the
// application keypad, the Linux console's bell, bracketed paste, Alt as Esc
// (xterm, mlterm), xterm's modified-key reporting, the kitty keyboard protocol (asked
// for without waiting, pushed once the terminal answers).  Every mode
// entered here is undone by LeaveModesBytes, which the restore bytes for the
// signal paths are built from as well; after a stop the modes are entered
// again.
#include <termios.h>

#include <string>

#include "console/terminal_internal.h"

namespace bfentry::con::term {

void UnixTerminal::MakeRawSettings() {
  // Raw mode: every byte as it comes, no echo, and no key raises a signal
  // (no ISIG: Ctrl-C, Ctrl-Z and Ctrl-\ are keys).
  raw_ = g_sig.original;
  raw_.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw_.c_oflag &= ~OPOST;
  raw_.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag &= ~(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

void UnixTerminal::EnterModes() {
  // Application keypad: tmux sends the keypad's Enter as a line feed
  // otherwise, which is Ctrl-Enter (end without saving) to the form.  In
  // this mode it is ESC O M, Enter; the keypad's other keys come as
  // ESC O p.. sequences that decode to their characters.
  Send(keypad_on_);
  if (linux_console_) Send("\x1b[10;700]\x1b[11;100]");  // the console's bell as our beep
  bell_hz_ = linux_console_ ? 700 : 0;
  Send("\x1b[?2004h");  // bracketed paste
  // A default xterm or mlterm sets the 8th bit for Alt, so Alt-B arrives
  // as "â": metaSendsEscape (its setting saved first, given back at the
  // end) makes it ESC b.
  if (meta_escape_) Send("\x1b[?1036s\x1b[?1036h");
  // modifyOtherKeys level 2 makes Ctrl-Enter and the other modified keys
  // CSI 27 ; mod ; code ~, distinct from plain ones.
  if (xterm_) Send("\x1b[>4;2m");
  if (kitty_pushed_) Send("\x1b[>1u");
}

std::string UnixTerminal::LeaveXtermBytes() const {
  // modifyOtherKeys back to the xterm's own resource value; the saved
  // metaSendsEscape setting restored.
  std::string s;
  if (xterm_) s += "\x1b[>4m";
  if (meta_escape_) s += "\x1b[?1036r";
  return s;
}

std::string UnixTerminal::LeaveModesBytes() const {
  std::string s;
  if (kitty_pushed_) s += "\x1b[<u";  // before leaving the screen whose stack it is
  s += "\x1b[?2004l";
  s += LeaveXtermBytes();
  s += cnorm_;
  s += CursorGiveBack();
  return s;
}

bool UnixTerminal::MayShapeCursor() const {
  return linux_console_ || cursor_style_ == CursorStyle::kReported ||
         cursor_style_ == CursorStyle::kTerminfo;
}

std::string UnixTerminal::CursorGiveBack() const {
  if (linux_console_) return "\x1b[?0c";
  switch (cursor_style_) {
    case CursorStyle::kReported:
      return "\x1b[" + std::to_string(reported_style_) + " q";
    case CursorStyle::kTerminfo:
      // The entry's reset, not ESC [ 0 q, which xterm turns into a blinking
      // block whatever the user had.
      return cursor_reset_;
    case CursorStyle::kAsking:
    case CursorStyle::kUntouched:
      break;
  }
  return {};
}

void UnixTerminal::CursorStyleReported(int style) {
  if (cursor_style_ != CursorStyle::kAsking || style < 0) return;  // a refusal: Se, or nothing
  cursor_style_ = CursorStyle::kReported;
  reported_style_ = style;
  CursorStyleSettled();
}

void UnixTerminal::CursorStyleUnreported() {
  if (cursor_style_ != CursorStyle::kAsking) return;
  cursor_style_ = cursor_reset_.empty() ? CursorStyle::kUntouched : CursorStyle::kTerminfo;
  CursorStyleSettled();
}

void UnixTerminal::CursorStyleSettled() {
  BuildRestoreBytes();
  // The style wanted so far was not sent: the next frame sends it.
  if (MayShapeCursor() && shown_shape_ != Shape::kHidden) shown_shape_ = Shape::kUnknown;
}

void UnixTerminal::QueryKitty() {
  // Ask whether the kitty keyboard protocol is there and for the cursor's
  // style (DECRQSS for DECSCUSR), then for the device attributes, which
  // every terminal answers: the answers to the first two, if any, come
  // before the answer to the last.  Nothing waits for them: the form is
  // drawn at once and the answers are taken as they arrive among the keys
  // (HandleInputs); keys typed before are legacy-encoded, which the decoder
  // reads all the same, and the cursor keeps its style until then.
  if (linux_console_) return;
  Send("\x1b[?u\x1bP$q q\x1b\\\x1b[c");
  awaiting_kitty_ = true;
}

void UnixTerminal::KittyAnswered() {
  awaiting_kitty_ = false;
  if (kitty_pushed_) return;
  Send("\x1b[>1u");  // disambiguate: Esc, Ctrl-Enter, Ctrl-Backspace unmistakable
  SendPending();
  kitty_pushed_ = true;
  BuildRestoreBytes();
}

void UnixTerminal::Resumed() {
  if (!g_sig.stopped) {
    // Stopped without notice (SIGSTOP): the terminal still has our modes,
    // which go first so EnterModes saves the user's settings, not ours.
    if (kitty_pushed_) Send("\x1b[<u");
    Send(LeaveXtermBytes());
  }
  g_sig.stopped = 0;
  SetTerminalSettings(g_sig.in_fd, TCSADRAIN, raw_);
  RestartScreen();
  EnterModes();
  g_sig.active = 1;
  Resized();  // the window may have changed while we were stopped
}

}  // namespace bfentry::con::term
