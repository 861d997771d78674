// SPDX-License-Identifier: MIT
// Reads random bytes as an entry-form description and checks what comes
// back:
//   - a refused description gives one line "fuzz.toml:LINE:COL: what",
//     with LINE and COL from 1;
//   - an accepted one holds at least one field, every name a unique shell
//     identifier, every picture 1..254 characters with a position to type
//     in, every value no longer than its picture (and a choice field's made
//     of its choices), and every prompt and field on rows 2 to 23 within
//     column 80, no two sharing a cell.
// Bytes after a NUL (which no description holds) are --values-from text:
//   - refused, it gives one line "values:..." (with the line for lines);
//   - taken, each pair put into an accepted description's fields is either
//     refused with one line (naming the field when there is one), or leaves
//     a value its field holds: no longer than the picture, every position
//     fitting it, a choice field's made of its choices.
// Used by the libFuzzer target and by the plain replay test.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/choice_field.h"
#include "entry/picture.h"
#include "tools/entry-form/description.h"
#include "tools/entry-form/runner.h"
#include "tools/entry-form/values_input.h"

namespace description_harness {

inline std::string CheckError(const std::string& error) {
  constexpr std::string_view kFile = "fuzz.toml:";
  if (error.compare(0, kFile.size(), kFile) != 0) return "message without the file: " + error;
  if (error.find('\n') != std::string::npos) return "message of more than one line: " + error;
  size_t at = kFile.size();
  for (int part = 0; part < 2; ++part) {
    const size_t colon = error.find(':', at);
    if (colon == std::string::npos || colon == at) return "no line and column: " + error;
    const std::string number = error.substr(at, colon - at);
    if (number.find_first_not_of("0123456789") != std::string::npos || number[0] == '0')
      return "line or column not a number from 1: " + error;
    at = colon + 1;
  }
  if (error.size() <= at + 1) return "no reason given: " + error;
  return "";
}

inline std::string CheckDescription(const entry_form::Description& d) {
  using entry_form::FieldSpec;
  if (d.fields.empty()) return "accepted without fields";
  std::set<std::string> names;
  std::set<std::pair<int, int>> cells;  // (row, column) taken
  auto take = [&](int row, int first, int count) {
    for (int c = first; c < first + count; ++c)
      if (c < 1 || c > 80 || !cells.insert({row, c}).second) return false;
    return true;
  };
  for (const FieldSpec& f : d.fields) {
    if (!names.insert(f.name).second) return "duplicate name " + f.name;
    if (f.name.empty() || (f.name[0] >= '0' && f.name[0] <= '9') ||
        f.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
            std::string::npos)
      return "name not a shell identifier: " + f.name;
    if (f.picture.empty() || f.picture.size() > 254) return "picture length out of range";
    bool editable = false;
    for (char c : f.picture) editable |= bfentry::entry::IsEditChar(static_cast<uint8_t>(c));
    if (!editable) return "picture without an edit position";
    if (f.value.size() > f.picture.size()) return "value longer than the picture";
    if (!f.choices.empty() && !bfentry::entry::ChoicesIn({f.choices, f.multi}, f.value))
      return "value not made of its choices: " + f.name;
    if (f.width < 1 || f.width > static_cast<int>(f.picture.size())) return "width out of range";
    if (f.row < 2 || f.row > 23) return "row out of range for " + f.name;
    if (!take(f.row, f.col, static_cast<int>(f.prompt.size())) ||
        !take(f.row, f.field_col, f.width))
      return "field " + f.name + " leaves the screen or shares a cell";
  }
  return "";
}

inline std::string CheckValues(const std::optional<entry_form::Description>& d,
                               std::string_view text) {
  std::string error;
  const std::optional<entry_form::NamedValues> pairs = entry_form::ParseValues(text, "values", error, d ? &*d : nullptr);
  if (!pairs) {
    if (error.compare(0, 7, "values:") != 0) return "values message without the source: " + error;
    if (error.find_first_of("\r\n") != std::string::npos)
      return "values message of more than one line: " + error;
    return "";
  }
  if (!d) return "";
  std::vector<std::string> initial;
  for (const entry_form::FieldSpec& f : d->fields) initial.push_back(entry_form::LaidIntoPicture(f, f.value));
  for (const auto& [name, value] : *pairs) {
    const std::string why = entry_form::SetValue(*d, name, value, initial);
    if (!why.empty()) {
      if (why.find_first_of("\r\n") != std::string::npos) return "refusal of more than one line: " + why;
      if (entry_form::FindField(*d, name) >= 0 && why.compare(0, name.size() + 2, name + ": ") != 0)
        return "refusal without the name: " + why;
      continue;
    }
    const int i = entry_form::FindField(*d, name);
    const entry_form::FieldSpec& f = d->fields[static_cast<size_t>(i)];
    const std::string& held = initial[static_cast<size_t>(i)];
    if (held.size() > f.picture.size()) return "value taken longer than its picture: " + name;
    if (!entry_form::PictureRefusal(f, held).empty()) return "value taken its picture refuses: " + name;
    if (!f.choices.empty() && !bfentry::entry::ChoicesIn({f.choices, f.multi}, held))
      return "value taken not made of its choices: " + name;
  }
  return "";
}

// "" when every rule holds, else the rule broken.
inline std::string Run(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view values;
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    values = text.substr(nul + 1);
    text = text.substr(0, nul);
  }
  std::string error;
  const std::optional<entry_form::Description> d =
      entry_form::ReadDescription(text, "fuzz.toml", error);
  std::string broken = d ? CheckDescription(*d) : CheckError(error);
  if (broken.empty() && nul != std::string_view::npos) broken = CheckValues(d, values);
  return broken;
}

}  // namespace description_harness
