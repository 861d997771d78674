// SPDX-License-Identifier: MIT
#include "app/status_line.h"

#include <vector>

#include "entry/alerts.h"
#include "entry/keys.h"

namespace app {

namespace {

constexpr std::string_view kSep = " \xFA ";
// The keys fit beside the longest state ("Application 20 of 20 · Overtype")
// in 80 columns; every key is on the F1 screen.
constexpr std::string_view kKeys = "Esc Esc save \xFA Ctrl-K D quit unsaved \xFA F1 keys";

}  // namespace

std::string FormStatusLine(int page, int pages, bool insert, std::string_view pending) {
  std::string line = "Application " + std::to_string(page) + " of " + std::to_string(pages);
  line.append(kSep).append(insert ? "Insert" : "Overtype").append(kSep);
  if (pending.empty()) line.append(kKeys);
  else line.append(pending).append(" ...");
  // The longest state with its separators takes 34 characters and kKeys 46, exactly 80; anything
  // longer loses its right end.
  if (line.size() > static_cast<size_t>(kStatusWidth)) line.resize(kStatusWidth);
  return line;
}

std::string PendingKeyName(bfentry::con::KeyWord first_key) {
  const auto ch = static_cast<uint8_t>(first_key & 0xFF);
  if (ch == 0) return {};
  if (ch < 0x20) return std::string("Ctrl-") + static_cast<char>(ch + 0x40);
  return std::string(1, static_cast<char>(ch));
}

std::string RefusalReason(const bfentry::entry::EntryScreen& screen, uint8_t number,
                          std::string_view message, uint8_t command) {
  if (number != bfentry::entry::kErrRequired) {
    std::string text(message);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }
  const bool leaving_page = command == bfentry::entry::cmdNextRecord || command == bfentry::entry::cmdPrevRecord;
  if (!leaving_page && command != bfentry::entry::cmdDone && screen.CurField && screen.CurField->Prompt)
    return std::string(screen.CurField->Prompt->View()) + " must be filled in";
  std::vector<std::string_view> names;
  for (const bfentry::entry::EntryField* f = screen.FirstField; f; f = f->Next)
    if ((f->Options & bfentry::entry::foRequired) && f->Prompt) names.push_back(f->Prompt->View());
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
    list += names[i];
  }
  // Imperative, so that the longest list still fits the 80 columns.
  return "Fill in " + list + " before " + (leaving_page ? "leaving this application" : "ending");
}

}  // namespace app
