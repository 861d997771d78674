// SPDX-License-Identifier: MIT
// The terminal backend's signal handling.  The handlers may only make
// async-signal-safe calls, so everything that gives the terminal back is
// prepared beforehand (BuildRestoreBytes, after every change of our modes)
// and a handler merely writes those bytes (as many as the terminal takes
// within a bound: it may not be reading) and the original settings, and
// removes the file registered for removal on a signal.  Our handlers are
// up only while the terminal is ours: once it is given back, what was
// there before is put back.
// Resize and continue are only flagged here and cut the input wait short
// (the self-pipe wakes a poll, a non-blocking flag a blocking read);
// HandleSignals acts on them outside the handlers.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "console/signal_cleanup.h"
#include "console/terminal_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define BF_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BF_SANITIZED 1
#endif
#endif
#ifdef BF_SANITIZED
#include <sanitizer/common_interface_defs.h>

// The sanitizers report what they find in the code itself, not signalled,
// on standard error and then end the process their own way.  AddressSani-
// tizer calls this as it begins a report: the terminal is given back first,
// so the report is read on the terminal's own screen.
extern "C" void __asan_on_error() { bfentry::con::term::RestoreFromSignal(); }
#endif

namespace bfentry::con::term {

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

namespace {

// How long giving the terminal back may wait for it to take the bytes, in
// milliseconds.  A terminal that reads takes them at once; one that does
// not (a frozen link, a stopped tmux client: the pty full of the form's
// output) must not keep a signal from ending the process.
constexpr long kRestoreWaitMs = 20;

long MsSince(const struct timespec& start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// As much of `n` bytes as `fd` takes within kRestoreWaitMs, never more
// time: written with the description non-blocking meanwhile (its flags
// are put back after, the shell may share it), waiting in poll for room.
// Async-signal-safe.
void WriteBounded(int fd, const char* p, size_t n) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  const bool blocking = !(flags & O_NONBLOCK);
  if (blocking && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w == 0 || errno != EAGAIN) break;
    const long left = kRestoreWaitMs - MsSince(start);
    if (left <= 0) break;
    struct pollfd out = {fd, POLLOUT, 0};
    if (poll(&out, 1, static_cast<int>(left)) == 0) break;
  }
  if (blocking) fcntl(fd, F_SETFL, flags);
}

}  // namespace

void RestoreFromSignal() {
  if (!g_sig.active) return;
  g_sig.active = 0;
  int w = g_sig.which;
  WriteBounded(g_sig.out_fd, g_sig.restore[w], static_cast<size_t>(g_sig.restore_len[w]));
  // At once: TCSANOW waits for no output to drain.
  SetTerminalSettings(g_sig.in_fd, TCSANOW, g_sig.original);
}

void DrainWake() {
  char buf[64];
  while (read(g_sig.wake_read, buf, sizeof buf) > 0) {
  }
}

void CutWaitShort() {
  if (g_sig.wake_write >= 0) {
    char c = 'w';
    ssize_t r = write(g_sig.wake_write, &c, 1);
    (void)r;  // a full pipe already wakes the reader
  }
  // Before the read or in it (restarted, it finds the flag): it returns.
  if (g_sig.reading && g_sig.read_fd >= 0) {
    g_sig.nonblocking = 1;
    fcntl(g_sig.read_fd, F_SETFL, O_NONBLOCK);
  }
}

