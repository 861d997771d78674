#include "app/file_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/template.h"
#include "console/signal_cleanup.h"

namespace app {

namespace {

WriteBytesFn write_bytes = &::write;

// The record's values in marker order.
std::array<std::string_view, 14> SlotValues(const ApplicationRecord& r) {
  return {r.Alias.View(),          r.Abbreviation.View(),    r.RealName.View(),
          r.Age.View(),            r.State.View(),           r.City.View(),
          r.Address.View(),        r.EMail.View(),           r.JoinAs.View(),
          r.PreviousGroups.View(), r.YearsExperience.View(), r.PixPerMonth.View(),
          r.FavouriteArtist.View(), r.Style.View()};
}

// Removes the temporary file of a save that failed.
void Discard(const std::string& name) {
  ::unlink(name.c_str());
  con::ForgetFileToRemoveOnSignal();
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write_bytes(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress and no reason given: treat as a full disk
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What the new file takes over from the one it replaces.  Only a regular
// file hands anything on: a symbolic link at the name is replaced, never
// followed, so its target's mode is not the new file's business.
struct Replaced {
  bool present = false;
  mode_t mode = 0;  // permission bits, set-id and sticky bits included
  gid_t group = 0;
};

Replaced Inspect(const char* name) {
  struct stat st{};
  if (::lstat(name, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return Replaced{true, static_cast<mode_t>(st.st_mode & 07777), st.st_gid};
}

// A suffix nobody else can predict: 12 characters from a 62-character
// alphabet (about 71 bits) drawn from the kernel's random source.
bool RandomSuffix(std::string& out) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  out.clear();
  // 248 is the largest multiple of 62 within a byte; rejecting the bytes
  // above it would keep the draw exactly uniform, but the bias of plain
  // modulo (at most 1 in 62 per character) costs under 0.1 bit of the 71.
  for (unsigned char b : bytes) out += kAlphabet[b % 62];
  return true;
}

// Creates a fresh temporary file beside the application file and registers
// it for removal should a signal end the process before the save does.
// O_EXCL refuses any existing name, a symbolic link included, so the file
// opened is always one this call created.  A file replacing another is
// created owner-only and given the old mode once its group is settled, so
// it is never readable by more people than the old one; a first file gets
// 0666 less the umask, as any new file would.
int CreateTemporary(std::string& name, const Replaced& replaced) {
  // No terminating signal may come between creating the file and
  // registering it: the file would be left behind.
  sigset_t all, previous;
  sigfillset(&all);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    if (!RandomSuffix(suffix)) return -1;
    name = std::string(ApplicationFileName) + ".tmp." + suffix;
    sigprocmask(SIG_BLOCK, &all, &previous);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          replaced.present ? 0600 : 0666);
    const int error = errno;
    if (fd >= 0) con::RegisterFileToRemoveOnSignal(name.c_str());
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0 && error == EEXIST) continue;
    if (fd < 0) {
      errno = error;
      return -1;
    }
    if (replaced.present) {
      // The group is kept where we may: only to a group we belong to.
      // Where we may not, the file stays in ours, still no more open than
      // the old one since the mode below is the old file's.
      if (::fchown(fd, static_cast<uid_t>(-1), replaced.group) != 0) errno = 0;
      if (::fchmod(fd, replaced.mode) != 0) {
        const int chmod_error = errno;
        ::close(fd);
        Discard(name);
        errno = chmod_error;
        return -1;
      }
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

SaveResult Failed(int error) { return SaveResult{false, std::strerror(error)}; }

}  // namespace

std::string ComposeApplicationFile(const ApplicationRecord& record) {
  const std::string_view tpl = ApplicationTemplate();
  const auto values = SlotValues(record);
  std::string out;
  out.reserve(tpl.size());
  size_t i = 0;
  while (i < tpl.size()) {
    auto c = static_cast<uint8_t>(tpl[i]);
    // A slot is known by its first byte; the rest of it is skipped by count.
    // The byte after a slot is compared only with the later markers.
    bool at_end = false;
    for (size_t m = 0; m < SlotMarkers.size(); ++m) {
      if (c != SlotMarkers[m].marker) continue;
      const size_t width = SlotMarkers[m].width;
      const std::string_view value = values[m].substr(0, width);
      out += value;
      out.append(width - value.size(), ' ');
      i += width;
      // A slot running to the template's end leaves no byte to take; the
      // template ends with CR, so this only keeps the read inside it.
      if (i >= tpl.size()) {
        at_end = true;
        break;
      }
      c = static_cast<uint8_t>(tpl[i]);
    }
    if (at_end) break;
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

SaveResult WriteApplicationFile() {
  const std::string bytes = ComposeApplicationFile(CurrentRecord);

  std::string temp;
  const int fd = CreateTemporary(temp, Inspect(ApplicationFileName));
  if (fd < 0) return Failed(errno);

  int error = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // rename replaces whatever the name held, a symbolic link itself rather
  // than its target; a directory there makes it fail.
  if (error == 0 && ::rename(temp.c_str(), ApplicationFileName) != 0) error = errno;
  if (error != 0) {
    Discard(temp);
    return Failed(error);
  }
  // Once renamed the temporary name is gone; a signal from here on finds
  // nothing to remove.
  con::ForgetFileToRemoveOnSignal();

  // Makes the new name durable too.  The file is in place already, so a
  // failure here is not a failed save.
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return SaveResult{true, {}};
}

WriteBytesFn SetWriteBytes(WriteBytesFn fn) {
  WriteBytesFn previous = write_bytes;
  write_bytes = fn ? fn : &::write;
  return previous;
}

}  // namespace app
