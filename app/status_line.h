// SPDX-License-Identifier: MIT
// What the form shows on the console's status line (a row below the 80x25
// screen on a taller terminal): which application is on screen, insert or
// overtype, the keys to save, to end without saving and to see every key;
// while a two-key command waits for its second key, that key; and the
// reasons the form gives when it refuses to leave a field or a page.
// Every text is code page 437 and at most 80 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "entry/screen.h"

namespace app {

inline constexpr int kStatusWidth = bfentry::con::Console::kCols;

// "Application 3 of 20 · Insert · Esc Esc save · ..." (· is CP437 0xFA).
// `pending` names the first key of a begun two-key command ("Ctrl-K"), or
// is empty; while it waits, the line shows it in place of the keys.
std::string FormStatusLine(int page, int pages, bool insert, std::string_view pending);

// The name of a key that begins a two-key command: "Ctrl-K" for a control
// character, the character for a printable one, "" for an extended key.
std::string PendingKeyName(bfentry::con::KeyWord first_key);

// The reason for an error the engine reports while `screen` runs, with
// `command` the command being carried out: a blank required field names the
// required fields when a page or the form was to be left ("Fill in Alias,
// Abbreviation and Join as before leaving this application"), and the field
// itself when only the field was.  Other errors give their message.
std::string RefusalReason(const bfentry::entry::EntryScreen& screen, uint8_t number,
                          std::string_view message, uint8_t command);

}  // namespace app
