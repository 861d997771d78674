// SPDX-License-Identifier: MIT
#include "console/code_page.h"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/cp437.h"

namespace bfentry::con {

namespace {

void AppendUtf8(std::string& out, char32_t ch) {
  utf8proc_uint8_t buf[4];
  const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(ch), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

bool IsLetterCategory(utf8proc_category_t c) {
  return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_LT ||
         c == UTF8PROC_CATEGORY_LM || c == UTF8PROC_CATEGORY_LO;
}

// The one other character a character's case turns it into, if any.
std::optional<char32_t> CasePartner(char32_t ch) {
  const auto c = static_cast<utf8proc_int32_t>(ch);
  if (const auto up = utf8proc_toupper(c); up != c) return static_cast<char32_t>(up);
  if (const auto low = utf8proc_tolower(c); low != c) return static_cast<char32_t>(low);
  return std::nullopt;
}

}  // namespace

std::string DescribeCharacter(char32_t ch) {
  const auto c = static_cast<utf8proc_int32_t>(ch);
  const utf8proc_category_t cat =
      utf8proc_codepoint_valid(c) ? utf8proc_category(c) : UTF8PROC_CATEGORY_CN;
  const bool shows = cat != UTF8PROC_CATEGORY_CN && cat != UTF8PROC_CATEGORY_CC &&
                     cat != UTF8PROC_CATEGORY_CF && cat != UTF8PROC_CATEGORY_CS &&
                     cat != UTF8PROC_CATEGORY_ZL && cat != UTF8PROC_CATEGORY_ZP &&
                     cat != UTF8PROC_CATEGORY_MN && cat != UTF8PROC_CATEGORY_ME &&
                     cat != UTF8PROC_CATEGORY_MC;
  if (shows) {
    std::string s;
    AppendUtf8(s, ch);
    return s;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(ch));
  return buf;
}

std::unique_ptr<CodePage> CodePage::Cp437() {
  std::unique_ptr<CodePage> page(new CodePage);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    page->chars_[byte] = Cp437ToUnicode(byte);
    page->upper_[byte] = Cp437Upper(byte);
    page->lower_[byte] = Cp437Lower(byte);
    page->letter_[byte] = Cp437IsLetter(byte);
    page->SetGlyph(byte, page->chars_[byte]);
  }
  return page;
}

std::shared_ptr<CodePage> Cp437Page() {
  static const std::shared_ptr<CodePage> page = CodePage::Cp437();
  return page;
}

std::unique_ptr<CodePage> CodePage::Growing() {
  std::unique_ptr<CodePage> page(new CodePage);
  page->growing_ = true;
  page->next_free_ = 0x80;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    page->upper_[byte] = page->lower_[byte] = byte;
  }
  for (int b = 0x20; b < 0x7F; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    page->chars_[byte] = byte;
    if (b >= 'a' && b <= 'z') page->upper_[byte] = static_cast<uint8_t>(b - 'a' + 'A');
    if (b >= 'A' && b <= 'Z') page->lower_[byte] = static_cast<uint8_t>(b - 'A' + 'a');
    page->letter_[byte] = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
  }
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    page->SetGlyph(byte, page->chars_[byte] != 0 ? page->chars_[byte]
                         : b < 0x80            ? Cp437ToUnicode(byte)
                                               : U'\uFFFD');
  }
  return page;
}

std::optional<uint8_t> CodePage::Find(char32_t ch) const {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  if (!growing_) return UnicodeToCp437(ch);
  if (auto it = bytes_.find(ch); it != bytes_.end()) return it->second;
  return std::nullopt;
}

// Why a character cannot sit in a cell of a growing page, or nothing when
// it can.
std::optional<std::string> CodePage::RefusalOf(char32_t ch) const {
  const auto c = static_cast<utf8proc_int32_t>(ch);
  const std::string name = DescribeCharacter(ch);
  if (!utf8proc_codepoint_valid(c) || utf8proc_category(c) == UTF8PROC_CATEGORY_CN)
    return name + " is not a character this form can hold";
  const utf8proc_category_t cat = utf8proc_category(c);
  if (cat == UTF8PROC_CATEGORY_CC || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP)
    return name + " is a control character; this field holds characters that show";
  const int width = utf8proc_charwidth(c);
  if (width == 2) return name + " takes two columns; this field holds one character a column";
  if (width != 1)
    return name + " takes no column of its own; this field holds one character a column";
  return std::nullopt;
}

