#include "console/terminal_console.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <slang.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <bitset>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string_view>

#include "console/attr_map.h"
#include "console/cp437.h"

namespace con {

namespace {

// ---------------------------------------------------------------------------
// What the signal handlers need, prepared in advance: they may only make
// async-signal-safe calls (write, tcsetattr, _exit), so the bytes that give
// the terminal back are built beforehand, in one of two buffers, and
// published by flipping `which`.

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
};

SignalShared g_sig;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Gives the terminal back from any context, signal handlers included.
void RestoreFromSignal() {
  if (!g_sig.active) return;
  g_sig.active = 0;
  int w = g_sig.which;
  WriteAll(g_sig.out_fd, g_sig.restore[w], static_cast<size_t>(g_sig.restore_len[w]));
  tcsetattr(g_sig.in_fd, TCSANOW, &g_sig.original);
}

// Empties the self-pipe once poll has seen it readable.
void DrainWake() {
  char buf[64];
  while (read(g_sig.wake_read, buf, sizeof buf) > 0) {
  }
}

void Wake() {
  if (g_sig.wake_write >= 0) {
    char c = 'w';
    ssize_t r = write(g_sig.wake_write, &c, 1);
    (void)r;  // a full pipe already wakes the reader
  }
}

extern "C" void OnFatalSignal(int sig) {
  RestoreFromSignal();
  _exit(128 + sig);
}

extern "C" void OnResize(int) {
  int saved = errno;
  g_sig.winch = 1;
  Wake();
  errno = saved;
}

extern "C" void OnContinue(int) {
  int saved = errno;
  g_sig.cont = 1;
  Wake();
  errno = saved;
}

extern "C" void OnStop(int sig) {
  int saved = errno;
  if (g_sig.active) {
    RestoreFromSignal();
    g_sig.stopped = 1;
  }
  // Stop for real, then pick up again where we were.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction ours {};
  sigaction(sig, &dfl, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
  sigaction(sig, &ours, nullptr);
  g_sig.cont = 1;
  Wake();
  errno = saved;
}

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                 SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void OnTerminate() {
  RestoreFromSignal();
  const char* what = "unknown exception";
  std::string text;
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      text = ex.what();
      what = text.c_str();
    } catch (...) {
    }
  }
  std::fprintf(stderr, "%s: uncaught exception: %s\n", program_invocation_short_name, what);
  std::abort();
}

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Whether output and input are UTF-8.  An unconfigured locale (C, POSIX)
// says nothing about the terminal; today's terminals speak UTF-8 then.
bool LocaleIsUtf8() {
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

std::string TermCap(const char* name) {
  char* s = SLtt_tgetstr(const_cast<char*>(name));
  return s ? std::string(s) : std::string();
}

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

// The cursor shapes a terminal can show for a raw PC shape (start and end
// scan line).  Bit 0x2000 hides the cursor.
enum class Shape { kUnknown, kHidden, kUnderline, kThick, kBlock };

Shape ShapeOf(uint16_t raw) {
  if (raw & 0x2000) return Shape::kHidden;
  int start = (raw >> 8) & 0x1F, end = raw & 0x1F;
  int height = end >= 8 ? 16 : 8;  // an 8- or 16-line character cell
  if (start * 4 >= height * 3) return Shape::kUnderline;  // the lowest quarter
  if (start * 8 >= height * 3) return Shape::kThick;      // about the lower half
  return Shape::kBlock;
}

// The logical screen never changes size; the terminal must hold it.
constexpr int kNeedRows = Console::kRows, kNeedCols = Console::kCols;

// Against the size S-Lang last read.
bool ScreenTooSmall() { return SLtt_Screen_Rows < kNeedRows || SLtt_Screen_Cols < kNeedCols; }

class SlangTerminal final : public TerminalConsole {
 public:
  SlangTerminal() = default;
  ~SlangTerminal() override { Shutdown(true); }

  bool Open(std::string& error);

  bool KeyPressed() override;
  KeyWord ReadKey() override;
  void WaitForInput() override;
  bool LastKeyPasted() const override { return last_pasted_; }
  void ToneOn(unsigned hertz) override;
  void ToneOff() override {}
  void Delay(unsigned ms) override;
  [[noreturn]] void Exit(int code) override;
  void Flush() override;

  DecodedInput ReadInput() override;
  bool KittyKeyboard() const override { return kitty_pushed_; }

  void Shutdown(bool reprint);

 protected:
  void CellChanged(int row, int col) override { dirty_.set((row - 1) * kCols + (col - 1)); }

 private:
  void DefineColours();
  // Our terminal modes (keypad, bell, bracketed paste, keyboard protocol),
  // set at start and again on every resume.
  void EnterModes();
  // The bytes that undo what EnterModes and the cursor shapes did, short of
  // what S-Lang's own reset undoes.
  std::string LeaveModesBytes() const;
  void BuildRestoreBytes();
  // Bytes for the terminal itself, in order with S-Lang's output.  (Not
  // Console::Write, which is text output at the grid cursor.)
  void Send(std::string_view s) {
    std::string text(s);
    SLtt_write_string(text.data());
  }
  // Waits up to `timeout_ms` (-1: without limit) for terminal input or a
  // signal's wake-up, decodes what came and queues it.
  void Pump(int timeout_ms);
  void HandleInputs();
  void HandleSignals();
  void Resized();
  void Resumed();
  void DrawNotice();
  void RedrawAll();
  bool HasKey();
  void DropNonKeys();
  void SendCursor();
  void QueryKitty();
  void KittyAnswered();
  void ReprintGrid();
  int LastUsedRow() const;
  [[noreturn]] void HangUp();

  bool utf8_ = true;
  bool linux_console_ = false;
  bool alt_screen_ = false;
  int colours_ = 8;
  bool too_small_ = false;
  bool kitty_pushed_ = false;
  bool awaiting_kitty_ = false;  // queries sent, device attributes not yet answered
  bool pasting_ = false;         // between the decoder's paste begin and end
  bool last_pasted_ = false;     // the key ReadKey returned last came from a paste
  unsigned bell_hz_ = 0;
  std::string civis_, cnorm_, keypad_on_, keypad_off_, leave_alt_;
  struct termios raw_ {};

  KeyDecoder decoder_;
  std::deque<DecodedInput> inputs_;
  std::bitset<kCols * kRows> dirty_;
  // The cells as last handed to S-Lang: what the terminal shows once
  // refreshed.  A blank may hold another foreground than the grid's.
  std::array<Cell, kCols * kRows> shown_;
  Shape shown_shape_ = Shape::kUnknown;
};

SlangTerminal* g_open = nullptr;

void RestoreAtExit() {
  if (g_open) g_open->Shutdown(true);
}

bool SlangTerminal::Open(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return false;
  }
  if (g_open) {
    error = "the terminal is already in use by this program";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    error = "the TERM environment variable is not set";
    return false;
  }
  if (std::strcmp(term, "dumb") == 0) {
    error = "the terminal type \"dumb\" cannot show a full-screen form";
    return false;
  }
  if (tcgetattr(STDIN_FILENO, &g_sig.original) != 0) {
    error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    return false;
  }
  utf8_ = LocaleIsUtf8();
  SLutf8_enable(utf8_ ? 1 : 0);
  if (SLtt_initialize(const_cast<char*>(term)) < 0) {
    error = std::string("no terminal description for TERM=") + term;
    return false;
  }
  linux_console_ = std::strcmp(term, "linux") == 0;
  SLtt_Blink_Mode = 1;  // bit 7 is blink, not a bright background
  colours_ = SLtt_Use_Ansi_Colors ? SLtt_tgetnum(const_cast<char*>("Co")) : 0;
  if (SLtt_Use_Ansi_Colors && colours_ < 8) colours_ = 8;
  civis_ = TermCap("vi");
  if (civis_.empty()) civis_ = "\x1b[?25l";
  cnorm_ = TermCap("ve");
  if (cnorm_.empty()) cnorm_ = "\x1b[?25h";
  keypad_on_ = TermCap("ks");
  keypad_off_ = TermCap("ke");
  leave_alt_ = TermCap("te");
  alt_screen_ = !TermCap("ti").empty();

  DecoderOptions opts;
  opts.backspace = TermCap("kb") == "\b" ? 0x08 : 0x7F;
  opts.esc_delay_ms = EscDelayFromEnv();
  opts.utf8 = utf8_;
  decoder_.set_options(opts);

  if (g_sig.wake_read < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::string("cannot create a pipe: ") + std::strerror(errno);
      return false;
    }
    g_sig.wake_read = fds[0];
    g_sig.wake_write = fds[1];
  }

  // Raw mode: every byte as it comes, no echo, and no key raises a signal
  // (no ISIG: Ctrl-C, Ctrl-Z and Ctrl-\ are keys; S-Lang's own tty layer,
  // with its abort character, is never started).
  raw_ = g_sig.original;
  raw_.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw_.c_oflag &= ~OPOST;
  raw_.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_cflag &= ~(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;

  BuildRestoreBytes();
  g_sig.in_fd = STDIN_FILENO;
  g_sig.out_fd = STDOUT_FILENO;

  static char alt_stack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  for (int s : kFatalSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_ONSTACK;
  sa.sa_handler = OnFatalSignal;
  for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = OnResize;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = OnContinue;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = OnStop;
  sigaction(SIGTSTP, &sa, nullptr);
  sigaction(SIGTTIN, &sa, nullptr);
  sigaction(SIGTTOU, &sa, nullptr);
  std::set_terminate(OnTerminate);

  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_) != 0) {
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

  SLtt_get_screen_size();
  if (SLsmg_init_smg() < 0) {
    RestoreFromSignal();
    g_open = nullptr;
    error = "cannot start the screen manager";
    return false;
  }
  DefineColours();
  EnterModes();
  QueryKitty();
  BuildRestoreBytes();
  too_small_ = ScreenTooSmall();
  RedrawAll();
  return true;
}

