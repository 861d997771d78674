#include "tools/entry-form/text.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"

namespace entry_form {

namespace {

std::string CodePointName(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

std::string ByteName(uint8_t b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "byte 0x%02X", b);
  return buf;
}


// Decodes one UTF-8 character at text[i], advancing i; nothing for a
// malformed, overlong or surrogate sequence (i then stays put).
std::optional<char32_t> DecodeOne(std::string_view text, size_t& i) {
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

}  // namespace

std::optional<std::string> Utf8ToCp437(std::string_view text, bool allow_controls,
                                       std::string* bad) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const std::optional<char32_t> cp = DecodeOne(text, i);
    if (!cp) {
      if (bad) *bad = ByteName(static_cast<uint8_t>(text[at])) + ", which is not UTF-8";
      return std::nullopt;
    }
    const bool control = *cp < 0x20 || *cp == 0x7F;
    if (control) {
      if (!allow_controls || *cp == 0) {
        if (bad) *bad = "the control character " + CodePointName(*cp);
        return std::nullopt;
      }
      out += static_cast<char>(*cp);
      continue;
    }
    const std::optional<uint8_t> byte = con::UnicodeToCp437(*cp);
    if (!byte) {
      if (bad) *bad = CodePointName(*cp) + ", which code page 437 lacks";
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0) continue;
    if (b < 0x20 || b == 0x7F) {
      out += c;
    } else {
      AppendUtf8(out, con::Cp437ToUnicode(b));
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace entry_form
