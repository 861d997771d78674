// SPDX-License-Identifier: MIT
// Code page 437, the PC's character set, against Unicode.  The screen grid
// holds CP437 bytes; the terminal shows their glyphs through Unicode, and
// characters typed on the terminal come back as CP437 bytes.
//
// Bytes 0x01-0x1F and 0x7F are the PC's picture glyphs (smileys, card suits,
// arrows, the house), not control codes: video memory shows them as such.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bfentry::con {

// The glyph of a CP437 byte as a Unicode code point.  0x00 shows as a blank,
// as on the PC.
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte of a typed Unicode character, or nothing when the code page
// lacks it.  Only bytes a keyboard can type as characters come back: never
// 0x00-0x1F or 0x7F (those glyphs map to control keys, so a typed smiley
// must not act as Ctrl-A).
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// Decodes one UTF-8 character at text[i], advancing i; nothing for a
// malformed, cut, overlong or surrogate sequence (i then stays put).
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& i);

// The byte's upper and lower case in the code page.  Accented small letters
// without an accented capital in the page go to the plain capital of their
// base letter; the way back knows only the true pairs, so "â" -> "A" -> "a".
uint8_t Cp437Upper(uint8_t byte);
uint8_t Cp437Lower(uint8_t byte);
// ASCII letters and the page's letters 128-154 and 160-167.
bool Cp437IsLetter(uint8_t byte);

// A plain-ASCII stand-in for a CP437 byte, for terminals that cannot show
// Unicode: box drawing becomes + - |, shades #, the rest '?'.
char Cp437AsciiFallback(uint8_t byte);

}  // namespace bfentry::con
