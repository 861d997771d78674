// SPDX-License-Identifier: MIT
// Text between the outside world (UTF-8: description files, the command
// line, what the program writes) and the engine (code page 437 bytes, one
// byte a cell).
//
// Control characters pass both ways as themselves: a value may hold a
// newline or a tab typed with Ctrl-P, and that must come out as a newline,
// not as the PC glyph the screen shows for the byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace entry_form {

// The code page 437 form of UTF-8 `text`.  Nothing when a character has no
// code page 437 byte, the text is not valid UTF-8, or it holds a control
// character (U+0000-U+001F, U+007F) while `allow_controls` is false; `bad`
// then says which ("U+4E2D, which code page 437 lacks", "byte 0xFF, which is
// not UTF-8", "the control character U+0009").
std::optional<std::string> Utf8ToCp437(std::string_view text, bool allow_controls,
                                       std::string* bad = nullptr);

// UTF-8 of code page 437 bytes: 0x01-0x1F and 0x7F stay control characters,
// 0x00 is dropped (no field can hold it, and neither can a shell variable),
// 0x80-0xFF become their glyphs' code points.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends code point `cp` (at most U+10FFFF) to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace entry_form
