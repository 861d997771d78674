// SPDX-License-Identifier: MIT
// Start-up of full-screen programs, many times over, in turns:
//
//     startup_rounds [--rounds N] [--answer] PROGRAM...
//
// Each round starts every program once, in an order of its own (shuffled),
// one after the other, in an 80x25
// pseudo-terminal of its own (TERM=xterm-256color, LANG=C.UTF-8), and times
// it from the fork to the last byte of its first screen; the program is then
// ended with SIGTERM and waited for.  The first screen's size is learnt from
// one run of each program beforehand (its output until 150 ms of quiet), so
// a timed run waits for a byte count, not for a quiet spell.  Printed per
// program: the median and quartiles in ms, the median CPU of a whole run
// (start, SIGTERM and ending) from wait4, and the median's ratio to the last
// program's (the floor, when it is named last).  Taking turns puts the
// machine's drift on every program alike, and the order changes from round
// to round because a run pays for some of the ending of the one before it
// (in a fixed order the program after bf-appl lost 40 us to the one after
// the floor); the default is 500 rounds.
//
// --answer: once the first screen is in, the terminal's answer to a device
// attributes query (ESC [ c) is typed, as bench/keybench answers it, and the
// time runs on to the last byte of what the program writes in reply (learnt
// the same way): the start-up bench/figures.py measures, to the first quiet
// screen, for a program that asks.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The answer of an xterm-like terminal (VT220 with ANSI colour) to ESC [ c.
constexpr char kDeviceAttributes[] = "\x1b[?62;22c";

struct Run {
  double first_screen_ms = 0;  // fork to the last byte of the first screen
  double cpu_ms = 0;           // the whole run's, the ending's included
  size_t bytes = 0;            // the first screen's
  size_t reply = 0;            // what came after the answer, with --answer
};

// Reads the pty until `want` bytes came (0: until `quiet_ms` of silence),
// at most 5 s.  Returns the time of the last byte read.
double ReadScreen(int master, size_t want, int quiet_ms, size_t& got) {
  char buf[65536];
  double last = NowMs();
  const double give_up = last + 5000;
  while (want == 0 || got < want) {
    pollfd p{master, POLLIN, 0};
    const int wait_ms = want ? static_cast<int>(give_up - NowMs()) : quiet_ms;
    if (wait_ms <= 0 || poll(&p, 1, wait_ms) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    last = NowMs();
  }
  return last;
}

// `want` and `reply`: the byte counts to wait for (0: until quiet).
Run Start(const char* program, bool answer, size_t want, size_t reply) {
  Run r;
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const double t0 = NowMs();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  double last = ReadScreen(master, want, 150, r.bytes);
  if (answer) {
    if (write(master, kDeviceAttributes, sizeof kDeviceAttributes - 1) < 0) std::perror("write");
    // A program that writes nothing in reply: its time is the first screen's.
    if (reply > 0 || want == 0) {
      const double replied = ReadScreen(master, reply, 150, r.reply);
      if (r.reply > 0) last = replied;
    }
  }
  r.first_screen_ms = last - t0;
  kill(pid, SIGTERM);
  // The ending's bytes are drained, so the program never blocks on a full pty.
  size_t rest = 0;
  ReadScreen(master, 0, 50, rest);
  rusage ru{};
  int status = 0;
  wait4(pid, &status, 0, &ru);
  r.cpu_ms = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
             static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  close(master);
  return r;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 500;
  bool answer = false;
  std::vector<const char*> programs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--answer") == 0) answer = true;
    else programs.push_back(argv[i]);
  }
  if (programs.empty() || rounds < 1) {
    std::fprintf(stderr, "usage: startup_rounds [--rounds N] [--answer] PROGRAM...\n");
    return 2;
  }
  std::vector<size_t> screen(programs.size()), reply(programs.size());
  for (size_t p = 0; p < programs.size(); ++p) {
    const Run learnt = Start(programs[p], answer, 0, 0);
    screen[p] = learnt.bytes;
    reply[p] = learnt.reply;
    if (screen[p] == 0) {
      std::fprintf(stderr, "%s: no first screen\n", programs[p]);
      return 1;
    }
  }
  std::vector<std::vector<double>> ms(programs.size()), cpu(programs.size());
  std::vector<size_t> order(programs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::mt19937 shuffle(1);  // the same orders every time the bench runs
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const size_t p : order) {
      const Run r = Start(programs[p], answer, screen[p], reply[p]);
      if (r.bytes < screen[p] || r.reply < reply[p]) {
        std::fprintf(stderr, "%s: %zu + %zu bytes, not %zu + %zu\n", programs[p], r.bytes,
                     r.reply, screen[p], reply[p]);
        return 1;
      }
      ms[p].push_back(r.first_screen_ms);
      cpu[p].push_back(r.cpu_ms);
    }
  }
  const double floor_median = Quantile(ms.back(), 0.5);
  std::printf("%d rounds; first screen%s: fork to its last byte, ms\n", rounds,
              answer ? " and the reply to the answer" : "");
  for (size_t p = 0; p < programs.size(); ++p)
    std::printf("%-32s %5zu+%zu B  median %.3f  quartiles %.3f-%.3f  CPU %.3f  ratio %.2f\n",
                programs[p], screen[p], reply[p], Quantile(ms[p], 0.5), Quantile(ms[p], 0.25),
                Quantile(ms[p], 0.75), Quantile(cpu[p], 0.5),
                Quantile(ms[p], 0.5) / floor_median);
  return 0;
}
