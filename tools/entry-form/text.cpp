// SPDX-License-Identifier: MIT
#include "tools/entry-form/text.h"

#include <cstdint>
#include <cstdio>

#include "console/console.h"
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

std::shared_ptr<bfentry::con::CodePage>& Page() {
  static std::shared_ptr<bfentry::con::CodePage> page;
  if (!page) {
    page = bfentry::con::CodePage::Growing();
    bfentry::con::SetPageWithoutConsole(page);
  }
  return page;
}

// "中 takes two columns; ..." as a noun: "中, which takes two columns; ...".
// A page's reason begins with the character's name, which holds no space.
std::string AsNoun(const std::string& reason) {
  const size_t space = reason.find(' ');
  if (space == std::string::npos) return reason;
  return reason.substr(0, space) + ", which" + reason.substr(space);
}

}  // namespace

bfentry::con::CodePage& FormPage() { return *Page(); }
std::shared_ptr<bfentry::con::CodePage> FormPageShared() { return Page(); }

void ResetFormPage() {
  Page() = bfentry::con::CodePage::Growing();
  bfentry::con::SetPageWithoutConsole(Page());
}

std::optional<std::string> Utf8ToForm(std::string_view text, bool allow_controls,
                                      std::string* bad) {
  // Checked a character at a time first (UTF-8, controls), then taken a run
  // between controls at a time, so that NFC joins what belongs together.
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const std::optional<char32_t> cp = bfentry::con::DecodeUtf8(text, i);
    if (!cp) {
      if (bad) *bad = ByteName(static_cast<uint8_t>(text[at])) + ", which is not UTF-8";
      return std::nullopt;
    }
    if ((*cp < 0x20 || *cp == 0x7F) && (!allow_controls || *cp == 0)) {
      if (bad) *bad = "the control character " + CodePointName(*cp);
      return std::nullopt;
    }
  }
  bfentry::con::CodePage& page = FormPage();
  const bfentry::con::CodePage before = page;
  std::string out;
  out.reserve(text.size());
  size_t run = 0;
  for (size_t j = 0; j <= text.size(); ++j) {
    const bool control = j < text.size() && (static_cast<uint8_t>(text[j]) < 0x20 || text[j] == 0x7F);
    if (j < text.size() && !control) continue;
    std::string why;
    const std::optional<std::string> bytes = page.FromUtf8(text.substr(run, j - run), &why);
    if (!bytes) {
      page = before;
      if (bad) *bad = AsNoun(why);
      return std::nullopt;
    }
    out += *bytes;
    if (control) out += text[j];
    run = j + 1;
  }
  return out;
}

std::string FormToUtf8(std::string_view bytes) {
  std::string kept;
  kept.reserve(bytes.size());
  for (char c : bytes)
    if (c != 0) kept += c;
  return FormPage().ToUtf8(kept);
}

// The lead byte carries the top bits and each later byte six more: U+00E9 gives 0xC0 | 3 and 0x80
// | 0x29, the bytes C3 A9.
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