namespace {

// What each signal we handle did before us, to hand on to and to put back.
struct sigaction g_previous[NSIG];
bool g_ours[NSIG];

bool HasHandler(const struct sigaction& sa) {
  if (sa.sa_flags & SA_SIGINFO) return sa.sa_sigaction != nullptr;
  return sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN;
}

// Every signal whose default action ends the process: the terminal goes
// back first.  Then the signal takes its course: a handler that was there
// before ours (the sanitizers' in their build) gets it, so it reports and
// ends the process as it would have; otherwise the default action comes
// back and the signal is raised again, so the process ends by this very
// signal (with a core dump where that is its default) and the parent sees
// which.
void OnEndingSignal(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  const bool was_active = g_sig.active != 0;
  RestoreFromSignal();
  RemoveRegisteredFile();
  const struct sigaction before = g_previous[sig];
  if (HasHandler(before)) {
    sigaction(sig, &before, nullptr);
    if (before.sa_flags & SA_SIGINFO) before.sa_sigaction(sig, info, context);
    else before.sa_handler(sig);
    // The handler returned: the signal was the program's own (a timer's
    // SIGALRM, a profiler's SIGPROF) and the program goes on, so the
    // terminal is taken again at the next wait, as after a stop.  Left as
    // given back, the form would run on a terminal that echoes and waits
    // for lines, and a later read could put raw mode back with no restore
    // to follow.  From now on the signal goes straight to that handler.
    if (was_active) {
      g_sig.stopped = 1;
      g_sig.cont = 1;
      CutWaitShort();
    }
    errno = saved;
    return;
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // The signal is blocked while its handler runs: raised now it waits, and
  // unblocking delivers it.  A fault raised by the hardware comes back
  // anyway when the faulting instruction runs again.
  raise(sig);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  _exit(128 + sig);  // not reached: nothing can stop the default action
}

void OnResize(int) {
  int saved = errno;
  g_sig.winch = 1;
  CutWaitShort();
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  g_sig.cont = 1;
  CutWaitShort();
  errno = saved;
}

void OnStop(int sig) {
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
  CutWaitShort();
  errno = saved;
}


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

std::vector<int> EndingSignals() {
  std::vector<int> s = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                        SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                        SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO, SIGSYS};
#ifdef SIGSTKFLT
  s.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  s.push_back(SIGPWR);
#endif
  // The real-time signals the C library leaves to programs.
  for (int r = SIGRTMIN; r <= SIGRTMAX; ++r) s.push_back(r);
  return s;
}

namespace {

bool Ignored(const struct sigaction& sa) {
  return !(sa.sa_flags & SA_SIGINFO) && sa.sa_handler == SIG_IGN;
}

// One call sets ours and reads what was there.  With `keep_ignored`, a
// signal the parent made us ignore (nohup, a background job) is given its
// SIG_IGN back at once; signals are blocked meanwhile, and putting SIG_IGN
// back discards one that came.
void Take(int sig, const struct sigaction& sa, bool keep_ignored) {
  if (sig <= 0 || sig >= NSIG || g_ours[sig]) return;
  struct sigaction before {};
  if (sigaction(sig, &sa, &before) != 0) return;
  if (keep_ignored && Ignored(before)) {
    sigaction(sig, &before, nullptr);
    return;
  }
  g_previous[sig] = before;
  g_ours[sig] = true;
}

}  // namespace

void InstallSignalHandlers() {
  // A crash on an exhausted stack needs a stack of its own to be handled.
  // One already set up (the sanitizers make one) is kept.
  static char alt_stack[64 * 1024];
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE)) {
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
  }
  const std::vector<int> ending = EndingSignals();
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  // One signal ending the process at a time: no second one cuts into the
  // restore.
  for (int s : ending) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sa.sa_sigaction = OnEndingSignal;
  for (int s : ending) Take(s, sa, true);  // an ignored one stays ignored
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = OnResize;
  Take(SIGWINCH, sa, false);
  sa.sa_handler = OnContinue;
  Take(SIGCONT, sa, false);
  sa.sa_handler = OnStop;
  Take(SIGTSTP, sa, false);
  Take(SIGTTIN, sa, false);
  Take(SIGTTOU, sa, false);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  std::set_terminate(OnTerminate);
#ifdef BF_SANITIZED
  // The other sanitizers' reports have no such hook; their end at least
  // leaves the terminal as it was found.
  __sanitizer_set_death_callback(RestoreFromSignal);
#endif
}

void RemoveSignalHandlers() {
  for (int s = 1; s < NSIG; ++s) {
    if (!g_ours[s]) continue;
    g_ours[s] = false;
    sigaction(s, &g_previous[s], nullptr);
  }
}

void UnixTerminal::BuildRestoreBytes() {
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

void UnixTerminal::HandleSignals() {
  if (g_sig.cont) {
    g_sig.cont = 0;
    Resumed();
  }
  if (g_sig.winch) {
    g_sig.winch = 0;
    Resized();
  }
}

}  // namespace bfentry::con::term
