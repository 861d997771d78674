#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/cp437.h"

namespace con {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr KeyWord kNone = 0xFFFF;  // no PC key word: the input is dropped

// Keys without a character, and the four with one whose modified forms
// differ (Tab, Enter, Backspace, Esc).
enum Special : uint8_t {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kCentre,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kTabKey, kEnterKey, kBackspaceKey, kEscKey,
  kSpecialCount
};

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

struct Mods {
  bool shift = false, alt = false, ctrl = false;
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
char32_t Unshift(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c < 0x80) {
    size_t i = kShifted.find(static_cast<char>(c));
    if (i != std::string_view::npos) return static_cast<unsigned char>(kBase[i]);
  }
  return c;
}

char32_t ShiftOf(char32_t c) {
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
KeyWord CtrlWord(char32_t c) {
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
KeyWord KeypadWord(char c) {
  static constexpr std::string_view kChars = "0123456789./*-+=,";
  static constexpr KeyWord kWords[] = {
      0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35, 0x4D36, 0x4737, 0x4838,
      0x4939, 0x532E, 0x352F, 0x372A, 0x4A2D, 0x4E2B, 0x0D3D, 0x332C,
  };
  size_t i = kChars.find(c);
  return i != std::string_view::npos ? kWords[i] : kNone;
}

// Kitty's private-use key codes that stand for PC keys.
KeyWord KittyFunctionalWord(int code, Mods m) {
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

// CSI parameters: ';' separates parameters, ':' their sub-values; an empty
// value is -1.
using Params = std::vector<std::vector<int>>;

Params ParseParams(std::string_view s) {
  Params p;
  p.emplace_back();
  p.back().push_back(-1);
  for (char c : s) {
    if (c == ';') {
      p.emplace_back();
      p.back().push_back(-1);
    } else if (c == ':') {
      p.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = p.back().back();
      if (v < 0) v = 0;
      if (v < 10000000) v = v * 10 + (c - '0');
    }
  }
  return p;
}

int Param(const Params& p, size_t i, size_t sub = 0, int fallback = -1) {
  if (i >= p.size() || sub >= p[i].size() || p[i][sub] < 0) return fallback;
  return p[i][sub];
}

DecodedInput KeyInput(KeyWord w) {
  DecodedInput d;
  if (w == kNone) {
    d.kind = DecodedInput::kIgnored;
  } else {
    d.kind = DecodedInput::kKey;
    d.key = w;
  }
  return d;
}

DecodedInput Ignored() {
  DecodedInput d;
  d.kind = DecodedInput::kIgnored;
  return d;
}

DecodedInput Marker(DecodedInput::Kind k, int value = 0) {
  DecodedInput d;
  d.kind = k;
  d.value = value;
  return d;
}

// The longest sequence kept while waiting for its end.  A longer one is
// swallowed in pieces of this size until its end; the pieces are cut by
// position in the sequence, never by how the bytes were read, so a
// sequence decodes the same however it is split.
constexpr size_t kMaxCsi = 64;
constexpr size_t kMaxString = 4096;

// What an overlong sequence still being swallowed is.
enum Overflow : uint8_t { kNoOverflow = 0, kCsiOverflow = 1, kStringOverflow = 2 };

struct Unit {
  size_t length = 0;  // 0: incomplete, wait for more bytes
  DecodedInput input;
};

Unit Incomplete() { return Unit{}; }
Unit Make(size_t n, DecodedInput d) { return Unit{n, std::move(d)}; }

// A UTF-8 character (or a Latin-1 byte) at the start of `b`.
Unit ParseText(std::string_view b, bool final, const DecoderOptions& o) {
  uint8_t lead = static_cast<uint8_t>(b[0]);
  if (lead < 0x80) return Make(1, KeyInput(CharWord(lead)));
  if (!o.utf8) return Make(1, KeyInput(CharWord(lead)));
  size_t need;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) { need = 2; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { need = 3; cp = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { need = 4; cp = lead & 0x07; }
  else return Make(1, Ignored());
  for (size_t i = 1; i < need; ++i) {
    if (i >= b.size()) return final ? Make(b.size(), Ignored()) : Incomplete();
    uint8_t c = static_cast<uint8_t>(b[i]);
    // The second byte's range also rules out overlong forms, surrogates
    // and code points above U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (i == 1) {
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    if (c < lo || c > hi) return Make(i, Ignored());
    cp = cp << 6 | (c & 0x3F);
  }
  return Make(need, KeyInput(CharWord(cp)));
}

DecodedInput InterpretCsi(uint8_t prefix, const Params& p, std::string_view inter,
                          uint8_t final) {
  if (prefix == '?') {
    if (final == 'u' && inter.empty()) return Marker(DecodedInput::kKittyFlags, Param(p, 0, 0, 0));
    if (final == 'c') return Marker(DecodedInput::kDeviceAttributes);
    return Ignored();
  }
  if (prefix != 0) return Ignored();
  if (!inter.empty()) return Ignored();
  int first = Param(p, 0);
  Mods m = ModsFromParam(Param(p, 1, 0, 1));
  if (Param(p, 1, 1, 1) == 3) return Ignored();  // a kitty key release
  Special s;
  switch (final) {
    case 'u':
      if (first < 0) return Ignored();
      return KeyInput(CodepointWord(first, Param(p, 0, 1), m));
    case '~':
      if (first == 27) return KeyInput(CodepointWord(Param(p, 2, 0, 0), -1, m));
      if (first == 200) return Marker(DecodedInput::kPasteBegin);
      if (first == 201) return Ignored();  // a paste end outside a paste
      return KeyInput(TildeWord(first, m));
    // rxvt marks modified "~" keys by the final byte instead.
    case '^': return KeyInput(TildeWord(first, Mods{false, false, true}));
    case '$': return KeyInput(TildeWord(first, Mods{true, false, false}));
    case '@': return KeyInput(TildeWord(first, Mods{true, false, true}));
    case 'Z': {
      Mods z = m;
      z.shift = true;
      return KeyInput(SpecialWord(kTabKey, z));
    }
    case 'a': case 'b': case 'c': case 'd':
      return KeyInput(RxvtArrow(final, Mods{true, false, false}));
    default: break;
  }
  if (LetterSpecial(final, s)) {
    // A cursor position report (row;col R) looks like a modified F3; only
    // "1;mod R" is the key.  We never ask for the cursor position.
    if (first > 1) return Ignored();
    return KeyInput(SpecialWord(s, m));
  }
  return Ignored();  // focus reports, mouse reports, anything else
}

// ESC [ ... at the start of `b`.
Unit ParseCsi(std::string_view b, bool final, uint8_t& overflow) {
  if (b.size() == 2) return final ? Make(2, KeyInput(AltWord('['))) : Incomplete();
  if (b[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (b.size() == 3) return final ? Make(3, Ignored()) : Incomplete();
    uint8_t c = static_cast<uint8_t>(b[3]);
    if (c >= 'A' && c <= 'E') return Make(4, KeyInput(SpecialWord(static_cast<Special>(kF1 + c - 'A'), {})));
    if (c < 0x20 || c >= 0x7F) return Make(3, Ignored());
    return Make(4, Ignored());
  }
  size_t i = 2;
  uint8_t prefix = 0;
  if (b[i] == '<' || b[i] == '=' || b[i] == '>' || b[i] == '?') prefix = static_cast<uint8_t>(b[i++]);
  size_t params_begin = i;
  size_t end = std::min(b.size(), kMaxCsi);
  while (i < end) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c >= 0x30 && c <= 0x3F) { ++i; continue; }
    break;
  }
  size_t params_end = i;
  // rxvt's Shift-"~" keys end in '$', which is otherwise an intermediate.
  if (i < b.size() && b[i] == '$' && prefix == 0 && params_end > params_begin) {
    Params p = ParseParams(b.substr(params_begin, params_end - params_begin));
    return Make(i + 1, InterpretCsi(0, p, {}, '$'));
  }
  while (i < end) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c >= 0x20 && c <= 0x2F) { ++i; continue; }
    break;
  }
  if (i == kMaxCsi) {
    overflow = kCsiOverflow;
    return Make(i, Ignored());
  }
  if (i >= b.size()) return final ? Make(b.size(), Ignored()) : Incomplete();
  uint8_t c = static_cast<uint8_t>(b[i]);
  if (c < 0x40 || c > 0x7E) return Make(i, Ignored());  // broken off: reread that byte
  Params p = ParseParams(b.substr(params_begin, params_end - params_begin));
  return Make(i + 1, InterpretCsi(prefix, p, b.substr(params_end, i - params_end), c));
}

// ESC O ... at the start of `b`: cursor and F1-F4 keys in application mode,
// and the application keypad.
Unit ParseSs3(std::string_view b, bool final) {
  size_t i = 2;
  while (i < b.size() && i < kMaxCsi && b[i] >= '0' && b[i] <= '9') ++i;
  if (i == kMaxCsi) return Make(i, Ignored());
  if (i >= b.size()) {
    if (!final) return Incomplete();
    return i == 2 ? Make(2, KeyInput(AltWord('O'))) : Make(i, Ignored());
  }
  uint8_t c = static_cast<uint8_t>(b[i]);
  if (c < 0x40 || c > 0x7E) {
    if (i == 2) return Make(2, KeyInput(AltWord('O')));
    return Make(i, Ignored());
  }
  int mod = 1;
  if (i > 2) mod = ParseParams(b.substr(2, i - 2))[0][0];
  Mods m = ModsFromParam(mod);
  Special s;
  if (LetterSpecial(c, s)) return Make(i + 1, KeyInput(SpecialWord(s, m)));
  // The application keypad: kKeypadChars[k] is the key of final byte
  // kKeypadFinals[k]; Enter has modified forms.
  static constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
  static constexpr std::string_view kKeypadChars = "*+,-./0123456789=";
  size_t k = kKeypadFinals.find(static_cast<char>(c));
  if (k != std::string_view::npos) return Make(i + 1, KeyInput(KeypadWord(kKeypadChars[k])));
  if (c == 'M') return Make(i + 1, KeyInput(SpecialWord(kEnterKey, m)));
  if (c >= 'a' && c <= 'd') return Make(i + 1, KeyInput(RxvtArrow(c, Mods{false, false, true})));
  return Make(i + 1, Ignored());
}

// The body of a control string from `start` on: up to and with its end
// (BEL or ST), or a piece of kMaxString bytes of a longer one.  An ESC that
// does not make ST ends the string unfinished and begins a new sequence;
// `overflow` says whether more of the string is still to come.
Unit StringBody(std::string_view b, size_t start, bool final, uint8_t& overflow) {
  for (size_t i = start; i < b.size(); ++i) {
    if (i == kMaxString) {
      overflow = kStringOverflow;
      return Make(i, Ignored());
    }
    if (b[i] == '\a') {
      overflow = kNoOverflow;
      return Make(i + 1, Ignored());
    }
    if (b[i] == '\x1b') {
      if (i + 1 >= b.size()) break;
      overflow = kNoOverflow;
      if (b[i + 1] == '\\') return Make(i + 2, Ignored());
      return i > 0 ? Make(i, Ignored()) : Unit{};
    }
  }
  if (!final) return Incomplete();
  overflow = kNoOverflow;
  return Make(b.size(), Ignored());
}

// ESC P / ESC ] / ESC _ / ESC ^ / ESC X: a control string up to ST (ESC \)
// or BEL.  Such strings are only ever replies; alone, the two bytes are Alt
// plus the character.
Unit ParseString(std::string_view b, bool final, uint8_t& overflow) {
  if (b.size() == 2) return final ? Make(2, KeyInput(AltWord(static_cast<uint8_t>(b[1])))) : Incomplete();
  return StringBody(b, 2, final, overflow);
}

// More of an overlong CSI sequence: parameter and intermediate bytes up to
// the final byte.  A byte that cannot be in a sequence ends it unfinished.
Unit ContinueCsi(std::string_view b, bool final, uint8_t& overflow) {
  size_t end = std::min(b.size(), kMaxCsi);
  for (size_t i = 0; i < end; ++i) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c >= 0x20 && c <= 0x3F) continue;
    overflow = kNoOverflow;
    if (c >= 0x40 && c <= 0x7E) return Make(i + 1, Ignored());
    if (i == 0) return Unit{};  // nothing of it here: decode the byte afresh
    return Make(i, Ignored());
  }
  if (end == kMaxCsi) return Make(end, Ignored());
  if (final) {
    overflow = kNoOverflow;
    return Make(b.size(), Ignored());
  }
  return Incomplete();
}

