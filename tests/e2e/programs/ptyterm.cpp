// SPDX-License-Identifier: MIT
// bf-ptyterm: runs one program in a pseudo-terminal of a given size and
// shows its output on libvterm, the reference terminal, for end-to-end
// tests written in shell.
//
//   bf-ptyterm serve SOCKET [-s COLSxROWS] [-d DIR] [-o LOG] [-c STYLE] [-e NAME=VALUE]... -- CMD...
//   bf-ptyterm SOCKET VERB ARG...
//   bf-ptyterm waiting SID | timed PID
//
// The server starts CMD in its own session on the pty (controlling
// terminal, default signal dispositions, DIR as working directory), copies
// every byte it writes to LOG, feeds it to libvterm and sends libvterm's
// answers (device attributes, cursor reports) back, as a terminal would.
// -c gives the terminal's cursor style before CMD starts (a DECSCUSR
// number: what the terminal reports when asked), so that a style given
// back at the end can be told from the ones the program chose.
// It keeps the screen, the exit status and the bells after CMD ended,
// until "quit".  Each client call sends one verb and prints the answer:
//
//   send-keys [-l] WORD...   key names (see ptyterm_keys.h) or text
//   send-keys -H XX...       bytes in hex
//   send FILE | paste FILE   a file's bytes as they are / as a paste
//                            (inside the marks when bracketed paste is on)
//   screen [-S]              the rows, trailing blanks cut (-S: scrollback first)
//   look ROW COL             1-based cell: "FG BG BOLD BLINK" (colour numbers
//                            or "default")
//   cell ROW COL             fg= bg= bold= underline= blink= reverse= of a cell
//   cells                    every cell as it shows (see e2e_cells in lib.sh)
//   cursor                   "X,Y", 0-based
//   modes                    alt= cursor= (visible) ckm= kpam= paste= (on: 1)
//   status | pid | bell      exit status (128+N for signal N; fails while it
//                            runs), the program's pid, bells since last asked
//   resize COLS ROWS         TIOCSWINSZ: the kernel signals SIGWINCH
//   wait [-t SECS] COND      text TEXT | row N TEXT | gone TEXT | cursor X,Y
//                            | exit | idle | read | written | quiet SECS; fails (status 1, the
//                            screen on stderr) once SECS (default 10; for quiet,
//                            twice its own SECS and 10) pass
//   quit                     hangs the terminal up, ends what is left of the
//                            session, and the server
//
// "waiting SID" needs no server: it succeeds when every process of session
// SID (a terminal the tests do not own, such as a real xterm's) waits for
// input with no timer of its own, as "idle" below checks it, and otherwise
// fails naming the one that does not.  "timed PID" succeeds while PID,
// asleep or stopped, waits for input with a timer running (ptyterm_proc.h).
//
// "read" means every byte sent has been read by the program; "written",
// that every byte sent is in the pty (for a program stopped meanwhile).  "idle" means:
// every byte sent has been read, every process of the session
// is waiting for input without a timer of its own (ptyterm_proc.h), and no
// output is waiting to be read.  It is what a test waits for before it
// looks for something that must NOT have happened.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <vterm.h>

#include "ptyterm_keys.h"
#include "ptyterm_proc.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "bf-ptyterm: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

sockaddr_un SocketAddress(const char* path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof a.sun_path) {
    std::fprintf(stderr, "bf-ptyterm: socket path too long: %s\n", path);
    std::exit(2);
  }
  std::strcpy(a.sun_path, path);
  return a;
}

bool ReadFile(const std::string& path, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  std::fclose(f);
  return true;
}

