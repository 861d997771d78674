// SPDX-License-Identifier: MIT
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

}  // namespace

std::optional<std::string> Utf8ToCp437(std::string_view text, bool allow_controls,
                                       std::string* bad) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const std::optional<char32_t> cp = bfentry::con::DecodeUtf8(text, i);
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
    const std::optional<uint8_t> byte = bfentry::con::UnicodeToCp437(*cp);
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
      AppendUtf8(out, bfentry::con::Cp437ToUnicode(b));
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
