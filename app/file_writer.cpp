// SPDX-License-Identifier: MIT
#include "app/file_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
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
void Discard(int dir, const std::string& name) {
  ::unlinkat(dir, name.c_str(), 0);
  bfentry::con::ForgetFileToRemoveOnSignal();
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
  mode_t mode = 0;  // permission bits only
  gid_t group = 0;
};

Replaced Inspect(int dir) {
  struct stat st{};
  if (::fstatat(dir, ApplicationFileName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return {};
  // Set-user-id, set-group-id and sticky bits are not handed on: a file
  // someone made set-id must not make the form's output set-id, owned by
  // whoever saves.
  return Replaced{true, static_cast<mode_t>(st.st_mode & 0777), st.st_gid};
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A suffix nobody else can predict: 12 characters from a 62-character
// alphabet (about 71 bits) drawn from the kernel's random source.
bool RandomSuffix(std::string& out) {
  static_assert(kTemporarySuffixLength == 12);
  unsigned char bytes[kTemporarySuffixLength];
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

// `name` in `folder`, as registered for removal on a signal.
std::string PathIn(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + (folder.back() == '/' ? "" : "/") + name;
}

// Creates a fresh temporary file beside the application file and registers
// it for removal should a signal end the process before the save does.
// O_EXCL refuses any existing name, a symbolic link included, so the file
// opened is always one this call created.  A file replacing another is
// created owner-only and given the old mode once its group is settled, so
// it is never readable by more people than the old one; a first file gets
// 0666 less the umask, as any new file would.
int CreateTemporary(int dir, const std::string& folder, std::string& name,
                    const Replaced& replaced) {
  // No terminating signal may come between creating the file and
  // registering it: the file would be left behind.
  sigset_t all, previous;
  sigfillset(&all);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    if (!RandomSuffix(suffix)) return -1;
    name = std::string(TemporaryPrefix) + suffix;
    const std::string path = PathIn(folder, name);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            replaced.present ? 0600 : 0666);
    const int error = errno;
    if (fd >= 0) bfentry::con::RegisterFileToRemoveOnSignal(path.c_str());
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
        Discard(dir, name);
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

// A file system without hard links (FAT and the like) answers link() so.
bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK; }

// Puts the temporary file at the application file's name, keeping the file
// that name held as "bf-appl.app~".  The old file first gets a second,
// temporary link, which then replaces any earlier kept file in one rename;
// only after that does the new file replace the old name, so neither name
// is ever missing or partly written.  Where the file system has no hard
// links the old file is renamed instead, which leaves the name empty for
// the moment between two renames.  Returns 0 or the error; `kept_failed`
// tells whether the error concerns the kept file's name.
int PutInPlace(int dir, const std::string& temp, bool replacing, bool& kept_failed) {
  kept_failed = false;
  if (replacing) {
    std::string second;
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (!RandomSuffix(second)) return errno;
      second = std::string(TemporaryPrefix) + second;
      // The new file's own registration stays: this link is of a file that
      // is kept under its first name anyway, and lives for one call.
      if (::linkat(dir, ApplicationFileName, dir, second.c_str(), 0) == 0) {
        error = 0;
        break;
      }
      error = errno;
      if (error != EEXIST) break;
    }
    if (error == 0) {
      if (::renameat(dir, second.c_str(), dir, KeptFileName) != 0) {
        error = errno;
        ::unlinkat(dir, second.c_str(), 0);
        kept_failed = true;
        return error;
      }
      // Where the kept name was already a link of this same file (a save
      // that failed at its last step made it), rename does nothing and
      // leaves the second link.
      ::unlinkat(dir, second.c_str(), 0);
    } else if (error == ENOENT) {
      // The old file went away since the save began: nothing to keep.
    } else if (NoHardLinks(error)) {
      if (::renameat(dir, ApplicationFileName, dir, KeptFileName) != 0 && errno != ENOENT) {
        kept_failed = true;
        return errno;
      }
      if (::renameat(dir, temp.c_str(), dir, ApplicationFileName) != 0) {
        error = errno;
        ::renameat(dir, KeptFileName, dir, ApplicationFileName);  // the old file back
        return error;
      }
      return 0;
    } else {
      kept_failed = true;
      return error;
    }
  }
  // rename replaces whatever the name held, a symbolic link itself rather
  // than its target; a directory there makes it fail.
  if (::renameat(dir, temp.c_str(), dir, ApplicationFileName) != 0) return errno;
  return 0;
}

// Ignores SIGXFSZ for its lifetime: a write past the file-size limit then
// fails with EFBIG, a failed save like a full disk, instead of ending the
// process with every page in memory.  Ignored, the signal is discarded,
// so nothing is left pending for the old action.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ok_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (ok_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool ok_ = false;
};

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

std::string WorkingFolder() {
  // $PWD names the folder the way the user reached it (through a symbolic
  // link, say); it is taken only while it still names the working
  // directory, as the shell keeps it.
  struct stat here{}, there{};
  const char* pwd = std::getenv("PWD");
  if (pwd && pwd[0] == '/' && ::stat(".", &here) == 0 && ::stat(pwd, &there) == 0 &&
      here.st_dev == there.st_dev && here.st_ino == there.st_ino)
    return pwd;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::current_path(ec);
  return ec ? std::string(".") : dir.string();
}

SaveResult WriteApplicationFile(const std::string& folder) {
  const std::string bytes = ComposeApplicationFile(CurrentRecord);
  const FileSizeSignalIgnored no_file_size_signal;

  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    if (errno == ENOENT) return SaveResult{false, FolderGoneReason};
    return Failed(errno);
  }
  std::string temp;
  const Replaced replaced = Inspect(dir);
  const int fd = CreateTemporary(dir, folder, temp, replaced);
  if (fd < 0) {
    const int error = errno;
    ::close(dir);
    return Failed(error);
  }

  int error = 0;
  bool kept_failed = false;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = PutInPlace(dir, temp, replaced.present, kept_failed);
  if (error != 0) {
    Discard(dir, temp);
    ::close(dir);
    SaveResult failed = Failed(error);
    if (kept_failed) failed.reason = std::string(KeptFileName) + ": " + failed.reason;
    return failed;
  }
  // Once renamed the temporary name is gone; a signal from here on finds
  // nothing to remove.
  bfentry::con::ForgetFileToRemoveOnSignal();

  // Makes the new names durable too.  The file is in place already, so a
  // failure here is not a failed save.
  ::fsync(dir);
  ::close(dir);
  return SaveResult{true, {}};
}