void SlangTerminal::EnterModes() {
  // Application keypad: tmux sends the keypad's Enter as a line feed
  // otherwise, which is Ctrl-Enter (end without saving) to the form.  In
  // this mode it is ESC O M, Enter; the keypad's other keys come as
  // ESC O p.. sequences that decode to their characters.
  Send(keypad_on_);
  if (linux_console_) Send("\x1b[10;700]\x1b[11;100]");  // the console's bell as our beep
  bell_hz_ = linux_console_ ? 700 : 0;
  Send("\x1b[?2004h");  // bracketed paste
  if (kitty_pushed_) Send("\x1b[>1u");
}

std::string SlangTerminal::LeaveModesBytes() const {
  std::string s;
  if (kitty_pushed_) s += "\x1b[<u";  // before leaving the screen whose stack it is
  s += "\x1b[?2004l";
  s += cnorm_;
  s += linux_console_ ? "\x1b[?0c" : "\x1b[0 q";
  return s;
}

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

void SlangTerminal::BuildRestoreBytes() {
  std::string s = "\x18";  // CAN: ends a sequence the signal cut short
  s += LeaveModesBytes();
  s += "\x1b[0m";
  s += keypad_off_;
  if (alt_screen_) s += leave_alt_; else s += "\x1b[999;1H\r\n";
  if (linux_console_) s += "\x1b[10]\x1b[11]";
  if (s.size() > kRestoreMax) s.resize(kRestoreMax);
  int next = 1 - g_sig.which;
  std::memcpy(g_sig.restore[next], s.data(), s.size());
  g_sig.restore_len[next] = static_cast<sig_atomic_t>(s.size());
  g_sig.which = next;
}

