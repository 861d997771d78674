// SPDX-License-Identifier: MIT
// Opening and closing the terminal backend: the order of the steps that
// take the terminal (checks, description, raw mode, signal handlers, screen,
// modes, first frame) and give it back (last frame, modes left, settings
// restored, last screen reprinted).  The steps themselves live in the
// terminal_*.cpp files by concern; terminal_internal.h lists them.
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/terminal_internal.h"

namespace bfentry::con {

namespace term {

UnixTerminal* g_open = nullptr;

namespace {

// Whether output and input are UTF-8.  An unconfigured locale (C, POSIX)
// says nothing about the terminal; today's terminals speak UTF-8 then.
bool LocaleIsUtf8() {
  // The locale's name as setlocale(LC_CTYPE, "") would take it.  Most name
  // their codeset, or none at all: those are judged from the name, since
  // loading a locale costs start-up a dozen system calls and tens of
  // microseconds.  A name that leaves the codeset to the locale's own data
  // (en_US, ja_JP.eucJP) is looked up.
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      name = v;
      break;
    }
  }
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return true;
  if (const char* dot = std::strchr(name, '.')) {
    std::string codeset(dot + 1, std::strcspn(dot + 1, "@"));
    for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (codeset == "UTF-8" || codeset == "UTF8") return true;
  }
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return codeset == "UTF-8" || codeset == "UTF8" || codeset == "ANSI_X3.4-1968" ||
         codeset == "ASCII" || codeset == "US-ASCII";
}

int EscDelayFromEnv() {
  const char* s = std::getenv("ESCDELAY");
  if (!s || !*s) return 50;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (*end != '\0' || v < 0 || v > 10000) return 50;
  return static_cast<int>(v);
}

void RestoreAtExit() {
  if (g_open) g_open->Shutdown(true);
}

}  // namespace

// Standard input and output when both are the terminal; otherwise (output
// captured by $(...), input from a pipe) the controlling terminal, opened
// for both.  -1 with the reason when the process has none.
int UnixTerminal::TakeTerminal(std::string& error) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return STDIN_FILENO;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || !isatty(fd)) {
    error = std::string("no controlling terminal: standard ") +
            (isatty(STDIN_FILENO) ? "output" : "input") +
            " is not a terminal and /dev/tty cannot be opened (" + std::strerror(errno) + ")";
    if (fd >= 0) close(fd);
    return -1;
  }
  tty_fd_ = fd;
  return fd;
}

bool UnixTerminal::Open(std::string& error) {
  if (g_open) {
    error = "the terminal is already in use by this program";
    return false;
  }
  const int in_fd = TakeTerminal(error);
  if (in_fd < 0) return false;
  const int out_fd = tty_fd_ >= 0 ? tty_fd_ : STDOUT_FILENO;
  if (!OpenOn(in_fd, out_fd, error)) {
    ReleaseTerminal();
    return false;
  }
  return true;
}

// A late write for the terminal (none is due once it is given back) must
// never reach a reused descriptor or the captured standard output.
void UnixTerminal::ReleaseTerminal() {
  const int read_fd = g_sig.read_fd;
  g_sig.read_fd = -1;  // before the close: no handler touches it after
  if (read_fd >= 0 && read_fd != tty_fd_) close(read_fd);
  read_fd_tried_ = false;
  if (tty_fd_ < 0) return;
  close(tty_fd_);
  tty_fd_ = -1;
  g_sig.in_fd = g_sig.out_fd = -1;
}

// The terminal for the blocking read: /dev/tty as opened above is ours
// alone already; standard input's description is shared with the shell,
// which must never find it non-blocking, so the terminal is opened again.
// Without it (no /proc) every wait polls.  Opened at the first wait, once
// the first screen is out (the open costs the start 15-20 us).
bool UnixTerminal::ReadDescriptor() {
  if (!read_fd_tried_) {
    read_fd_tried_ = true;
    if (g_sig.in_fd == tty_fd_) {
      g_sig.read_fd = tty_fd_;
    } else {
      char path[40];
      std::snprintf(path, sizeof path, "/proc/self/fd/%d", g_sig.in_fd);
      g_sig.read_fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    }
  }
  return g_sig.read_fd >= 0;
}