bool IsStaleTemporary(std::string_view name, const struct stat& st, uid_t user,
                      const struct timespec& started) {
  if (name.size() != TemporaryPrefix.size() + kTemporarySuffixLength ||
      name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix)
    return false;
  const std::string_view alphabet(kAlphabet, sizeof kAlphabet - 1);
  if (name.substr(TemporaryPrefix.size()).find_first_not_of(alphabet) != std::string_view::npos)
    return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != user) return false;
  // More than a whole second before the start.
  return st.st_mtim.tv_sec < started.tv_sec - 1 ||
         (st.st_mtim.tv_sec == started.tv_sec - 1 && st.st_mtim.tv_nsec < started.tv_nsec);
}

int RemoveStaleTemporaries(const std::string& folder, const struct timespec& started) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  DIR* listing = ::fdopendir(dir);
  if (!listing) {
    ::close(dir);
    return 0;
  }
  const uid_t user = ::geteuid();
  int removed = 0;
  while (const dirent* e = ::readdir(listing)) {
    const std::string_view name = e->d_name;
    if (name.substr(0, TemporaryPrefix.size()) != TemporaryPrefix) continue;
    struct stat st{};
    if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (IsStaleTemporary(name, st, user, started) && ::unlinkat(dir, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(listing);  // closes `dir` too
  return removed;
}

WriteBytesFn SetWriteBytes(WriteBytesFn fn) {
  WriteBytesFn previous = write_bytes;
  write_bytes = fn ? fn : &::write;
  return previous;
}

}  // namespace app
