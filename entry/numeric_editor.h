// SPDX-License-Identifier: MIT
// The numeric field editor: numbers entered the way a pocket calculator
// takes them.  The cursor stays on the last position; each accepted
// character enters at the right and pushes the others left; Backspace and
// Del take the last one out; "-" switches the sign.  The number is shown
// through the picture's number layout after every key.
#pragma once

#include <cstdint>

#include "keys.h"
#include "screen.h"

namespace bfentry::entry {

// Commands honoured on a screen that may be edited: cmdChar, cmdRestore, the
// movements and the three deletions that make sense for a number, and every
// command from cmdIns on, cmdDelWordLeft (which clears the number, all of it
// being before the cursor) included.  A read-only screen uses
// StringViewCommands.
inline constexpr CommandSet NumberEditCommands =
    CommandRange(1, 1) | CommandRange(3, 12) | CommandRange(16, 48);

// Edits `field` of `screen`; returns the command that ended editing, also
// left in engine.CurrentCommand.  Changes only the field's EditBuf (when a
// number is committed and accepted) and its modified mark (Options2 0x0080).
uint8_t EditNumericField(EntryScreen& screen, EntryField& field);

}  // namespace bfentry::entry
