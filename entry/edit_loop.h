// SPDX-License-Identifier: MIT
// The edit loop: runs an entry screen from start to end, one field after
// another, with required-field checks, storing of modified values and
// navigation by the command that ended each edit (next/previous under three
// wrap modes, links, first/last field, row above/below, top/bottom row).
#pragma once

#include <cstdint>

#include "screen.h"

namespace bfentry::entry {

// Runs `screen` from field `start_field` (0 when out of range; a skipped
// field passes on to the next selectable one).  Returns the command that
// ended the run, also left in engine.CurrentCommand, or cmdNone when the
// screen is not valid or has no selectable field.  cmdNextRecord,
// cmdPrevRecord and cmdDone come back only while no selectable required field
// is blank; the user codes 32..42 and cmdQuit end the run unchecked.
// CurFieldNum then names the field that was current, for the next run to
// start at.
uint8_t EditScreen(EntryScreen& screen, uint16_t start_field, bool read_only);

// The field with that number, or nullptr; lookups start at TopField.
EntryField* FindField(EntryScreen& screen, uint16_t number);

}  // namespace bfentry::entry
