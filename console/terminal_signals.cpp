// The terminal backend's signal handling.  The handlers may only make
// async-signal-safe calls, so everything that gives the terminal back is
// prepared beforehand (BuildRestoreBytes, after every change of our modes)
// and a handler merely writes those bytes and the original settings.
// Resize and continue are only flagged here and wake the input wait through
// a self-pipe; HandleSignals acts on them outside the handlers.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "console/terminal_internal.h"

namespace con::term {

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

void RestoreFromSignal() {
  if (!g_sig.active) return;
  g_sig.active = 0;
  int w = g_sig.which;
  WriteAll(g_sig.out_fd, g_sig.restore[w], static_cast<size_t>(g_sig.restore_len[w]));
  tcsetattr(g_sig.in_fd, TCSANOW, &g_sig.original);
}

void DrainWake() {
  char buf[64];
  while (read(g_sig.wake_read, buf, sizeof buf) > 0) {
  }
}

namespace {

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

}  // namespace

bool MakeWakePipe(std::string& error) {
  if (g_sig.wake_read >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  g_sig.wake_read = fds[0];
  g_sig.wake_write = fds[1];
  return true;
}

void InstallSignalHandlers() {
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

}  // namespace con::term
