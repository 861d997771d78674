// SPDX-License-Identifier: MIT
// The application form: start-up, the one entry screen with its 14 fields,
// the page loop over the 20 pages, the save confirmation and the exit.
// Everything about editing belongs to the entry screen engine; the driver
// configures it and acts on the command that ends each run of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "entry/screen.h"

namespace app {

// The attribute of the title and of every centred message: dark grey on
// black.
inline constexpr uint8_t MessageAttr = 0x08;

// The form's entry screen, valid between start-up and exit.
extern bfentry::entry::EntryScreen ApplicationScreen;
// The page on screen, 1 to 20.
extern int PageNumber;

// Writes `text` centred in columns 2 to 79 of `row` in MessageAttr, padded
// with spaces to 78 characters (a longer text as it is, clipped at the edge
// of the screen).  Direct write: the cursor does not move.
void ShowCentred(std::string_view text, int row);

// The form's key source: shows the form's state on the status line, waits,
// without spinning, until a key is there and returns it.
bfentry::con::KeyWord WaitKey();

// Clears the screen in the current text attribute and shows the title on
// row 1 and a blank message line on row 25.
void DrawTitle();

// The message for a save that failed: "Cannot save bf-appl.app in
// /srv/forms: Permission denied".  The directory (a UTF-8 path) is shown in
// code page 437, '?' for what that lacks; one too long for the 78-column
// message line keeps its end, after "...".
std::string SaveFailedMessage(std::string_view directory, std::string_view reason);

// Asks for a second Esc and on it writes the application file.  True only
// when the file was saved; a failed save shows its reason on rows 24 and 25.
bool ConfirmSave();

// The whole program on the current console; returns the exit code.
int RunApplication();

}  // namespace app
