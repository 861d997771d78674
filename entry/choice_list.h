// SPDX-License-Identifier: MIT
// A choice field's list, opened over the form: below the field, or above
// it where the rows below cannot hold the list and those above hold more.
// Drawn over whatever is there and put back cell for cell (the cursor, its
// shape and the text attribute too) when it closes.
//
// In the list: Up and Down move by one, PgUp and PgDn by a list's height
// (the previous and next record commands, and the top and bottom row ones),
// Home and End (and the first and last field commands) to the ends; typing
// jumps to the first choice that starts with what has been typed since the
// list opened (a character that continues no choice starts the typing
// again, and is refused if even alone it matches none).  Enter picks the
// choice under the highlight (a multi list keeps what is ticked); Space
// picks it too, or in a multi list ticks and unticks it; Esc closes with
// nothing changed.
#pragma once

#include <string>
#include <vector>

#include "screen.h"

namespace bfentry::entry {

// Where the list goes, in screen coordinates (1-based): `rows` choices from
// `first_row`, each `width` cells from `col`.
struct ChoiceListPlace {
  int first_row = 0, col = 0, rows = 0, width = 0;
  bool above = false;
};

// The place of `field`'s list (screen.WinYL..WinYH, WinXL..WinXH bound it).
ChoiceListPlace PlaceChoiceList(const EntryScreen& screen, const EntryField& field);

// Runs the list of `field`, starting on its first ticked choice and then on
// the first choice that starts with `typed`.  True when the user picked:
// `ticked` (ascending indexes) then holds the choice, or the ticked choices
// of a multi list; false (Esc) leaves it as it was.
bool RunChoiceList(EntryScreen& screen, const EntryField& field, std::vector<int>& ticked,
                   const std::string& typed);

}  // namespace bfentry::entry
