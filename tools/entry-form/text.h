// SPDX-License-Identifier: MIT
// Text between the outside world (UTF-8: description files, the command
// line, what the program writes) and the engine (bytes of the form's code
// page, one byte a cell).
//
// The form's page is a growing page (console/code_page.h): ASCII as itself,
// every other character a byte of its own the first time the description,
// a value given or a key typed brings it, at most 128 of them.  Text is
// taken in NFC; a character of two columns or none is refused.
//
// Control characters pass both ways as themselves: a value may hold a
// newline or a tab typed with Ctrl-P, and that must come out as a newline,
// not as the glyph the screen shows for the byte.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/code_page.h"

namespace entry_form {

// The form's page, made on first use and then also the page the engine
// checks values on while no console is installed.  RunForm gives it to the
// console it runs on.
bfentry::con::CodePage& FormPage();
std::shared_ptr<bfentry::con::CodePage> FormPageShared();
// A new, empty page in its place (for tests, which read many descriptions).
void ResetFormPage();

// The form's bytes of UTF-8 `text`.  Nothing when the text is not valid
// UTF-8, holds a control character (U+0000-U+001F, U+007F) while
// `allow_controls` is false, or a character the page refuses; `bad` then
// says which, as a noun ("byte 0xFF, which is not UTF-8", "the control
// character U+0009", "中, which takes two columns; this field holds one
// character a column").  The page is as it was when nothing comes back.
std::optional<std::string> Utf8ToForm(std::string_view text, bool allow_controls,
                                      std::string* bad = nullptr);

// UTF-8 of the form's bytes: 0x01-0x1F and 0x7F stay control characters,
// 0x00 is dropped (no field can hold it, and neither can a shell variable),
// the others become the page's characters.
std::string FormToUtf8(std::string_view bytes);

// Appends code point `cp` (at most U+10FFFF) to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace entry_form