void AppendUtf8(std::string* s, uint32_t c) {
  if (c < 0x80) {
    *s += static_cast<char>(c);
  } else if (c < 0x800) {
    *s += static_cast<char>(0xc0 | (c >> 6));
    *s += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    *s += static_cast<char>(0xe0 | (c >> 12));
    *s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    *s += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    *s += static_cast<char>(0xf0 | (c >> 18));
    *s += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    *s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    *s += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// A row of cells as text: a wide character's second cell adds nothing, an
// empty cell is a blank, trailing blanks are cut (as tmux's capture-pane).
std::string CellsText(const VTermScreenCell* cells, int cols) {
  std::string s;
  for (int c = 0; c < cols; c++) {
    const VTermScreenCell& cell = cells[c];
    if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;
    if (cell.chars[0] == 0) {
      s += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; i++) AppendUtf8(&s, cell.chars[i]);
      if (cell.width == 2) c++;
    }
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ColourName(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&c)) return std::to_string(c.indexed.idx);
  char b[16];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
  return b;
}

struct Wait {
  std::string kind, text;
  int row = 0, x = 0, y = 0;
  double secs = 0;
  Clock::time_point deadline;
};

struct Client {
  int fd;
  std::string request;
  bool complete = false;
  bool waiting = false;
  Wait wait;
};

class Server {
 public:
  Server(int cols, int rows, const std::string& log) : cols_(cols), rows_(rows) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Server::OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    static VTermScreenCallbacks cb{};
    cb.settermprop = &Server::OnProp;
    cb.bell = &Server::OnBell;
    cb.sb_pushline = &Server::OnPushLine;
    vterm_screen_set_callbacks(screen_, &cb, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    if (!log.empty()) {
      log_ = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (log_ < 0) Die("open " + log);
    }
  }

  // Bytes for the reference terminal itself, as if the program wrote them.
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  void Start(const char* sock, const std::string& dir, const std::vector<std::string>& env,
             char** argv) {
    listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a = SocketAddress(sock);
    unlink(sock);
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 ||
        listen(listen_, 16) < 0)
      Die(std::string("listen on ") + sock);
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld, nullptr);
    sigfd_ = signalfd(-1, &chld, SFD_CLOEXEC | SFD_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);

    winsize ws{static_cast<unsigned short>(rows_), static_cast<unsigned short>(cols_), 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) < 0) Die("openpty");
    termios t;
    tcgetattr(slave_, &t);
    t.c_iflag |= IUTF8;
    tcsetattr(slave_, TCSANOW, &t);
    child_ = fork();
    if (child_ < 0) Die("fork");
    if (child_ == 0) {
      // A job started with & by a script has SIGINT and SIGQUIT ignored:
      // the program must get the dispositions a terminal's shell gives it.
      for (int s = 1; s < NSIG; s++) signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (slave_ > 2) close(slave_);
      close(master_);
      if (!dir.empty() && chdir(dir.c_str()) < 0) Die("chdir " + dir);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      execvp(argv[0], argv);
      Die(std::string("exec ") + argv[0]);
    }
    // The server keeps its own slave descriptor: polling it tells whether
    // input is still unread (see Idle), and the screen stays readable
    // after the program is gone.
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    last_output_ = Clock::now();
  }

  void Run() {
    while (!quit_) {
      std::vector<pollfd> p{{listen_, POLLIN, 0}, {master_, POLLIN, 0}, {sigfd_, POLLIN, 0}};
      if (!to_pty_.empty()) p[1].events |= POLLOUT;
      for (const Client& c : clients_) p.push_back({c.fd, static_cast<short>(c.complete ? 0 : POLLIN), 0});
      int timeout = NextTimeout();
      if (poll(p.data(), p.size(), timeout) < 0 && errno != EINTR) Die("poll");
      if (p[2].revents) Reap();
      if (p[1].revents & POLLOUT) Flush();
      if (p[1].revents & (POLLIN | POLLHUP)) Drain();
      for (size_t i = 3; i < p.size(); i++)
        if (p[i].revents) ReadRequest(&clients_[i - 3]);
      if (p[0].revents & POLLIN) {
        int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          Client c{};
          c.fd = fd;
          clients_.push_back(c);
        }
      }
      Serve();
    }
    Hangup();
  }

 private:
  static void OnOutput(const char* s, size_t len, void* user) {
    auto* self = static_cast<Server*>(user);
    (self->capture_ ? self->captured_ : self->to_pty_).append(s, len);
  }
  static int OnProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Server*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_ = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
    return 1;
  }
  static int OnBell(void* user) {
    static_cast<Server*>(user)->bells_++;
    return 1;
  }
  static int OnPushLine(int cols, const VTermScreenCell* cells, void* user) {
    static_cast<Server*>(user)->scrollback_.push_back(CellsText(cells, cols));
    return 1;
  }

  int NextTimeout() {
    int t = -1;
    auto now = Clock::now();
    for (const Client& c : clients_) {
      if (!c.waiting) continue;
      auto until = c.wait.deadline;
      // Idle and quiet are re-checked as time passes; the rest change only
      // with output or the program's end.
      if (c.wait.kind == "idle" || c.wait.kind == "read" || c.wait.kind == "written") until = std::min(until, now + std::chrono::milliseconds(2));
      if (c.wait.kind == "quiet")
        until = std::min(until, last_output_ + std::chrono::milliseconds(
                                                   static_cast<long>(c.wait.secs * 1000)));
      long ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
      ms = std::max(0L, ms);
      if (t < 0 || ms < t) t = static_cast<int>(ms);
    }
    return t;
  }

  void Reap() {
    signalfd_siginfo si;
    while (read(sigfd_, &si, sizeof si) > 0) {
    }
    int st;
    if (!exited_ && waitpid(child_, &st, WNOHANG) == child_) {
      exited_ = true;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
  }

  void Flush() {
    while (!to_pty_.empty()) {
      ssize_t n = write(master_, to_pty_.data(), to_pty_.size());
      if (n <= 0) break;
      to_pty_.erase(0, static_cast<size_t>(n));
    }
  }

  // Reads what the program wrote; true if there was anything.
  bool Drain() {
    bool any = false;
    char buf[65536];
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      any = true;
      if (log_ >= 0 && write(log_, buf, static_cast<size_t>(n)) != n) Die("write log");
      vterm_input_write(vt_, buf, static_cast<size_t>(n));
    }
    if (any) last_output_ = Clock::now();
    Flush();
    return any;
  }

  void ReadRequest(Client* c) {
    char buf[65536];
    ssize_t n = read(c->fd, buf, sizeof buf);
    if (n > 0) {
      c->request.append(buf, static_cast<size_t>(n));
    } else {
      c->complete = true;
    }
  }

  std::string Row(int r) {
    std::vector<VTermScreenCell> cells(static_cast<size_t>(cols_));
    for (int c = 0; c < cols_; c++) vterm_screen_get_cell(screen_, {r, c}, &cells[static_cast<size_t>(c)]);
    return CellsText(cells.data(), cols_);
  }
  std::string Screen(bool history) {
    std::string s;
    if (history)
      for (const std::string& l : scrollback_) s += l + "\n";
    for (int r = 0; r < rows_; r++) s += Row(r) + "\n";
    return s;
  }
  std::string Cells() {
    std::string out;
    for (int r = 0; r < rows_; r++) {
      for (int col = 0; col < cols_; col++) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, {r, col}, &cell);
        if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;
        std::string ch;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; i++) AppendUtf8(&ch, cell.chars[i]);
        if (ch.empty()) ch = " ";
        const auto& at = cell.attrs;
        std::string fg = ColourName(cell.fg, true), bg = ColourName(cell.bg, false);
        if (at.reverse) std::swap(fg, bg);
        out += std::to_string(r + 1) + " " + std::to_string(col + 1) + " '" + ch + "' ";
        if (ch == " ")
          out += "bg=" + (bg == "default" ? std::string("0") : bg) + " ul=" + std::to_string(at.underline) + "\n";
        else
          out += "fg=" + fg + " bg=" + bg + " bold=" + std::to_string(at.bold) + " blink=" +
                 std::to_string(at.blink) + " ul=" + std::to_string(at.underline) + "\n";
      }
    }
    return out;
  }
  VTermPos Cursor() {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  // What the terminal would send for a key now, without sending it.
  std::string Probe(VTermKey key) {
    capture_ = true;
    captured_.clear();
    vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
    capture_ = false;
    return captured_;
  }
  std::string Modes() {
    capture_ = true;
    captured_.clear();
    vterm_keyboard_start_paste(vt_);
    capture_ = false;
    bool paste = !captured_.empty();
    return "alt=" + std::to_string(alt_) + " cursor=" + std::to_string(cursor_visible_) +
           " ckm=" + std::to_string(Probe(VTERM_KEY_UP) == "\x1bOA") +
           " kpam=" + std::to_string(Probe(VTERM_KEY_KP_ENTER) == "\x1bOM") +
           " paste=" + std::to_string(paste) + "\n";
  }

  // Whether the program has read every byte sent.
  bool InputRead(std::string* why) {
    if (!to_pty_.empty()) {
      *why = "input not yet written";
      return false;
    }
    // Polling the slave pushes the kernel's pending input into the line
    // discipline first, so bytes just written are not missed.
    pollfd p{slave_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      *why = "input not yet read";
      return false;
    }
    return true;
  }

  // Once the program has ended, input it left unread never will be: the
  // test then sees the end (e2e_dead) rather than a wait that cannot end.
  bool Idle(std::string* why) {
    if (!exited_ && !InputRead(why)) return false;
    if (!exited_ && !ptyterm::SessionWaiting(child_, why)) return false;
    if (Drain()) {
      *why = "output arriving";
      return false;
    }
    return true;
  }

  // Whether the wait's condition holds now.
  bool Met(const Wait& w, std::string* why) {
    if (w.kind == "text" || w.kind == "gone") {
      bool seen = false;
      for (int r = 0; r < rows_ && !seen; r++) seen = Row(r).find(w.text) != std::string::npos;
      return seen == (w.kind == "text");
    }
    if (w.kind == "row") return w.row >= 1 && w.row <= rows_ && Row(w.row - 1).find(w.text) != std::string::npos;
    if (w.kind == "cursor") {
      VTermPos p = Cursor();
      return p.col == w.x && p.row == w.y;
    }
    if (w.kind == "exit") return exited_;
    if (w.kind == "quiet")
      return Clock::now() - last_output_ >= std::chrono::milliseconds(static_cast<long>(w.secs * 1000));
    if (w.kind == "idle") return Idle(why);
    if (w.kind == "read") return InputRead(why);
    if (w.kind == "written") return to_pty_.empty();
    return false;
  }

  void Reply(Client* c, char code, const std::string& text) {
    std::string out = code + text;
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
      ssize_t n = write(c->fd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    close(c->fd);
    c->fd = -1;
  }

  void Serve() {
    for (Client& c : clients_) {
      if (c.fd < 0 || !c.complete) continue;
      if (!c.waiting) Handle(&c);
      if (c.fd >= 0 && c.waiting) {
        std::string why;
        if (Met(c.wait, &why)) {
          Reply(&c, '0', "");
        } else if (Clock::now() >= c.wait.deadline) {
          std::string msg = "timed out waiting for " + c.wait.kind + " " + c.wait.text;
          if (!why.empty()) msg += " (" + why + ")";
          Reply(&c, '1', msg + "\n" + Screen(false));
        }
      }
    }
    std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
  }

  void Handle(Client* c) {
    std::vector<std::string> a;
    for (size_t i = 0, j; i < c->request.size(); i = j + 1) {
      j = c->request.find('\0', i);
      if (j == std::string::npos) j = c->request.size();
      a.push_back(c->request.substr(i, j - i));
    }
    if (a.empty()) return Reply(c, '2', "no verb\n");
    const std::string& v = a[0];
    auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
    if (v == "hello") return Reply(c, '0', "");
    if (v == "send-keys") {
      bool literal = a.size() > 1 && a[1] == "-l";
      if (a.size() > 1 && a[1] == "-H") {  // bytes given in hex, one an argument
        for (size_t i = 2; i < a.size(); i++)
          to_pty_ += static_cast<char>(std::strtol(a[i].c_str(), nullptr, 16));
        Flush();
        return Reply(c, '0', "");
      }
      for (size_t i = literal ? 2 : 1; i < a.size(); i++) {
        std::string text;
        if (literal || !ptyterm::SendKey(vt_, a[i], &text)) to_pty_ += literal ? a[i] : text;
      }
      Flush();
      return Reply(c, '0', "");
    }
    if (v == "send" || v == "paste") {
      std::string data;
      if (!ReadFile(arg(1), &data)) return Reply(c, '2', "cannot read " + arg(1) + "\n");
      if (v == "paste") vterm_keyboard_start_paste(vt_);
      to_pty_ += data;
      if (v == "paste") vterm_keyboard_end_paste(vt_);
      Flush();
      return Reply(c, '0', "");
    }
    if (v == "screen") return Reply(c, '0', Screen(arg(1) == "-S"));
    if (v == "look" || v == "cell") {
      int r = std::atoi(arg(1).c_str()) - 1, col = std::atoi(arg(2).c_str()) - 1;
      if (r < 0 || r >= rows_ || col < 0 || col >= cols_) return Reply(c, '2', "no such cell\n");
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, {r, col}, &cell);
      std::string fg = ColourName(cell.fg, true), bg = ColourName(cell.bg, false);
      const auto& at = cell.attrs;
      if (v == "look")
        return Reply(c, '0', fg + " " + bg + " " + std::to_string(at.bold) + " " + std::to_string(at.blink) + "\n");
      return Reply(c, '0', "fg=" + fg + " bg=" + bg + " bold=" + std::to_string(at.bold) +
                               " underline=" + std::to_string(at.underline) + " blink=" +
                               std::to_string(at.blink) + " reverse=" + std::to_string(at.reverse) + "\n");
    }
    if (v == "cells") return Reply(c, '0', Cells());
    if (v == "cursor") {
      VTermPos p = Cursor();
      return Reply(c, '0', std::to_string(p.col) + "," + std::to_string(p.row) + "\n");
    }
    if (v == "modes") return Reply(c, '0', Modes());
    if (v == "status") return exited_ ? Reply(c, '0', std::to_string(status_) + "\n") : Reply(c, '1', "");
    if (v == "pid") return Reply(c, '0', std::to_string(child_) + "\n");
    if (v == "bell") {
      int n = bells_;
      bells_ = 0;
      return Reply(c, '0', std::to_string(n) + "\n");
    }
    if (v == "resize") {
      int cols = std::atoi(arg(1).c_str()), rows = std::atoi(arg(2).c_str());
      if (cols <= 0 || rows <= 0) return Reply(c, '2', "resize COLS ROWS\n");
      cols_ = cols;
      rows_ = rows;
      vterm_set_size(vt_, rows, cols);
      winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
      if (ioctl(master_, TIOCSWINSZ, &ws) < 0) return Reply(c, '2', "TIOCSWINSZ failed\n");
      return Reply(c, '0', "");
    }
    if (v == "wait") {
      size_t i = 1;
      double limit = -1;
      if (arg(i) == "-t") {
        limit = std::atof(arg(i + 1).c_str());
        i += 2;
      }
      Wait w;
      w.kind = arg(i);
      if (w.kind == "text" || w.kind == "gone") {
        w.text = arg(i + 1);
      } else if (w.kind == "row") {
        w.row = std::atoi(arg(i + 1).c_str());
        w.text = arg(i + 2);
      } else if (w.kind == "cursor") {
        if (std::sscanf(arg(i + 1).c_str(), "%d,%d", &w.x, &w.y) != 2) return Reply(c, '2', "cursor X,Y\n");
        w.text = arg(i + 1);
      } else if (w.kind == "quiet") {
        w.secs = std::atof(arg(i + 1).c_str());
        w.text = arg(i + 1);
        // Quiet for SECS takes SECS at the least: the default deadline
        // leaves as long again, and more, for output still coming.
        if (limit < 0) limit = w.secs * 2 + 10;
      } else if (w.kind != "exit" && w.kind != "idle" && w.kind != "read" && w.kind != "written") {
        return Reply(c, '2', "unknown condition " + w.kind + "\n");
      }
      if (limit < 0) limit = 10;
      w.deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(limit * 1000));
      c->wait = w;
      c->waiting = true;
      return;
    }
    if (v == "quit") {
      quit_ = true;
      return Reply(c, '0', "");
    }
    Reply(c, '2', "unknown verb " + v + "\n");
  }

  // Closes the terminal as a closed window does (the session gets SIGHUP),
  // then ends whatever of the session is left, and the program's zombie.
  void Hangup() {
    close(master_);
    close(slave_);
    auto deadline = Clock::now() + std::chrono::seconds(3);
    while (!ptyterm::SessionMembers(child_).empty() && Clock::now() < deadline) usleep(5000);
    for (pid_t p : ptyterm::SessionMembers(child_)) kill(p, SIGKILL);
    if (!exited_) waitpid(child_, nullptr, 0);
    for (Client& c : clients_)
      if (c.fd >= 0) close(c.fd);
  }

  int cols_, rows_;
  VTerm* vt_;
  VTermScreen* screen_;
  int log_ = -1, listen_ = -1, master_ = -1, slave_ = -1, sigfd_ = -1;
  pid_t child_ = -1;
  bool exited_ = false, quit_ = false, alt_ = false, cursor_visible_ = true, capture_ = false;
  int status_ = 0, bells_ = 0;
  std::string to_pty_, captured_;
  std::vector<std::string> scrollback_;
  std::vector<Client> clients_;
  Clock::time_point last_output_;
};

