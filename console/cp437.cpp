// SPDX-License-Identifier: MIT
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace bfentry::con {

namespace {

// Bytes 0x00-0x1F and 0x7F-0xFF; 0x20-0x7E are ASCII.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kHigh[129] = {
    0x2302,  // 0x7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Typed characters that stand for a CP437 glyph without being its
// canonical code point (Greek beta for the sharp s, micro and mu, ohm and
// omega).
constexpr std::pair<char32_t, uint8_t> kAlternates[] = {
    {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA},
};

struct Reverse {
  std::array<std::pair<char32_t, uint8_t>, 128> entries{};
  Reverse() {
    for (int b = 0x80; b <= 0xFF; ++b)
      entries[b - 0x80] = {kHigh[b - 0x7F], static_cast<uint8_t>(b)};
    std::sort(entries.begin(), entries.end());
  }
};

// Code page 437 case tables.  Accented small letters without an accented
// capital in the code page go to the plain capital of their base letter; the
// way back knows only the true pairs, so "â" -> "A" -> "a".
constexpr std::array<uint8_t, 256> MakeUpperTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 'A');
  struct Pair { uint8_t from, to; };
  constexpr Pair pairs[] = {
      {0x81, 0x9A},  // ü Ü
      {0x82, 0x90},  // é É
      {0x83, 'A'},   // â
      {0x84, 0x8E},  // ä Ä
      {0x85, 'A'},   // à
      {0x86, 0x8F},  // å Å
      {0x87, 0x80},  // ç Ç
      {0x88, 'E'},   // ê
      {0x89, 'E'},   // ë
      {0x8A, 'E'},   // è
      {0x8B, 'I'},   // ï
      {0x8C, 'I'},   // î
      {0x8D, 'I'},   // ì
      {0x91, 0x92},  // æ Æ
      {0x93, 'O'},   // ô
      {0x94, 0x99},  // ö Ö
      {0x95, 'O'},   // ò
      {0x96, 'U'},   // û
      {0x97, 'U'},   // ù
      {0x98, 'Y'},   // ÿ
      {0xA0, 'A'},   // á
      {0xA1, 'I'},   // í
      {0xA2, 'O'},   // ó
      {0xA3, 'U'},   // ú
      {0xA4, 0xA5},  // ñ Ñ
      {0xA6, 'A'},   // ª
      {0xA7, 'O'},   // º
  };
  for (auto p : pairs) t[p.from] = p.to;
  return t;
}

constexpr std::array<uint8_t, 256> MakeLowerTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 'a');
  struct Pair { uint8_t from, to; };
  constexpr Pair pairs[] = {
      {0x80, 0x87},  // Ç ç
      {0x8E, 0x84},  // Ä ä
      {0x8F, 0x86},  // Å å
      {0x90, 0x82},  // É é
      {0x92, 0x91},  // Æ æ
      {0x99, 0x94},  // Ö ö
      {0x9A, 0x81},  // Ü ü
      {0xA5, 0xA4},  // Ñ ñ
  };
  for (auto p : pairs) t[p.from] = p.to;
  return t;
}

constexpr auto kUpper = MakeUpperTable();
constexpr auto kLower = MakeLowerTable();

}  // namespace

uint8_t Cp437Upper(uint8_t byte) { return kUpper[byte]; }
uint8_t Cp437Lower(uint8_t byte) { return kLower[byte]; }
bool Cp437IsLetter(uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= 128 && byte <= 154) || (byte >= 160 && byte <= 167);
}

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  return kHigh[byte - 0x7F];
}

std::optional<uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  static const Reverse reverse;
  auto it = std::lower_bound(reverse.entries.begin(), reverse.entries.end(),
                             std::pair<char32_t, uint8_t>{cp, 0});
  if (it != reverse.entries.end() && it->first == cp) return it->second;
  for (auto [alt, byte] : kAlternates)
    if (alt == cp) return byte;
  return std::nullopt;
}

char Cp437AsciiFallback(uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x00 || byte == 0xFF) return ' ';
  if (byte >= 0xB0 && byte <= 0xB2) return '#';
  if (byte >= 0xDB && byte <= 0xDF) return '#';
  if (byte == 0xB3 || byte == 0xBA) return '|';
  if (byte == 0xC4 || byte == 0xCD) return '-';
  if (byte >= 0xB4 && byte <= 0xDA) return '+';
  return '?';
}

std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& i) {
  const auto b0 = static_cast<uint8_t>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace bfentry::con