void SlangTerminal::QueryKitty() {
  // Ask whether the kitty keyboard protocol is there, then for the device
  // attributes, which every terminal answers: the answer to the first, if
  // any, comes before the answer to the second.  Nothing waits for them:
  // the form is drawn at once and the answers are taken as they arrive
  // among the keys (HandleInputs); keys typed before are legacy-encoded,
  // which the decoder reads all the same.
  if (linux_console_) return;
  Send("\x1b[?u\x1b[c");
  awaiting_kitty_ = true;
}

void SlangTerminal::KittyAnswered() {
  awaiting_kitty_ = false;
  if (kitty_pushed_) return;
  Send("\x1b[>1u");  // disambiguate: Esc, Ctrl-Enter, Ctrl-Backspace unmistakable
  SLtt_flush_output();
  kitty_pushed_ = true;
  BuildRestoreBytes();
}

void SlangTerminal::RedrawAll() {
  SLsmg_set_color(0);
  SLsmg_cls();
  shown_.fill(Cell{' ', 0x07});
  shown_shape_ = Shape::kUnknown;
  if (too_small_) {
    DrawNotice();
    return;
  }
  dirty_.set();
  Flush();
}

void SlangTerminal::DrawNotice() {
  int rows = SLtt_Screen_Rows, cols = SLtt_Screen_Cols;
  char text[160];
  std::snprintf(text, sizeof text,
                "This form needs a terminal of at least %dx%d characters; this one is %dx%d. "
                "Please make the window larger.",
                kNeedCols, kNeedRows, cols, rows);
  SLsmg_set_color(0);
  SLsmg_cls();
  shown_.fill(Cell{' ', 0x07});
  // Word-wrapped to the width there is.
  std::string_view rest(text);
  int row = 0;
  while (!rest.empty() && row < rows && cols > 0) {
    size_t take = rest.size();
    if (take > static_cast<size_t>(cols)) {
      size_t space = rest.rfind(' ', static_cast<size_t>(cols));
      take = (space == std::string_view::npos || space == 0) ? static_cast<size_t>(cols) : space;
    }
    SLsmg_gotorc(row++, 0);
    SLsmg_write_nchars(const_cast<char*>(rest.data()), static_cast<unsigned>(take));
    rest.remove_prefix(take);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  Send(civis_);
  shown_shape_ = Shape::kHidden;
  SLsmg_gotorc(0, 0);
  SLsmg_refresh();
}

void SlangTerminal::SendCursor() {
  Shape want = ShapeOf(CursorShape());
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

void SlangTerminal::Flush() {
  if (g_open != this) return;
  HandleSignals();
  if (!g_sig.active) return;
  if (too_small_) {
    SLtt_flush_output();
    return;
  }
  // The Linux console paints its cursor in the foreground of the cell under
  // it, as the PC does: there that cell is always shown exactly, or a blank
  // that merely looks alike would give the field being edited a dark grey
  // cursor instead of its bright white one.  (Elsewhere the bytes it would
  // cost each typed character and each Tab are not spent: VTE and alacritty
  // colour the cursor so too by default, xterm, tmux and kitty do not.)
  const int cursor = linux_console_ ? (WhereY() - 1) * kCols + (WhereX() - 1) : -1;
  if (cursor >= 0 && !(shown_[cursor] == cells_[cursor])) dirty_.set(cursor);
  if (dirty_.any()) {
    for (int i = 0; i < kCols * kRows; ++i) {
      if (!dirty_.test(i)) continue;
      Cell c = cells_[i];
      // A field that changes colour changes mostly blanks: leave those the
      // terminal already shows alike (S-Lang then sends nothing for them).
      if (i != cursor && LooksAlike(c.ch, c.attr, shown_[i].ch, shown_[i].attr, colours_))
        continue;
      shown_[i] = c;
      SLsmg_gotorc(i / kCols, i % kCols);
      SLsmg_set_color(static_cast<SLsmg_Color_Type>(c.attr ^ 0x07));
      SLsmg_write_char(utf8_ ? static_cast<SLwchar_Type>(Cp437ToUnicode(c.ch))
                             : static_cast<SLwchar_Type>(Cp437AsciiFallback(c.ch)));
    }
    dirty_.reset();
  }
  SendCursor();
  SLsmg_gotorc(WhereY() - 1, WhereX() - 1);
  SLsmg_refresh();
}

void SlangTerminal::HandleSignals() {
  if (g_sig.cont) {
    g_sig.cont = 0;
    Resumed();
  }
  if (g_sig.winch) {
    g_sig.winch = 0;
    Resized();
  }
}

void SlangTerminal::Resized() {
  SLtt_get_screen_size();
  SLsmg_reinit_smg();
  too_small_ = ScreenTooSmall();
  RedrawAll();
}

void SlangTerminal::Resumed() {
  if (!g_sig.stopped) {
    // Stopped without notice (SIGSTOP): the terminal still has our modes.
    if (kitty_pushed_) Send("\x1b[<u");
  }
  g_sig.stopped = 0;
  tcsetattr(g_sig.in_fd, TCSADRAIN, &raw_);
  SLsmg_suspend_smg();
  SLsmg_resume_smg();
  EnterModes();
  g_sig.active = 1;
  Resized();  // the window may have changed while we were stopped
}

void SlangTerminal::HangUp() {
  // The terminal is gone: nothing can be shown or read any more.
  RestoreFromSignal();
  g_open = nullptr;
  std::exit(128 + SIGHUP);
}

void SlangTerminal::Pump(int timeout_ms) {
  if (std::optional<int64_t> d = decoder_.Deadline()) {
    int64_t left = *d - NowMs();
    if (left < 0) left = 0;
    if (timeout_ms < 0 || left < timeout_ms) timeout_ms = static_cast<int>(left);
  }
  struct pollfd p[2] = {{g_sig.in_fd, POLLIN, 0}, {g_sig.wake_read, POLLIN, 0}};
  int r = poll(p, 2, timeout_ms);
  if (r < 0 && errno != EINTR) HangUp();
  if (r > 0 && (p[1].revents & POLLIN)) DrainWake();
  if (r > 0 && (p[0].revents & POLLNVAL)) HangUp();
  if (r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char buf[4096];
    ssize_t n = read(g_sig.in_fd, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), NowMs());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      HangUp();
    }
  }
  decoder_.Expire(NowMs());
  HandleInputs();
  HandleSignals();
}

