// SPDX-License-Identifier: MIT
// The application file: the template with every slot replaced by the value
// of its field, written to "bf-appl.app" in the form's folder.
//
// The file is never written in place.  Its bytes go to a new temporary file
// in the same folder, which is synced and then renamed over the old name
// only when every byte is on disk, so a failed save leaves an earlier file
// untouched and nothing is ever written through a symbolic link.  The file a
// save replaces is kept as "bf-appl.app~": it gets that name as a second
// link before the new file takes its place, so at every moment each name
// holds a complete file, and the kept one is the very file it was (mode,
// owner and times included).  The new file keeps the permission bits of the
// one it replaces, never its set-user-id, set-group-id or sticky bit (and
// its group where the user may give it); a first file gets 0666 less the
// umask.  Temporary names carry a random suffix nobody can plant in
// advance, and a signal ending the process during a save removes the
// temporary file; a file-size limit fails the save instead of ending the
// process.
//
// The folder is named by its path, opened afresh at each save, so a folder
// removed and made again under the same path takes the file.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "app/record.h"

namespace app {

inline constexpr const char* ApplicationFileName = "bf-appl.app";
// The file a save replaced.
inline constexpr const char* KeptFileName = "bf-appl.app~";
// Temporary files are this prefix and kTemporarySuffixLength characters
// from [A-Za-z0-9].
inline constexpr std::string_view TemporaryPrefix = "bf-appl.app.tmp.";
inline constexpr size_t kTemporarySuffixLength = 12;

// The file's bytes for `record`: exactly as long as the template, each slot
// holding the field's value from its first cell, padded with spaces (a value
// longer than its slot is cut to the slot).
std::string ComposeApplicationFile(const ApplicationRecord& record);

struct SaveResult {
  bool saved = false;
  std::string reason;  // the system's error text when not saved
};

// The reason given when the folder's path no longer names a folder.
inline constexpr const char* FolderGoneReason = "the folder is gone";

// The working directory's path as the user gave it: $PWD where that names
// the working directory, else the one the system reports; "." when neither
// can be had.
std::string WorkingFolder();

// Writes CurrentRecord to "bf-appl.app" in `folder`, resolved now.
SaveResult WriteApplicationFile(const std::string& folder = ".");

// Whether a directory entry is a temporary file a save of this program left
// behind that may be removed: a regular file with a name the writer makes,
// owned by `user`, last written more than a second before `started` (file
// times lag the clock by up to a tick, so a file of a save that began just
// after `started` never counts).
bool IsStaleTemporary(std::string_view name, const struct stat& st, uid_t user,
                      const struct timespec& started);

// Removes every stale temporary in `folder` for the effective user and a
// process that started at `started` (CLOCK_REALTIME); returns how many.
// Failures are silent: this only tidies.
int RemoveStaleTemporaries(const std::string& folder, const struct timespec& started);

// The one write call the writer makes, replaceable so tests can make a
// write fail part way; same contract as POSIX write().  Passing nullptr
// puts back the real one.  Returns the previous function.
using WriteBytesFn = ssize_t (*)(int fd, const void* data, size_t size);
WriteBytesFn SetWriteBytes(WriteBytesFn fn);

}  // namespace app
