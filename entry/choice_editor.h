// SPDX-License-Identifier: MIT
// The choice field editor: edits a field AddChoiceField made, so that it
// only ever holds a value of its list.
//
// A single choice: typed characters pick the first choice that starts with
// everything typed since the field was entered or last stepped (letters
// without case; a character that would match nothing is refused with the
// beep); Space, "+" and Right step to the next choice, "-" and Left to the
// one before (round the ends), Home and End to the first and last;
// Backspace takes back the last typed character; the deleting commands
// clear the field (no choice).  Space goes on a typed prefix when a choice
// continues it with a blank ("New Y" picks "New York").
//
// A multi field: Left and Right scroll the ticked choices shown when they
// are wider than the field; typing, Space, F2 and Alt-Down open the list.
//
// F2 and Alt-Down open the list (choice_list.h) when the key table gives
// them no command of their own.  Read-only and protected fields only show
// their value and leave.
#pragma once

#include <cstdint>

#include "screen.h"

namespace bfentry::entry {

// As EditStringField: returns the command that ended editing (also in
// engine.CurrentCommand); EditBuf receives the value only when accepted.
uint8_t EditChoiceField(EntryScreen& screen, EntryField& field);

}  // namespace bfentry::entry