bool UnixTerminal::OpenOn(int in_fd, int out_fd, std::string& error) {
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    error = "the TERM environment variable is not set";
    return false;
  }
  if (std::strcmp(term, "dumb") == 0) {
    error = "the terminal type \"dumb\" cannot show a full-screen form";
    return false;
  }
  if (tcgetattr(in_fd, &g_sig.original) != 0) {
    error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    return false;
  }
  utf8_ = LocaleIsUtf8();
  // Every byte for the terminal, the screen library's included, goes to
  // out_fd, never to a captured standard output.
  g_sig.in_fd = in_fd;
  g_sig.out_fd = out_fd;
  if (!StartOutput(term, error)) return false;
  linux_console_ = std::strcmp(term, "linux") == 0;
  xterm_ = std::strncmp(term, "xterm", 5) == 0;
  meta_escape_ = xterm_ || std::strncmp(term, "mlterm", 6) == 0;
  civis_ = TermCap("civis");
  if (civis_.empty()) civis_ = "\x1b[?25l";
  cnorm_ = TermCap("cnorm");
  if (cnorm_.empty()) cnorm_ = "\x1b[?25h";
  keypad_on_ = TermCap("smkx");
  keypad_off_ = TermCap("rmkx");
  leave_alt_ = TermCap("rmcup");
  alt_screen_ = !TermCap("smcup").empty();
  cursor_reset_ = TermCap("Se");

  DecoderOptions opts;
  opts.backspace = TermCap("kbs") == "\b" ? 0x08 : 0x7F;
  opts.esc_delay_ms = EscDelayFromEnv();
  opts.utf8 = utf8_;
  opts.page = &Page();
  decoder_.set_options(opts);

  if (!MakeWakePipe(error)) return false;
  MakeRawSettings();

  BuildRestoreBytes();
  InstallSignalHandlers();

  if (SetTerminalSettings(in_fd, TCSADRAIN, raw_) != 0) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return false;
  }
  g_sig.active = 1;
  g_open = this;
  static bool registered = false;
  if (!registered) {
    std::atexit(RestoreAtExit);
    registered = true;
  }

  if (!StartScreen()) {
    RestoreFromSignal();
    RemoveSignalHandlers();
    g_open = nullptr;
    error = "cannot start the screen";
    return false;
  }
  EnterModes();
  QueryKitty();
  BuildRestoreBytes();
  SetTerminalSize(TermRows(), TermCols());
  // The screen, the modes and the first frame go in one write, at the first
  // flush (the program has drawn nothing yet).
  ClearShown();
  return true;
}

void UnixTerminal::Shutdown(bool reprint) {
  if (g_open != this) return;
  const bool wipe = reprint && !keep_last_screen_ && !alt_screen_;
  reprint = reprint && keep_last_screen_;
  // Without an alternate screen the terminal keeps what it shows: make
  // that the last screen.
  // The status line is the running program's: it goes with it.
  SetStatusLine("");
  ShowRefusal("");
  if (g_sig.active && !GridFrame::FormHidden(*this) && !alt_screen_) Flush();
  g_open = nullptr;
  if (!g_sig.active) {  // already given back from a signal path
    RemoveSignalHandlers();
    ReleaseTerminal();
    return;
  }
  // Without an alternate screen, what was there before is gone: the
  // cleared screen is the nearest to it.
  if (wipe) Send(TermCap("clear").empty() ? "\x1b[H\x1b[2J" : TermCap("clear"));
  Send(LeaveModesBytes());
  SendPending();
  StopScreen();
  if (linux_console_) Send("\x1b[10]\x1b[11]");
  SendPending();
  g_sig.active = 0;
  SetTerminalSettings(g_sig.in_fd, TCSADRAIN, g_sig.original);
  RemoveSignalHandlers();
  if (reprint && alt_screen_) ReprintGrid();
  if (reprint && !alt_screen_ && !GridFrame::FormHidden(*this)) {
    // The screen stays as it is; the shell goes on below the last thing
    // shown, not on the bottom row, where its first line would scroll the
    // top of the last screen away.  (A folded row moved the rows below it.)
    int shown = 0;
    for (int r = LastUsedRow(); r >= 1 && shown == 0; --r) shown = GridFrame::Layout(*this).PhysicalRow(r);
    char at[16];
    int n = std::snprintf(at, sizeof at, "\x1b[%d;1H",
                          std::min(shown + 1, std::min(kRows, TermRows())));
    WriteAll(g_sig.out_fd, at, static_cast<size_t>(n));
  }
  ReleaseTerminal();
}

void UnixTerminal::Exit(int code) {
  Shutdown(true);
  std::exit(code);
}

}  // namespace term

std::unique_ptr<TerminalConsole> OpenTerminal(std::string& error) {
  auto t = std::make_unique<term::UnixTerminal>();
  if (!t->Open(error)) return nullptr;
  return t;
}

std::unique_ptr<GridConsole> OpenTerminalConsole(std::string& error) {
  return OpenTerminal(error);
}

void term::UnixTerminal::PageChanged() {
  caps_.page = &Page();
  DecoderOptions opts = decoder_.options();
  opts.page = &Page();
  decoder_.set_options(opts);
  // What the terminal shows was encoded through the old page: the next
  // flush draws every cell again.
  screen_.Forget();
}

}  // namespace bfentry::con