// One input at the start of `b` outside a paste.  `final`: no more bytes
// will join these.
Unit ParseGround(std::string_view b, bool final, const DecoderOptions& o, uint8_t& overflow) {
  uint8_t b0 = static_cast<uint8_t>(b[0]);
  if (b0 != kEscByte) {
    if (b0 < 0x20 || b0 == 0x7F) return Make(1, KeyInput(ControlWord(b0, o.backspace)));
    return ParseText(b, final, o);
  }
  if (b.size() == 1) return final ? Make(1, KeyInput(pckey::kEsc)) : Incomplete();
  uint8_t b1 = static_cast<uint8_t>(b[1]);
  switch (b1) {
    case '[': return ParseCsi(b, final, overflow);
    case 'O': return ParseSs3(b, final);
    case kEscByte: return Make(1, KeyInput(pckey::kEsc));  // Esc Esc: two Escs
    case 'P': case ']': case '_': case '^': case 'X': return ParseString(b, final, overflow);
    default: break;
  }
  // Esc + a key: the terminal's way of sending Alt + that key.
  if (b1 >= 0x20 && b1 < 0x7F) return Make(2, KeyInput(AltWord(b1)));
  if (b1 == 0x7F || b1 == 0x08) return Make(2, KeyInput(SpecialWord(kBackspaceKey, Mods{false, true, false})));
  if (b1 == '\r' || b1 == '\n') return Make(2, KeyInput(SpecialWord(kEnterKey, Mods{false, true, false})));
  if (b1 == '\t') return Make(2, KeyInput(SpecialWord(kTabKey, Mods{false, true, false})));
  if (b1 >= 0x01 && b1 <= 0x1A) return Make(2, KeyInput(AltWord('a' + b1 - 1)));
  if (b1 < 0x20) return Make(2, Ignored());
  // Esc + a non-ASCII character: no PC Alt key; the character stands alone.
  return Make(1, Ignored());
}

