// SPDX-License-Identifier: MIT
// entry-form's F1: the keys of the table in force, listed from the table
// itself over the form, with the field's help on the bottom row.  Any key
// goes back; that key is dropped, and every cell, the cursor and the text
// attribute are as they were.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "entry/key_tables.h"
#include "entry/keys.h"
#include "tools/entry-form/description.h"

namespace entry_form {

// The keys of engine.KeyCommandTable as the form uses them: F8 (the key of
// `delete_record`, the command the runner binds it to) and the record keys are listed only with
// several records, the keys of choice fields (F2 and Alt-Down open the
// list) only on a form that has one.
std::vector<bfentry::entry::KeyListLine> FormKeyList(bool several_records,
                                                     bool choice_fields = false,
                                                     uint8_t delete_record = bfentry::entry::cmdUser1);

// The key table the description asks for, in the engine, as it stands
// before the form's own keys go on top.
void UseFormKeyTable(Keys keys);

// That table with the form's own keys on top, as the form runs with it:
// F10 done and, with several records, F8 (`delete_record`).
void InstallFormKeys(Keys keys, bool several_records, uint8_t delete_record);

// Draws the list on rows 1 to 24 and `help` on row 25, reads one key and
// drops it, then puts the screen back.
void ShowKeysAndHelp(std::string_view help, const Colours& colours, bool several_records,
                     bool choice_fields = false);

}  // namespace entry_form