void SlangTerminal::HandleInputs() {
  while (decoder_.HasOutput()) {
    DecodedInput d = decoder_.Pop();
    if (d.kind == DecodedInput::kKittyFlags) {
      if (awaiting_kitty_) KittyAnswered();
    } else if (d.kind == DecodedInput::kDeviceAttributes) {
      awaiting_kitty_ = false;  // no kitty answer came before it: not offered
    } else {
      if (d.kind == DecodedInput::kPasteBegin) pasting_ = true;
      if (d.kind == DecodedInput::kPasteEnd) pasting_ = false;
      if (d.kind == DecodedInput::kKey) d.pasted = pasting_;
      inputs_.push_back(std::move(d));
    }
  }
}

void SlangTerminal::DropNonKeys() {
  while (!inputs_.empty() && inputs_.front().kind != DecodedInput::kKey) inputs_.pop_front();
}

bool SlangTerminal::HasKey() {
  DropNonKeys();
  return !inputs_.empty();
}

bool SlangTerminal::KeyPressed() {
  if (HasKey()) return true;
  Flush();
  Pump(0);
  return HasKey();
}

void SlangTerminal::WaitForInput() {
  while (!HasKey()) {
    Flush();
    Pump(-1);
  }
}

KeyWord SlangTerminal::ReadKey() {
  WaitForInput();
  KeyWord k = inputs_.front().key;
  last_pasted_ = inputs_.front().pasted;
  inputs_.pop_front();
  if (k == pckey::kBreak && BreakCheck()) {
    // Break checking on: Ctrl-Break stops the program, as an interrupt.
    RestoreFromSignal();
    g_open = nullptr;
    std::exit(128 + SIGINT);
  }
  return k;
}

