// SPDX-License-Identifier: MIT
// Start values handed in as text rather than on the command line, where
// `ps` shows them: `name=value` lines, or one JSON object whose members are
// strings (numbers and booleans are taken as their JSON text, a multi
// choice field's array as its choices).
//
// In lines, blank lines and lines starting with # are passed over; a value
// runs to the end of its line (a CR before the LF is dropped), so a value
// holding a newline needs the JSON form.  SetValue then puts each where it
// belongs, checked as --set checks it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/entry-form/description.h"

namespace entry_form {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The pairs of `text` in their order; on failure nothing, and `error` one
// line "NAME:LINE: what is wrong" (NAME being `source`).  With the
// description, a JSON member of a multi choice field may be an array of
// strings, as -o json writes it: its choices joined by the field's
// separator.
std::optional<NamedValues> ParseValues(std::string_view text, std::string_view source,
                                       std::string& error, const Description* d = nullptr);

// Puts `utf8` into field `name` of `initial` (a value per field of `d`),
// laid into its picture, when the field could hold it as typed: a known
// name, characters the form's page takes (text.h) only, no longer than
// the picture, every position of a class that takes its character, and in a date field a
// real date within its bounds (or blank).  "" or one line "NAME: why not".
std::string SetValue(const Description& d, const std::string& name, const std::string& utf8,
                     std::vector<std::string>& initial);

}  // namespace entry_form
