// SPDX-License-Identifier: MIT
#include "entry/choice_field.h"

#include <algorithm>
#include <memory>
#include <new>

#include "entry/alerts.h"
#include "entry/picture.h"

namespace bfentry::entry {

namespace {

constexpr size_t kMaxValue = 254;  // bytes: the longest picture a field keeps

bool StartsWith(std::string_view text, std::string_view typed) {
  if (typed.size() > text.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i)
    if (!SameLetters(static_cast<uint8_t>(text[i]), static_cast<uint8_t>(typed[i]))) return false;
  return true;
}

bool SameText(std::string_view a, std::string_view b, bool fold) {
  return fold ? a.size() == b.size() && StartsWith(a, b) : a == b;
}

int IndexOf(const ChoiceList& list, std::string_view text, bool fold) {
  // An exact match wins over one that differs in case only.
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.items[i] == text) return static_cast<int>(i);
  if (!fold) return -1;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (SameText(list.items[i], text, true)) return static_cast<int>(i);
  return -1;
}

std::string_view Trimmed(std::string_view v) {
  const size_t first = v.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return v.substr(first, v.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool SameLetters(uint8_t a, uint8_t b) { return a == b || UpcaseChar(a) == UpcaseChar(b); }

std::string ChoiceListFault(const std::vector<std::string>& choices, bool multi) {
  if (choices.empty()) return "the list has no choices";
  size_t joined = 0;
  for (size_t i = 0; i < choices.size(); ++i) {
    const std::string& c = choices[i];
    const std::string which = "choice " + std::to_string(i + 1);
    if (Trimmed(c).empty()) return which + " is blank";
    if (Trimmed(c).size() != c.size()) return which + " starts or ends with a blank";
    if (c.size() > kMaxValue)
      return which + " is " + std::to_string(c.size()) + " characters long; at most " +
             std::to_string(kMaxValue) + " are allowed";
    if (multi && c.find(kChoiceJoin) != std::string::npos)
      return which + " holds \", \", which stands between the choices ticked";
    for (size_t j = 0; j < i; ++j)
      if (choices[j] == c) return which + " is choice " + std::to_string(j + 1) + " again";
    joined += c.size() + (i > 0 ? kChoiceJoin.size() : 0);
  }
  if (multi && joined > kMaxValue)
    return "every choice ticked would be " + std::to_string(joined) +
           " characters long; at most " + std::to_string(kMaxValue) + " are allowed";
  return "";
}

void AddChoiceField(EntryScreen& screen, std::string_view prompt, uint16_t prompt_row,
                    uint16_t prompt_col, uint16_t field_row, uint16_t field_col, uint8_t width,
                    uint16_t help_index, const std::vector<std::string>& choices, bool multi,
                    StrVar variable) {
  if (!ChoiceListFault(choices, multi).empty())
    EntryFatalError(screen, kErrBadChoices, PStr(kMsgBadChoices));
  std::unique_ptr<ChoiceList> list(new (std::nothrow) ChoiceList{choices, multi});
  if (!list) EntryFatalError(screen, kErrNoMemory, PStr(kMsgNoMemory));
  const int longest = LongestChoiceValue(*list);
  // The variable receives the whole value.
  if (variable.capacity < longest) EntryFatalError(screen, kErrOutOfRange, PStr(kMsgOutOfRange));

  EntryField d;
  d.PromptRow = prompt_row;
  d.PromptCol = prompt_col;
  d.FieldRow = field_row;
  d.FieldCol = field_col;
  d.Width = width;
  d.HelpIndex = help_index;
  d.Converter = &ChoiceConverter;
  d.Value = variable;
  d.Choices = list.get();
  AddField(screen, d, PStr(std::string(static_cast<size_t>(longest), 'X')), PStr(prompt));
  // The field owns the list from here on (DisposeEntryScreen frees it).
  list.release();
  EntryField& added = *screen.LastField;
  added.Options = static_cast<uint16_t>((added.Options | foChoice | foTrim) &
                                        ~(foNumeric | foMasked | foNumberStyle));
}

int FirstChoiceStarting(const ChoiceList& list, std::string_view typed, int from) {
  if (typed.empty()) return -1;
  const int n = static_cast<int>(list.items.size());
  for (int k = 0; k < n; ++k) {
    const int i = (std::clamp(from, 0, n - 1) + k) % n;
    if (StartsWith(list.items[static_cast<size_t>(i)], typed)) return i;
  }
  return -1;
}

std::optional<std::vector<int>> ChoicesIn(const ChoiceList& list, std::string_view value,
                                          bool fold) {
  std::vector<int> ticked;
  value = Trimmed(value);
  if (value.empty()) return ticked;
  if (!list.multi) {
    const int i = IndexOf(list, value, fold);
    if (i < 0) return std::nullopt;
    ticked.push_back(i);
    return ticked;
  }
  // No choice of a multi list holds the join, so the parts are the choices.
  for (;;) {
    const size_t at = value.find(kChoiceJoin);
    const int i = IndexOf(list, value.substr(0, at), fold);
    if (i < 0) return std::nullopt;
    ticked.push_back(i);
    if (at == std::string_view::npos) break;
    value.remove_prefix(at + kChoiceJoin.size());
  }
  std::sort(ticked.begin(), ticked.end());
  ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
  return ticked;
}

std::string ChoiceText(const ChoiceList& list, const std::vector<int>& ticked) {
  std::string text;
  for (int i : ticked) {
    if (!text.empty()) text += kChoiceJoin;
    text += list.items.at(static_cast<size_t>(i));
  }
  return text;
}

int LongestChoiceValue(const ChoiceList& list) {
  size_t longest = 0;
  if (list.multi) {
    for (const std::string& c : list.items) longest += c.size() + kChoiceJoin.size();
    longest -= kChoiceJoin.size();
  } else {
    for (const std::string& c : list.items) longest = std::max(longest, c.size());
  }
  return static_cast<int>(longest);
}

void ChoiceConverter(EntryField& field, bool store) {
  const ChoiceList& list = *field.Choices;
  if (store) {
    // The editor stores only a value of the list; anything else is no choice.
    const std::optional<std::vector<int>> ticked = ChoicesIn(list, field.EditBuf->View());
    field.Value.Assign(ticked ? ChoiceText(list, *ticked) : std::string());
    return;
  }
  // A length byte beyond the capacity is not the variable's: never read
  // past what the caller owns.
  field.Value.Truncate(field.Value.capacity);
  const std::optional<std::vector<int>> ticked = ChoicesIn(list, field.Value.View());
  std::string text = ticked ? ChoiceText(list, *ticked) : std::string();
  text.resize(static_cast<size_t>(field.Picture->Length()), ' ');
  field.EditBuf->Assign(text);
}

}  // namespace bfentry::entry