DecodedInput SlangTerminal::ReadInput() {
  while (inputs_.empty()) {
    Flush();
    Pump(-1);
  }
  DecodedInput d = std::move(inputs_.front());
  inputs_.pop_front();
  return d;
}

void SlangTerminal::ToneOn(unsigned hertz) {
  if (linux_console_ && hertz != bell_hz_ && hertz >= 20 && hertz <= 20000) {
    Send("\x1b[10;" + std::to_string(hertz) + "]");
    bell_hz_ = hertz;
  }
  Send("\a");
}

void SlangTerminal::Delay(unsigned ms) {
  Flush();
  int64_t until = NowMs() + ms;
  for (;;) {
    int64_t left = until - NowMs();
    if (left <= 0) break;
    struct pollfd p{g_sig.wake_read, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) {
      DrainWake();
      HandleSignals();
    }
  }
}

// A blank in the start-up attribute: on the terminal's own screen it shows
// nothing, so it need not be printed there.
bool ShowsNothing(Cell c) { return c.attr == 0x07 && (c.ch == ' ' || c.ch == 0); }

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

void SlangTerminal::Shutdown(bool reprint) {
  if (g_open != this) return;
  // Without an alternate screen the terminal keeps what it shows: make
  // that the last screen.
  if (g_sig.active && !too_small_ && !alt_screen_) Flush();
  g_open = nullptr;
  if (!g_sig.active) return;  // already given back from a signal path
  Send(LeaveModesBytes());
  SLtt_flush_output();
  SLsmg_reset_smg();  // leaves the alternate screen, resets colours and the keypad
  if (linux_console_) Send("\x1b[10]\x1b[11]");
  SLtt_flush_output();
  g_sig.active = 0;
  tcsetattr(g_sig.in_fd, TCSADRAIN, &g_sig.original);
  if (reprint && alt_screen_) ReprintGrid();
  if (reprint && !alt_screen_ && !too_small_) {
    // The screen stays as it is; the shell goes on below the last thing
    // shown, not on the bottom row, where its first line would scroll the
    // top of the last screen away.
    char at[16];
    int n = std::snprintf(at, sizeof at, "\x1b[%d;1H", std::min(LastUsedRow() + 1, kRows));
    WriteAll(g_sig.out_fd, at, static_cast<size_t>(n));
  }
}

void SlangTerminal::Exit(int code) {
  Shutdown(true);
  std::exit(code);
}

}  // namespace

std::unique_ptr<TerminalConsole> OpenTerminal(std::string& error) {
  auto t = std::make_unique<SlangTerminal>();
  if (!t->Open(error)) return nullptr;
  return t;
}

std::unique_ptr<GridConsole> OpenTerminalConsole(std::string& error) {
  return OpenTerminal(error);
}

}  // namespace con