constexpr std::string_view kPasteEnd = "\x1b[201~";

// One input inside a bracketed paste: characters only; controls (CR, LF,
// Tab, Esc and the rest) are dropped so a paste cannot act as keys.
Unit ParsePaste(std::string_view b, bool final, const DecoderOptions& o) {
  uint8_t b0 = static_cast<uint8_t>(b[0]);
  if (b0 == kEscByte) {
    size_t n = std::min(b.size(), kPasteEnd.size());
    if (b.substr(0, n) == kPasteEnd.substr(0, n)) {
      if (n == kPasteEnd.size()) return Make(n, Marker(DecodedInput::kPasteEnd));
      if (!final) return Incomplete();
    }
    return Make(1, Ignored());
  }
  if (b0 < 0x20 || b0 == 0x7F) return Make(1, Ignored());
  return ParseText(b, final, o);
}

}  // namespace

void KeyDecoder::Parse(bool final) {
  size_t pos = 0;
  while (pos < buf_.size()) {
    std::string_view rest(buf_);
    rest.remove_prefix(pos);
    Unit u;
    const bool continuing = overflow_ != kNoOverflow;
    if (overflow_ == kCsiOverflow) {
      u = ContinueCsi(rest, final, overflow_);
    } else if (overflow_ == kStringOverflow) {
      u = StringBody(rest, 0, final, overflow_);
    } else {
      u = in_paste_ ? ParsePaste(rest, final, options_)
                    : ParseGround(rest, final, options_, overflow_);
    }
    // An overlong sequence that ended just before these bytes: decode them
    // afresh.
    if (u.length == 0 && continuing && overflow_ == kNoOverflow) continue;
    if (u.length == 0) break;
    u.input.bytes.assign(rest.substr(0, u.length));
    if (u.input.kind == DecodedInput::kPasteBegin) in_paste_ = true;
    if (u.input.kind == DecodedInput::kPasteEnd) in_paste_ = false;
    out_.push_back(std::move(u.input));
    pos += u.length;
  }
  buf_.erase(0, pos);
}