void CodePage::SetGlyph(uint8_t byte, char32_t ch) {
  Glyph& g = glyphs_[byte];
  const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(ch),
                                      reinterpret_cast<utf8proc_uint8_t*>(g.bytes));
  g.len = static_cast<uint8_t>(n);
}

void CodePage::Assign(uint8_t byte, char32_t ch) {
  chars_[byte] = ch;
  SetGlyph(byte, ch);
  bytes_[ch] = byte;
  letter_[byte] = IsLetterCategory(utf8proc_category(static_cast<utf8proc_int32_t>(ch)));
}

std::optional<uint8_t> CodePage::Take(char32_t ch, std::string* why) {
  if (auto have = Find(ch)) return have;
  std::optional<std::string> refusal;
  if (!growing_) {
    refusal = DescribeCharacter(ch) + " is not in this form's character set";
  } else if (ch < 0x80) {
    refusal = DescribeCharacter(ch) + " is a control character; this field holds characters that show";
  } else {
    refusal = RefusalOf(ch);
  }
  // The partner comes along when it needs a byte too and can have one.
  std::optional<char32_t> partner;
  if (!refusal) {
    partner = CasePartner(ch);
    if (partner && (Find(*partner) || RefusalOf(*partner))) partner.reset();
    const int need = partner ? 2 : 1;
    if (FreeBytes() < need)
      refusal = DescribeCharacter(ch) +
                " is one character too many: a form holds 128 characters besides ASCII";
  }
  if (refusal) {
    if (why != nullptr) *why = *refusal;
    return std::nullopt;
  }
  const auto byte = static_cast<uint8_t>(next_free_++);
  Assign(byte, ch);
  if (partner) Assign(static_cast<uint8_t>(next_free_++), *partner);
  // Case both ways, through whichever bytes the pair has (a partner may be
  // ASCII or have come earlier: "İ" lower-cases to ASCII "i").
  for (char32_t x : {ch, partner.value_or(ch)}) {
    const auto cx = static_cast<utf8proc_int32_t>(x);
    const uint8_t bx = *Find(x);
    if (auto up = Find(static_cast<char32_t>(utf8proc_toupper(cx)))) upper_[bx] = *up;
    if (auto low = Find(static_cast<char32_t>(utf8proc_tolower(cx)))) lower_[bx] = *low;
  }
  return byte;
}

std::optional<std::string> CodePage::FromUtf8(std::string_view text, std::string* why) {
  utf8proc_uint8_t* nfc = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                   static_cast<utf8proc_ssize_t>(text.size()), &nfc,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) {
    if (why != nullptr) *why = "the text is not UTF-8";
    return std::nullopt;
  }
  const CodePage before = *this;
  std::string out;
  out.reserve(static_cast<size_t>(n));
  std::optional<std::string> result;
  utf8proc_ssize_t i = 0;
  while (i < n) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t len = utf8proc_iterate(nfc + i, n - i, &cp);
    i += len;
    auto byte = Take(static_cast<char32_t>(cp), why);
    if (!byte) {
      *this = before;
      std::free(nfc);
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*byte));
  }
  std::free(nfc);
  return out;
}

std::string CodePage::ForScreen(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t i = 0;
  const auto n = static_cast<utf8proc_ssize_t>(text.size());
  while (i < n) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t len = utf8proc_iterate(p + i, n - i, &cp);
    if (len <= 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    i += len;
    if (auto byte = Find(static_cast<char32_t>(cp))) {
      out.push_back(static_cast<char>(*byte));
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
      out += buf;
    }
  }
  return out;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    const auto byte = static_cast<uint8_t>(b);
    const char32_t ch = chars_[byte];
    if (ch != 0) AppendUtf8(out, ch);
    else if (byte < 0x80) out.push_back(b);
    else AppendUtf8(out, 0xFFFD);
  }
  return out;
}

}  // namespace bfentry::con
