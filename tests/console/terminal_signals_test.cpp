// SPDX-License-Identifier: MIT
// The terminal backend's signal handlers, run in a child process with the
// terminal replaced by a pipe: what a handler writes to give the terminal
// back arrives there, and the child's end shows how the signal ended it.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/signal_cleanup.h"
#include "console/terminal_internal.h"

namespace {

namespace term = bfentry::con::term;

constexpr char kRestore[] = "given back";

// Whether something other than the default or "ignore" handles `sig` in
// this process (the sanitizers do, for the crashes they report).
bool HandledAlready(int sig) {
  struct sigaction sa {};
  sigaction(sig, nullptr, &sa);
  if (sa.sa_flags & SA_SIGINFO) return sa.sa_sigaction != nullptr;
  return sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN;
}

struct Outcome {
  int status = 0;
  std::string written;  // what the handler sent to the "terminal"
  bool file_left = true;
};

// In the child: the "terminal" is the pipe `out`, with the terminal ours.
void TakePipeAsTerminal(int out) {
  term::g_sig.in_fd = open("/dev/null", O_RDONLY);  // not a terminal: tcsetattr fails
  term::g_sig.out_fd = out;
  std::memcpy(term::g_sig.restore[0], kRestore, sizeof kRestore - 1);
  term::g_sig.restore_len[0] = sizeof kRestore - 1;
  term::g_sig.which = 0;
  term::g_sig.active = 1;
}

std::string ReadAll(int fd) {
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
  return all;
}

// Forks; the child takes the "terminal", registers a scratch file for
// removal, installs the handlers and sends itself `sig`.
Outcome SignalChild(int sig) {
  char file[] = "/tmp/bf-signal-test-XXXXXX";
  const int fd = mkstemp(file);
  EXPECT_GE(fd, 0);
  close(fd);
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    // Quiet: no core file, no sanitizer report in the test's output.
    dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    const struct rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    TakePipeAsTerminal(out[1]);
    bfentry::con::RegisterFileToRemoveOnSignal(file);
    term::InstallSignalHandlers();
    kill(getpid(), sig);
    _exit(99);  // the signal did not end the process
  }
  close(out[1]);
  Outcome o;
  o.written = ReadAll(out[0]);
  close(out[0]);
  waitpid(pid, &o.status, 0);
  o.file_left = access(file, F_OK) == 0;
  unlink(file);
  return o;
}

TEST(TerminalSignals, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
  for (int sig : term::EndingSignals()) {
    SCOPED_TRACE(testing::Message() << "signal " << sig << " (" << strsignal(sig) << ")");
    const bool handled_before = HandledAlready(sig);
    const Outcome o = SignalChild(sig);
    EXPECT_EQ(o.written, kRestore);
    EXPECT_FALSE(o.file_left) << "the file registered for removal is still there";
    if (handled_before) {
      // Handed on to the handler that was there before (a sanitizer's),
      // which ends the process its own way.
      EXPECT_FALSE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 99);
    } else {
      ASSERT_TRUE(WIFSIGNALED(o.status)) << "ended with status " << WEXITSTATUS(o.status);
      EXPECT_EQ(WTERMSIG(o.status), sig);
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif

TEST(TerminalSignals, ASanitizerReportComesAfterTheTerminalIsGivenBack) {
#ifndef SANITIZED
  GTEST_SKIP() << "only the sanitizer build reports errors";
#else
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    dup2(out[1], STDERR_FILENO);  // the report goes to the "terminal" too
    TakePipeAsTerminal(out[1]);
    term::InstallSignalHandlers();
    char* volatile bytes = new char[4];
    const char past_the_end = bytes[4];
    _exit(past_the_end == 0x7F ? 98 : 99);
  }
  close(out[1]);
  const std::string written = ReadAll(out[0]);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // (A rule of '=' opens the report before the hook is called.)
  const size_t given_back = written.find(kRestore);
  const size_t report = written.find("ERROR: AddressSanitizer");
  ASSERT_NE(given_back, std::string::npos) << written.substr(0, 200);
  ASSERT_NE(report, std::string::npos) << written.substr(0, 200);
  EXPECT_LT(given_back, report);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 98);
#endif
}

TEST(TerminalSignals, HandlersComeDownAgainAndIgnoredSignalsStayIgnored) {
  std::vector<int> all = term::EndingSignals();
  for (int s : {SIGWINCH, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU}) all.push_back(s);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction usr2_before {};
  sigaction(SIGUSR2, &ignore, &usr2_before);
  std::vector<struct sigaction> before(all.size());
  for (size_t i = 0; i < all.size(); ++i) sigaction(all[i], nullptr, &before[i]);

  term::InstallSignalHandlers();
  struct sigaction now {};
  sigaction(SIGUSR1, nullptr, &now);
  EXPECT_TRUE(now.sa_flags & SA_SIGINFO) << "SIGUSR1 not handled";
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "an ignored signal was taken over";

  term::RemoveSignalHandlers();
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "signal " << all[i]);
    sigaction(all[i], nullptr, &now);
    EXPECT_EQ(now.sa_flags & SA_SIGINFO, before[i].sa_flags & SA_SIGINFO);
    if (now.sa_flags & SA_SIGINFO) EXPECT_EQ(now.sa_sigaction, before[i].sa_sigaction);
    else EXPECT_EQ(now.sa_handler, before[i].sa_handler);
  }
  sigaction(SIGUSR2, &usr2_before, nullptr);
}

// The wait for a key is a blocking read.  A resize flagged just before it
// (after the flags were looked at) or while it waits must end it, or the
// screen would be redrawn only at the next key.  In a child, on an empty
// pipe standing for the terminal; an alarm ends a child that hangs.
TEST(TerminalSignals, AResizeEndsTheBlockingWaitForAKey) {
  for (bool during : {false, true}) {
    SCOPED_TRACE(during ? "during the read" : "just before the read");
    int in[2], ready[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(in[1]);  // kept open by the parent: the read has nothing, no end
      close(ready[0]);
      term::InstallSignalHandlers();
      term::g_sig.read_fd = in[0];
      alarm(5);
      term::g_sig.reading = 1;
      if (!during) raise(SIGWINCH);
      close(ready[1]);  // the parent may signal from here on
      char c;
      ssize_t n = read(in[0], &c, 1);
      _exit(n < 0 && errno == EAGAIN && term::g_sig.winch ? 0 : 1);
    }
    close(in[0]);
    close(ready[1]);
    char c;
    EXPECT_EQ(read(ready[0], &c, 1), 0);
    close(ready[0]);
    if (during) {
      usleep(50 * 1000);  // most likely in the read by now; just before it is covered too
      kill(pid, SIGWINCH);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(in[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "hung until the alarm" : "the read ended otherwise");
  }
}

}  // namespace
