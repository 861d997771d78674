// SPDX-License-Identifier: MIT
// The key decoder's tables, private to console/: PC key words for the keys
// a terminal names, as the decoder finds them in its input.  A lookup gives
// kNone for a key the PC keyboard has no word for; the decoder then drops
// the input.
#pragma once

#include <cstdint>

#include "key_decoder.h"

namespace bfentry::con::keytab {

constexpr KeyWord kNone = 0xFFFF;  // no PC key word: the input is dropped

// Keys without a character, and the four with one whose modified forms
// differ (Tab, Enter, Backspace, Esc).
enum Special : uint8_t {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kCentre,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kTabKey, kEnterKey, kBackspaceKey, kEscKey,
  kSpecialCount
};

// The modifiers that change a key; Meta counts as Alt.
struct Mods {
  bool shift = false, alt = false, ctrl = false;
};

// A modifier parameter as xterm and kitty send it (1 + modifier bits).
Mods ModsFromParam(int p);
// A Special key with modifiers.
KeyWord SpecialWord(Special s, Mods m);
// A typed character (a Unicode code point), or kNone when code page 437
// lacks it.
KeyWord CharWord(char32_t cp);
// Alt plus a character key.
KeyWord AltWord(char32_t c);
// A single control byte typed without a sequence; `backspace` is the byte
// the terminal's Backspace sends.
KeyWord ControlWord(uint8_t b, uint8_t backspace);
// A key by its Unicode code point and modifiers (CSI-u, kitty,
// modifyOtherKeys); `shifted` is the shifted key kitty may report, or <= 0.
KeyWord CodepointWord(int code, int shifted, Mods m);
// A "~" key by its number.
KeyWord TildeWord(int n, Mods m);
// A key named by a final letter (CSI or SS3); false for other finals.
bool LetterSpecial(uint8_t final, Special& s);
// rxvt's modified arrows, final bytes a-d.
KeyWord RxvtArrow(uint8_t final, Mods m);
// The Linux console's F1-F5, ESC [ [ A..E, by the letter.
KeyWord LinuxConsoleFKey(uint8_t letter);
// An application keypad key by its SS3 final byte, or kNone.
KeyWord Ss3KeypadWord(uint8_t final);

}  // namespace bfentry::con::keytab