int Serve(int argc, char** argv) {
  const char* sock = argv[2];
  int cols = 80, rows = 25;
  std::string dir, log, style;
  std::vector<std::string> env;
  int i = 3;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) break;
    std::string o = argv[i], v = argv[i + 1];
    if (o == "-s" && std::sscanf(v.c_str(), "%dx%d", &cols, &rows) == 2) continue;
    if (o == "-c") style = "\x1b[" + v + " q";
    else if (o == "-d") dir = v;
    else if (o == "-o") log = v;
    else if (o == "-e") env.push_back(v);
    else break;
  }
  if (i >= argc - 1 || std::strcmp(argv[i], "--") != 0) {
    std::fprintf(stderr, "usage: bf-ptyterm serve SOCKET [-s COLSxROWS] [-d DIR] [-o LOG] [-c STYLE] [-e N=V]... -- CMD...\n");
    return 2;
  }
  Server s(cols, rows, log);
  s.Feed(style);
  s.Start(sock, dir, env, argv + i + 1);
  s.Run();
  unlink(sock);
  return 0;
}

// One call: connects (waiting up to 10 s for the server to be listening),
// sends the verb and its arguments, prints the answer.
int Call(int argc, char** argv) {
  sockaddr_un a = SocketAddress(argv[1]);
  auto deadline = Clock::now() + std::chrono::seconds(10);
  int fd;
  for (;;) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    close(fd);
    if ((errno != ENOENT && errno != ECONNREFUSED) || Clock::now() >= deadline) Die(std::string("connect ") + argv[1]);
    usleep(2000);
  }
  std::string req;
  for (int i = 2; i < argc; i++) req += std::string(argv[i]) + '\0';
  if (write(fd, req.data(), req.size()) != static_cast<ssize_t>(req.size())) Die("send");
  shutdown(fd, SHUT_WR);
  std::string reply;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) reply.append(buf, static_cast<size_t>(n));
  if (reply.empty()) {
    std::fprintf(stderr, "bf-ptyterm: no answer to %s\n", argc > 2 ? argv[2] : "");
    return 2;
  }
  int code = reply[0] - '0';
  std::fwrite(reply.data() + 1, 1, reply.size() - 1, code == 0 ? stdout : stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "waiting") == 0) {
    std::string why;
    if (ptyterm::SessionWaiting(static_cast<pid_t>(std::atol(argv[2])), &why)) return 0;
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "timed") == 0)
    return ptyterm::InTimedWait(static_cast<pid_t>(std::atol(argv[2]))) ? 0 : 1;
  if (argc >= 3) return Call(argc, argv);
  std::fprintf(stderr, "usage: bf-ptyterm serve SOCKET ... -- CMD... | bf-ptyterm SOCKET VERB ARG... | bf-ptyterm waiting SID | bf-ptyterm timed PID\n");
  return 2;
}
