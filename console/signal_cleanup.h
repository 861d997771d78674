// SPDX-License-Identifier: MIT
// One file to remove if a signal ends the process before the program can.
//
// A program that writes a file through a temporary name registers that name
// here for as long as the temporary exists; the terminal's signal handlers
// remove it before the process ends.  Registering and forgetting are
// async-signal-safe, and so is RemoveRegisteredFile, the call the handlers
// make.  One name at a time: a new registration replaces the previous one.
#pragma once

namespace bfentry::con {

// Longest name that can be registered, terminating NUL excluded.
inline constexpr unsigned long kMaxCleanupPath = 4095;

// Registers `path` (relative names resolve against the working directory at
// the time of the signal).  Returns false, registering nothing, when the
// name is longer than kMaxCleanupPath.
bool RegisterFileToRemoveOnSignal(const char* path);

// Nothing is removed on a signal any more.
void ForgetFileToRemoveOnSignal();

// Removes the registered file, if any, and forgets it.
void RemoveRegisteredFile();

}  // namespace bfentry::con
