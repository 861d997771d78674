// Runs the entry screen of a description on the current console: the title
// on row 1, the fields, validation and engine errors on row 24, a field's
// help (F1) and otherwise the keys and the record number on row 25.
//
// F10, Ctrl-Enter and Ctrl-K D end with "done"; Esc and Ctrl-C cancel.
// With several records, PgDn goes to the next record (a new one, holding the
// initial values, after the last) and PgUp to the previous one.
#pragma once

#include <string>
#include <vector>

#include "tools/entry-form/description.h"

namespace entry_form {

inline constexpr int kTitleRow = 1;
inline constexpr int kErrorRow = 24;
inline constexpr int kStatusRow = 25;

struct RunResult {
  bool done = false;  // false: cancelled
  // Every record, each with a value per field in the description's order:
  // code page 437 bytes without leading and trailing blanks; "" for a field
  // whose picture's edit positions are all blank.
  std::vector<std::vector<std::string>> records;
};

// `initial` holds a value per field (the description's values after any
// overrides).  Sets engine-wide defaults, the help routine and a key binding
// (F10); the caller resets the engine state when it needs it back.
RunResult RunForm(const Description& d, const std::vector<std::string>& initial,
                  bool several_records);

}  // namespace entry_form
