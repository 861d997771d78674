// SPDX-License-Identifier: MIT
// An entry screen of 16 fields that shows what the engine offers beyond a
// plain text form: number pictures edited by the numeric editor, decimal
// alignment and floating currency in the string editor, masked, protected,
// skipped and required fields, validation, numbered error messages and
// help for each field.
#pragma once

#include "entry/form.h"

namespace showcase {

// Rows of the messages, 1-based screen rows.
inline constexpr int kErrorRow = 24;
inline constexpr int kHelpRow = 25;

// Fills `form` (new, and not to be moved afterwards: its error hook writes
// through it) with every field at its start value; each field is named by
// its prompt.  It runs on whatever console is current when it is run.
void BuildForm(bfentry::Form& form, bool read_only);

}  // namespace showcase
