// SPDX-License-Identifier: MIT
// The decoder's tables: which PC key word each terminal key gives, by the
// way the terminal names it (a Special key and modifiers, a character, a
// "~" number, a CSI or SS3 final letter, a kitty code, an SS3 keypad final,
// the Linux console's F-keys), the names of key words and the key word of a
// typed character.  Pure data and lookups; the state machine that finds
// these names in the byte stream is key_decoder.cpp.
#include "console/key_tables_internal.h"

#include <cstdio>

#include "console/cp437.h"

namespace bfentry::con {

namespace keytab {

// Key words as a PC enhanced keyboard gives them: plain, Shift, Ctrl, Alt.
// Shift leaves the grey cursor keys unchanged; where keys are combined,
// Alt wins over Ctrl and Ctrl over Shift.
constexpr KeyWord kSpecialWords[kSpecialCount][4] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x4C00, 0x4C00, 0x8F00, kNone},   // keypad 5 without Num Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
};

// A modifier parameter as xterm and kitty send it: 1 + a bit set (Shift 1,
// Alt 2, Ctrl 4, Super 8, Hyper 16, Meta 32, Caps Lock 64, Num Lock 128).
// Meta counts as Alt; Super, Hyper and the locks do not change the key.
Mods ModsFromParam(int p) {
  Mods m;
  if (p < 1) return m;
  int bits = p - 1;
  m.shift = bits & 1;
  m.alt = (bits & 2) || (bits & 32);
  m.ctrl = bits & 4;
  return m;
}

KeyWord SpecialWord(Special s, Mods m) {
  int column = m.alt ? 3 : m.ctrl ? 2 : m.shift ? 1 : 0;
  return kSpecialWords[s][column];
}

// The US layout's punctuation and digit keys: kShifted[i] is Shift plus
// kBase[i].
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";
constexpr std::string_view kBase = "1234567890-=[]\\;',./`";

// The unshifted key of a US layout character ('A' -> 'a', '!' -> '1').
static char32_t Unshift(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c < 0x80) {
    size_t i = kShifted.find(static_cast<char>(c));
    if (i != std::string_view::npos) return static_cast<unsigned char>(kBase[i]);
  }
  return c;
}

static char32_t ShiftOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c < 0x80) {
    size_t i = kBase.find(static_cast<char>(c));
    if (i != std::string_view::npos) return static_cast<unsigned char>(kShifted[i]);
  }
  return c;
}

// The key word of a typed character (a Unicode code point), or kNone when
// code page 437 lacks it.
KeyWord CharWord(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return kNone;
  std::optional<uint8_t> b = UnicodeToCp437(cp);
  return b ? CharKey(*b) : kNone;
}

// Alt plus a character key: the key's scan code with character 0.  The
// digit row and - = have Alt codes of their own (0x78-0x83).
KeyWord AltWord(char32_t c) {
  char32_t base = Unshift(c);
  if (base >= '1' && base <= '9') return static_cast<KeyWord>((0x78 + base - '1') << 8);
  if (base == '0') return 0x8100;
  if (base == '-') return 0x8200;
  if (base == '=') return 0x8300;
  if (base == ' ') return 0x3920;
  if (base < 0x21 || base >= 0x7F) return kNone;
  KeyWord w = CharKey(static_cast<uint8_t>(base));
  return (w >> 8) ? static_cast<KeyWord>(w & 0xFF00) : kNone;
}

// Ctrl plus a character key, as the PC gives it; Ctrl-C is Ctrl-Break.
static KeyWord CtrlWord(char32_t c) {
  char32_t base = Unshift(c);
  if (base >= 'a' && base <= 'z') {
    if (base == 'c') return pckey::kBreak;
    KeyWord letter = CharKey(static_cast<uint8_t>(base));
    return static_cast<KeyWord>((letter & 0xFF00) | (base - 'a' + 1));
  }
  switch (base) {
    case ' ': return 0x3920;
    case '2': return 0x0300;  // Ctrl-@
    case '[': return 0x1A1B;
    case '\\': return 0x2B1C;
    case ']': return 0x1B1D;
    case '6': return 0x071E;  // Ctrl-^
    case '-': return 0x0C1F;  // Ctrl-_
    default: return kNone;
  }
}

