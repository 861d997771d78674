// SPDX-License-Identifier: MIT
// An entry screen of 18 fields that shows what the engine offers beyond a
// plain text form: number pictures edited by the numeric editor, decimal
// alignment and floating currency in the string editor, masked, protected,
// skipped and required fields, validation routines, an error hook, a
// post-edit hook and a help routine.
#pragma once

#include <cstdint>
#include <string_view>

#include "entry/screen.h"

namespace showcase {

// One field as it is shown and printed.
struct FieldView {
  std::string_view prompt;
  std::string_view value;  // the variable's exact bytes
};

inline constexpr int kFieldCount = 16;  // rows 3 to 18

// Rows of the messages, 1-based screen rows.
inline constexpr int kErrorRow = 24;
inline constexpr int kHelpRow = 25;

// Sets the engine defaults, colours and help routine, fills the variables
// with their start values, paints the frame and (re)initialises `screen`
// with every field.  Needs the console installed.
void BuildScreen(bfentry::entry::EntryScreen& screen, bool read_only);

// The fields in row order, reading the variables as they are now.
FieldView Field(int index);

}  // namespace showcase
