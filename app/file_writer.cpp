#include "app/file_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "app/template.h"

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

// Creates a fresh temporary file beside the application file.  O_EXCL
// refuses any existing name, a symbolic link included, so the file opened is
// always one this call created.
int CreateTemporary(std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = std::string(ApplicationFileName) + ".tmp." + std::to_string(::getpid()) + "." +
           std::to_string(attempt);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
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
  const int fd = CreateTemporary(temp);
  if (fd < 0) return Failed(errno);

  int error = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // rename replaces whatever the name held, a symbolic link itself rather
  // than its target; a directory there makes it fail.
  if (error == 0 && ::rename(temp.c_str(), ApplicationFileName) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return Failed(error);
  }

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
