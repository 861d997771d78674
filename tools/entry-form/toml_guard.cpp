// SPDX-License-Identifier: MIT
#include "tools/entry-form/toml_guard.h"

#include "tools/entry-form/text.h"

#include <cstdint>
#include <cstdio>

namespace entry_form {

namespace {

constexpr char32_t kShift = 0xF0000;  // plane 15, all private use

bool Faulty(char32_t c) {
  return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C5E && c <= 0x2FFF) ||
         (c >= 0x3001 && c <= 0x3057) || (c >= 0xFB26 && c <= 0xFEFE);
}

// Decodes one well-formed UTF-8 sequence (Unicode's table 3-7: no overlong
// forms, no surrogates, nothing past U+10FFFF) at `at`; 0 when there is none.
size_t Decode(std::string_view t, size_t at, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(t[at + k]); };
  const uint8_t b0 = byte(0);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t n;
  // Only the second byte's range depends on the lead byte: after E0 it starts at A0, which bars
  // overlong forms, and after ED it ends at 9F, which bars surrogates.
  uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (t.size() - at < n) return 0;
  // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
  cp = b0 & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const uint8_t b = byte(k);
    if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  return n;
}

// Takes upper-case digits only; -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> ShieldForTomlParser(std::string_view text, GuardFailure& failure) {
  std::string out;
  // Room for growth: a moved character takes 4 bytes where it had 2 or 3.
  out.reserve(text.size() + text.size() / 2);
  int line = 1, column = 1;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t n = Decode(text, i, cp);
    char what[96];
    if (n == 0) {
      std::snprintf(what, sizeof what, "byte 0x%02X is not UTF-8", static_cast<uint8_t>(text[i]));
    } else if (cp >= kShift && Faulty(cp - kShift)) {
      std::snprintf(what, sizeof what, "private-use character U+%05X is not allowed",
                    static_cast<unsigned>(cp));
    } else {
      // U+00E9, for example, goes out as U+F00E9.
      AppendUtf8(out, Faulty(cp) ? cp + kShift : cp);
      if (cp == '\n') ++line, column = 1;
      else ++column;
      i += n;
      continue;
    }
    failure = {line, column, what};
    return std::nullopt;
  }
  return out;
}

std::string UnshieldFromTomlParser(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // The parser's messages name a character it cannot print as \U000FXXXX.
    if (text.compare(i, 6, "\\U000F") == 0 && text.size() - i >= 10) {
      char32_t low = 0;
      bool hex = true;
      for (size_t k = 6; k < 10; ++k) {
        const int d = HexDigit(text[i + k]);
        hex = hex && d >= 0;
        low = (low << 4) | static_cast<char32_t>(d < 0 ? 0 : d);
      }
      if (hex && Faulty(low)) {
        out += "\\u";
        out.append(text.substr(i + 6, 4));
        i += 10;
        continue;
      }
    }
    char32_t cp = 0;
    const size_t n = Decode(text, i, cp);
    if (n == 0) {
      out += text[i++];
      continue;
    }
    AppendUtf8(out, cp >= kShift && Faulty(cp - kShift) ? cp - kShift : cp);
    i += n;
  }
  return out;
}

}  // namespace entry_form
