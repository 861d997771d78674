// The application file: the template with every slot replaced by the value
// of its field, written to "bf-appl.app" in the current directory.
//
// The file is never written in place.  Its bytes go to a new temporary file
// in the same directory, which is synced and then renamed over the old name
// only when every byte is on disk, so a failed save leaves an earlier file
// untouched and nothing is ever written through a symbolic link.  The new
// file keeps the mode of the one it replaces (and its group where the user
// may give it), so a file made private stays private; a first file gets
// 0666 less the umask.  Temporary names carry a random suffix nobody can
// plant in advance, and a signal ending the process during a save removes
// the temporary file.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

#include "app/record.h"

namespace app {

inline constexpr const char* ApplicationFileName = "bf-appl.app";

// The file's bytes for `record`: exactly as long as the template, each slot
// holding the field's value from its first cell, padded with spaces (a value
// longer than its slot is cut to the slot).
std::string ComposeApplicationFile(const ApplicationRecord& record);

struct SaveResult {
  bool saved = false;
  std::string reason;  // the system's error text when not saved
};

// Writes CurrentRecord to "bf-appl.app" in the current directory.
SaveResult WriteApplicationFile();

// The one write call the writer makes, replaceable so tests can make a
// write fail part way; same contract as POSIX write().  Passing nullptr
// puts back the real one.  Returns the previous function.
using WriteBytesFn = ssize_t (*)(int fd, const void* data, size_t size);
WriteBytesFn SetWriteBytes(WriteBytesFn fn);

}  // namespace app