void KeyDecoder::Resolve() {
  Parse(true);
  overflow_ = kNoOverflow;  // after a pause, what comes is new input
  if (in_paste_) {
    in_paste_ = false;
    out_.push_back(Marker(DecodedInput::kPasteEnd));
  }
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (in_paste_) return last_byte_ms_ + options_.paste_timeout_ms;
  if (!buf_.empty() || overflow_ != kNoOverflow) return last_byte_ms_ + options_.esc_delay_ms;
  return std::nullopt;
}

void KeyDecoder::Expire(int64_t now_ms) {
  std::optional<int64_t> d = Deadline();
  if (d && now_ms >= *d) Resolve();
}

void KeyDecoder::Feed(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  Expire(now_ms);
  buf_.append(bytes);
  last_byte_ms_ = now_ms;
  Parse(false);
}

DecodedInput KeyDecoder::Pop() {
  DecodedInput d = std::move(out_.front());
  out_.pop_front();
  return d;
}

std::deque<DecodedInput> DecodeAll(std::string_view bytes, DecoderOptions options) {
  KeyDecoder d(options);
  d.Feed(bytes, 0);
  d.Expire(INT64_MAX / 2);
  return std::move(d.output());
}

std::string DescribeKeyWord(KeyWord k) {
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

}  // namespace con
