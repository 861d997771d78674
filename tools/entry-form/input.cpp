// SPDX-License-Identifier: MIT
#include "tools/entry-form/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace entry_form {

namespace {

// Reads `fd` to its end; false with `error` set when it holds more than
// kMaxInputBytes or a read fails.  /proc files claim size 0, and a pipe has
// none, so the limit is counted, not taken from fstat.
bool ReadAll(int fd, std::string& text, std::string& error) {
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (text.size() + static_cast<size_t>(n) > kMaxInputBytes) {
      error = "is larger than 1 MiB";
      return false;
    }
    text.append(buf, static_cast<size_t>(n));
  }
}

// Why a file of this type is refused, or "" to read it.
std::string Refusal(const struct stat& st, InputKind kind, bool is_stdin) {
  if (S_ISDIR(st.st_mode)) return "is a directory";
  if (S_ISREG(st.st_mode)) {
    if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) return "is larger than 1 MiB";
    return "";
  }
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    if (is_stdin || kind == InputKind::kFileOrPipe) return "";
    return "is not a regular file (a pipe)";
  }
  if (S_ISCHR(st.st_mode) && is_stdin && isatty(STDIN_FILENO))
    return "is a terminal; give the text through a pipe or a here-document";
  return "is not a regular file (a device)";
}

}  // namespace

std::string InputName(const std::string& path) {
  return path == "-" ? std::string(kStdinName) : path;
}

std::optional<std::string> ReadInput(const std::string& path, InputKind kind, std::string& error) {
  const std::string name = InputName(path);
  const bool is_stdin = path == "-";
  // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
  const int fd = is_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string text, why;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else {
    why = Refusal(st, kind, is_stdin);
  }
  // A FIFO is read blocking once open: with no writer left, a read gives
  // the end at once; with one, it waits for its data as a pipe does.
  if (why.empty() && !is_stdin) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  if (why.empty()) ReadAll(fd, text, why);
  if (!is_stdin) close(fd);
  if (!why.empty()) {
    error = name + ": " + why;
    return std::nullopt;
  }
  return text;
}

}  // namespace entry_form
