// SPDX-License-Identifier: MIT
// entry-form's F1: the keys of the table in force, listed from the table
// itself over the form, with the field's help on the bottom row.  Any key
// goes back; that key is dropped, and every cell, the cursor and the text
// attribute are as they were.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "entry/form.h"
#include "entry/key_tables.h"
#include "entry/keys.h"
#include "tools/entry-form/description.h"

namespace entry_form {

// F8's command: a user command, so it ends the run without the checks of
// leaving a field.
inline constexpr bfentry::Command kDeleteRecord = bfentry::Command::kUser1;

// One of the form's own keys: the command it gives and the words the
// status line shows for it.
struct FormKey {
  bfentry::KeyCode key;
  bfentry::Command command;
  const char* help;
};
// The form's own keys in the status line's order: F10 done, Esc cancel and
// F1 help (the table's own, bound again for their words) and, with several
// records, F8 delete (kDeleteRecord).  The runner binds them on its form;
// InstallFormKeys puts the same keys in the engine's table.
std::vector<FormKey> FormKeys(bool several_records);

// The keys of engine.KeyCommandTable as the form uses them: F8 (the key of
// `delete_record`, the command the runner binds it to) and the record keys are listed only with
// several records, the keys of choice fields (F2 and Alt-Down open the
// list) only on a form that has one.
std::vector<bfentry::entry::KeyListLine> FormKeyList(
    bool several_records, bool choice_fields = false,
    uint8_t delete_record = static_cast<uint8_t>(kDeleteRecord));

// The key table the description asks for, in the engine, as it stands
// before the form's own keys go on top.
void UseFormKeyTable(Keys keys);

// That table with the form's own keys (FormKeys) on top, as the form runs
// with it.
void InstallFormKeys(Keys keys, bool several_records);

// Draws the list on rows 1 to 24 and `help` on row 25, reads one key and
// drops it, then puts the screen back.
void ShowKeysAndHelp(std::string_view help, const Colours& colours, bool several_records,
                     bool choice_fields = false);

}  // namespace entry_form
