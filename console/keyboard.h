// SPDX-License-Identifier: MIT
// The keyboard's vocabulary, one for every backend: key words as a PC BIOS
// delivers them (scan code in the high byte, character in the low byte, 0
// for a key without one), the named keys, the key word of a typed
// character, a key word's name, and what a terminal's input decodes to.
// The terminal's decoder produces these words, the memory console types
// them, and programs and tests name them from here.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"

namespace bfentry::con {

// Key word of a plain character as a US PC keyboard gives it (scan code in
// the high byte); characters without a key of their own get scan code 0.
KeyWord CharKey(uint8_t ch);

// The key words of keys without a character, and of the four with one
// whose modified forms differ.
namespace pckey {
constexpr KeyWord kBreak = 0x0000;  // Ctrl-Break; the terminal's Ctrl-C
constexpr KeyWord kEsc = 0x011B;
constexpr KeyWord kEnter = 0x1C0D;
constexpr KeyWord kCtrlEnter = 0x1C0A;
constexpr KeyWord kTab = 0x0F09;
constexpr KeyWord kShiftTab = 0x0F00;
constexpr KeyWord kBackspace = 0x0E08;
constexpr KeyWord kCtrlBackspace = 0x0E7F;
constexpr KeyWord kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00;
constexpr KeyWord kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100;
constexpr KeyWord kIns = 0x5200, kDel = 0x5300;
constexpr KeyWord kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnd = 0x7500;
constexpr KeyWord kCtrlPgDn = 0x7600, kCtrlHome = 0x7700, kCtrlPgUp = 0x8400;
constexpr KeyWord kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00, kF6 = 0x4000;
constexpr KeyWord kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400, kF11 = 0x8500, kF12 = 0x8600;
constexpr KeyWord kAltB = 0x3000, kAltDown = 0xA000;
}  // namespace pckey

// A short human name of a key word ("Ctrl-Left", "F2", "Alt-B", "'Z'").
std::string DescribeKeyWord(KeyWord k);

// One thing that arrived from a terminal: a key, or something a terminal
// sends that is not one (a reply to a query, a paste's marks, input it
// dropped), with the bytes that made it.
struct DecodedInput {
  enum Kind : uint8_t {
    kKey,               // `key` holds the key word
    kKittyFlags,        // the terminal answered the kitty keyboard query; `value` = its flags
    kDeviceAttributes,  // the terminal answered the device attributes query
    kCursorStyle,       // the terminal reported its cursor style; `value` = the DECSCUSR
                        // parameter (0-6), -1 when it reported none
    kPasteBegin,        // bracketed paste started / ended
    kPasteEnd,
    kText,              // a run of pasted characters, `text`; never outside a paste
    kIgnored,           // an unknown sequence, a reply, or a character dropped
    kUnstorable,        // a typed character the page lacks (on code page 437: Ł, €,
                        // emoji) or refuses (a growing page: `reason` says why)
    kDropped,           // the first of a burst dropped as the rest of a cut paste
  };
  Kind kind = kKey;
  KeyWord key = 0;
  bool pasted = false;  // a key between kPasteBegin and kPasteEnd (set by the console)
  int value = 0;
  std::string bytes;  // the bytes that made this input
  std::string reason;  // kUnstorable on a growing page: why, naming the character (UTF-8)
  // kText: the characters as code page bytes, at least one, each the key
  // CharKey(byte) would be typed as.  `bytes` also holds the controls the
  // paste brought among them, which are dropped.
  std::string text;
};

}  // namespace bfentry::con
