// SPDX-License-Identifier: MIT
// The values of a finished entry screen as text for a script: one value a
// line, shell assignments, JSON, CSV or NUL-ended name=value records.  Pure functions: the caller writes
// the result where it belongs.
//
// Names are shell identifiers; values are UTF-8 and may hold any byte but
// NUL (control characters typed with Ctrl-P included).  Each record holds
// one value per name, in the names' order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace entry_form {

enum class Format { kLines, kShell, kJson, kCsv, kNul };

using Record = std::vector<std::string>;

// "lines", "shell", "json", "csv" or "nul"; nothing for any other word.
std::optional<Format> ParseFormat(std::string_view word);

// `value` in single quotes, each quote inside as '\'' : the shell takes
// every other byte between single quotes as it is.
std::string ShellQuote(std::string_view value);

// Every value on a line of its own, record after record.  A value holding a
// newline takes more than one line; the other formats keep such values whole.
std::string FormatLines(const std::vector<Record>& records);
// name='value' lines of one record, safe to eval.
std::string FormatShell(const std::vector<std::string>& names, const Record& record);
// Whether a shell gives `name` a meaning of its own (PATH, IFS, HOME, PS1,
// UID, the LC_ and BASH names, ...): assigning it changes how the script or
// the commands it runs behave, or fails outright for a read-only one.
bool IsShellVariable(std::string_view name);

// One JSON object of the one record, or with `json_lines` one object a line
// per record.  Values stay strings, as displayed; where `lists` is true (a
// multi choice field) the value is its choices joined by ", " and becomes
// an array of them.
std::string FormatJson(const std::vector<std::string>& names, const std::vector<Record>& records,
                       bool json_lines, const std::vector<bool>& lists = {});
// RFC 4180: a header row of the names, then one row per record, CRLF line
// ends; a value holding a comma, a quote, CR or LF is quoted, its quotes
// doubled.
std::string FormatCsv(const std::vector<std::string>& names, const std::vector<Record>& records);
// name=value, each ended by a NUL byte, record after record: values may
// hold newlines (no value holds a NUL).
std::string FormatNul(const std::vector<std::string>& names, const std::vector<Record>& records);

}  // namespace entry_form