// A single control byte typed without a sequence.
KeyWord ControlWord(uint8_t b, uint8_t backspace) {
  if (b == 0x00) return 0x0300;  // Ctrl-@ / Ctrl-Space; never Ctrl-Break
  if (b == 0x03) return pckey::kBreak;
  if (b == 0x08 || b == 0x7F) return b == backspace ? pckey::kBackspace : pckey::kCtrlBackspace;
  return CharKey(b);
}

// A keypad character key with Num Lock on: the keypad's scan code with the
// character.
static KeyWord KeypadWord(char c) {
  static constexpr std::string_view kChars = "0123456789./*-+=,";
  static constexpr KeyWord kWords[] = {
      0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838,
      0x4939, 0x532E, 0x352F, 0x372A, 0x4A2D, 0x4E2B, 0x0D3D, 0x332C,
  };
  size_t i = kChars.find(c);
  return i != std::string_view::npos ? kWords[i] : kNone;
}

// Kitty's private-use key codes that stand for PC keys.
static KeyWord KittyFunctionalWord(int code, Mods m) {
  // The keypad's keys from 57399 on; Enter (57414) has modified forms.
  static constexpr std::string_view kKeypadChars = "0123456789./*-+\r=,";
  static constexpr Special kKeypadMotion[] = {kLeft, kRight, kUp, kDown, kPgUp,
                                              kPgDn, kHome, kEnd, kIns, kDel, kCentre};
  if (code == 57414) return SpecialWord(kEnterKey, m);
  if (code >= 57417 && code <= 57427) return SpecialWord(kKeypadMotion[code - 57417], m);
  if (code >= 57399 && code <= 57416)
    return m.alt || m.ctrl ? kNone : KeypadWord(kKeypadChars[code - 57399]);
  return kNone;  // locks, media, F13 and up, lone modifiers
}

// A key given by its Unicode code point and modifiers (CSI-u, kitty,
// xterm's modifyOtherKeys).  `shifted` is the shifted key kitty may report.
KeyWord CodepointWord(int code, int shifted, Mods m) {
  switch (code) {
    case 27: return SpecialWord(kEscKey, m);
    case 13: return SpecialWord(kEnterKey, m);
    case 9: return SpecialWord(kTabKey, m);
    case 127: case 8: return SpecialWord(kBackspaceKey, m);
    default: break;
  }
  if (code >= 57344 && code <= 63743) return KittyFunctionalWord(code, m);
  if (code < 0x20 || code > 0x10FFFF) return kNone;
  char32_t c = static_cast<char32_t>(code);
  if (m.alt) return AltWord(c);
  if (m.ctrl) return CtrlWord(c);
  if (m.shift) c = shifted > 0 ? static_cast<char32_t>(shifted) : ShiftOf(c);
  return CharWord(c);
}

// The "~" keys by their number; 25-34 are the Linux console's Shift-F1..F8.
KeyWord TildeWord(int n, Mods m) {
  switch (n) {
    case 1: case 7: return SpecialWord(kHome, m);
    case 2: return SpecialWord(kIns, m);
    case 3: return SpecialWord(kDel, m);
    case 4: case 8: return SpecialWord(kEnd, m);
    case 5: return SpecialWord(kPgUp, m);
    case 6: return SpecialWord(kPgDn, m);
    case 11: case 12: case 13: case 14: case 15:
      return SpecialWord(static_cast<Special>(kF1 + n - 11), m);
    case 17: case 18: case 19: case 20: case 21:
      return SpecialWord(static_cast<Special>(kF6 + n - 17), m);
    case 23: return SpecialWord(kF11, m);
    case 24: return SpecialWord(kF12, m);
    case 57427: return SpecialWord(kCentre, m);
    default: break;
  }
  static constexpr struct { int n; Special f; } kShiftF[] = {
      {25, kF1}, {26, kF2}, {28, kF3}, {29, kF4}, {31, kF5}, {32, kF6}, {33, kF7}, {34, kF8},
  };
  for (auto s : kShiftF)
    if (s.n == n) {
      Mods shifted = m;
      shifted.shift = true;
      return SpecialWord(s.f, shifted);
    }
  return kNone;
}

