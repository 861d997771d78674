// SPDX-License-Identifier: MIT
// What a script hands the program besides the command line: the
// description and the values, read whole from a file or from standard
// input ("-"), never more than kMaxInputBytes, never waiting on a FIFO that
// has no writer.
//
// A failure gives one line "NAME: what is wrong", NAME being the path or
// "<stdin>" for standard input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace entry_form {

inline constexpr size_t kMaxInputBytes = size_t{1} << 20;  // 1 MiB
inline constexpr std::string_view kStdinName = "<stdin>";

enum class InputKind {
  kRegularOnly,  // a named regular file (a description)
  kFileOrPipe,   // also a pipe or FIFO, as `<(command)` gives (values)
};

// The name messages use for `path`: kStdinName for "-".
std::string InputName(const std::string& path);

// Reads `path` whole ("-": standard input, which may be a regular file, a
// pipe or a socket, never a terminal or other device).
std::optional<std::string> ReadInput(const std::string& path, InputKind kind, std::string& error);

}  // namespace entry_form
