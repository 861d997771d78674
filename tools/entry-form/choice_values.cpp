// SPDX-License-Identifier: MIT
#include "tools/entry-form/choice_values.h"

#include <algorithm>

#include "entry/choice_field.h"
#include "tools/entry-form/text.h"

namespace entry_form {

namespace {

std::string Trimmed(std::string_view v) {
  const size_t first = v.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(v.substr(first, v.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::string ListOfChoices(const FieldSpec& f) {
  std::string out;
  for (const std::string& c : f.choices) {
    if (!out.empty()) out += ", ";
    out += FormToUtf8(c);
  }
  return out;
}

std::optional<std::string> ChoiceValue(const FieldSpec& f, const std::vector<std::string>& given,
                                       std::string& why) {
  const bfentry::entry::ChoiceList list{f.choices, f.multi};
  std::vector<int> ticked;
  for (const std::string& g : given) {
    const std::string choice = Trimmed(g);
    if (choice.empty()) continue;
    const std::optional<std::vector<int>> in = bfentry::entry::ChoicesIn(
        bfentry::entry::ChoiceList{f.choices, false}, choice, true);
    if (!in) {
      why = "'" + FormToUtf8(choice) + "' is not one of its choices: " + ListOfChoices(f);
      return std::nullopt;
    }
    ticked.push_back(in->front());
  }
  if (!f.multi && ticked.size() > 1) {
    why = "the field holds one choice, not " + std::to_string(ticked.size()) +
          "; its choices: " + ListOfChoices(f);
    return std::nullopt;
  }
  std::sort(ticked.begin(), ticked.end());
  ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
  return bfentry::entry::ChoiceText(list, ticked);
}

std::vector<std::string> SplitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + separator.size());
  }
  return parts;
}

std::string JoinChoices(const std::vector<std::string>& choices, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) out += separator;
    out += choices[i];
  }
  return out;
}

void JoinForOutput(const Description& d, std::vector<std::vector<std::string>>& records) {
  for (auto& record : records)
    for (size_t i = 0; i < record.size() && i < d.fields.size(); ++i)
      if (d.fields[i].multi) record[i] = JoinChoices(TickedChoices(record[i]), d.fields[i].separator);
}

std::vector<bool> ListFields(const Description& d) {
  std::vector<bool> lists;
  for (const FieldSpec& f : d.fields) lists.push_back(f.multi);
  return lists;
}

std::vector<std::string> TickedChoices(std::string_view value) {
  return SplitAt(value, bfentry::entry::kChoiceJoin);
}

}  // namespace entry_form