// Keys named by a final letter (CSI or SS3): arrows, Home, End, F1-F4.
bool LetterSpecial(uint8_t final, Special& s) {
  switch (final) {
    case 'A': s = kUp; return true;
    case 'B': s = kDown; return true;
    case 'C': s = kRight; return true;
    case 'D': s = kLeft; return true;
    case 'H': s = kHome; return true;
    case 'F': s = kEnd; return true;
    case 'E': case 'G': s = kCentre; return true;
    case 'P': s = kF1; return true;
    case 'Q': s = kF2; return true;
    case 'R': s = kF3; return true;
    case 'S': s = kF4; return true;
    default: return false;
  }
}

// rxvt's modified arrows: final bytes a-d, its Shift (CSI) or Ctrl (SS3)
// forms of the arrows A-D.
KeyWord RxvtArrow(uint8_t final, Mods m) {
  Special s = kUp;
  LetterSpecial(static_cast<uint8_t>(final - 'a' + 'A'), s);
  return SpecialWord(s, m);
}


KeyWord LinuxConsoleFKey(uint8_t letter) {
  return SpecialWord(static_cast<Special>(kF1 + letter - 'A'), {});
}

KeyWord Ss3KeypadWord(uint8_t final) {
  // kKeypadChars[k] is the key of final byte kKeypadFinals[k].
  static constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
  static constexpr std::string_view kKeypadChars = "*+,-./0123456789=";
  size_t k = kKeypadFinals.find(static_cast<char>(final));
  return k != std::string_view::npos ? KeypadWord(kKeypadChars[k]) : kNone;
}

}  // namespace keytab

KeyWord CharKey(uint8_t ch) {
  // US layout scan codes for the printable ASCII range and the controls
  // that have a key of their own.
  static const uint8_t kScan[128] = {
      0x00, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,
      0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
      0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
      0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
      0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
  };
  uint8_t scan = ch < 128 ? kScan[ch] : 0;
  return static_cast<KeyWord>(scan << 8 | ch);
}

std::string DescribeKeyWord(KeyWord k) {
  using namespace keytab;
  if (k == pckey::kBreak) return "Ctrl-Break";
  static constexpr const char* kSpecialNames[kSpecialCount] = {
      "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "Keypad-5",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
      "Tab", "Enter", "Backspace", "Esc"};
  static constexpr const char* kModNames[4] = {"", "Shift-", "Ctrl-", "Alt-"};
  for (int s = 0; s < kSpecialCount; ++s)
    for (int m = 0; m < 4; ++m)
      if (kSpecialWords[s][m] == k) return std::string(kModNames[m]) + kSpecialNames[s];
  uint8_t ch = k & 0xFF, scan = k >> 8;
  char buf[32];
  if (ch == 0) {
    // Alt + a character key: find the key by its scan code.
    for (int c = 0x20; c < 0x7F; ++c)
      if (AltWord(static_cast<char32_t>(c)) == k && Unshift(static_cast<char32_t>(c)) == static_cast<char32_t>(c)) {
        char32_t up = ShiftOf(static_cast<char32_t>(c));
        std::snprintf(buf, sizeof buf, "Alt-%c", (c >= 'a' && c <= 'z') ? static_cast<char>(up) : c);
        return buf;
      }
    if (k == 0x0300) return "Ctrl-@";
    std::snprintf(buf, sizeof buf, "scan 0x%02X", scan);
    return buf;
  }
  if (ch < 0x20) {
    std::snprintf(buf, sizeof buf, "Ctrl-%c", ch + 0x40);
    return buf;
  }
  if (ch == 0x7F) return "Ctrl-Backspace";
  if (ch < 0x7F) {
    std::snprintf(buf, sizeof buf, "'%c'", ch);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "char 0x%02X", ch);
  return buf;
}

}  // namespace bfentry::con
