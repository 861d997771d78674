// SPDX-License-Identifier: MIT
#include "tools/entry-form/key_help.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/saved_screen.h"
#include "entry/keys.h"
#include "entry/state.h"

namespace entry_form {

namespace {

constexpr const char* kHelpWords = "these keys and the field's help";

// What the list's words depend on, handed to the engine's hook.
struct ListedForm {
  bool several;
  uint8_t delete_record;
};

const char* FormWords(uint8_t command, const void* context) {
  const ListedForm& form = *static_cast<const ListedForm*>(context);
  if (command == bfentry::entry::cmdHelp) return kHelpWords;
  if (command == form.delete_record) return form.several ? "delete the record on screen" : "";
  if (command == bfentry::entry::cmdNextRecord || command == bfentry::entry::cmdPrevRecord)
    return form.several ? nullptr : "";
  return nullptr;
}

constexpr int kTitleRow = 1, kFirstRow = 3, kHintRow = 24, kHelpRow = 25;
constexpr int kKeysCol = 2;
constexpr int kMaxKeysWidth = 44;
constexpr std::string_view kHint = "any key goes back to the form";

void WriteClipped(int row, int col, std::string_view text, uint8_t attr) {
  const int room = bfentry::con::Console::kCols - col + 1;
  bfentry::con::Get().WriteText(row, col, text.substr(0, static_cast<size_t>(std::max(room, 0))), attr);
}

}  // namespace

std::vector<bfentry::entry::KeyListLine> FormKeyList(bool several_records, bool choice_fields,
                                                     uint8_t delete_record) {
  const ListedForm form{several_records, delete_record};
  std::vector<bfentry::entry::KeyListLine> lines = bfentry::entry::DescribeKeyTable(
      bfentry::entry::engine.KeyCommandTable.data(), &FormWords, &form);
  if (!choice_fields) return lines;
  // The choice editor's own keys are in no table; they go with the field
  // keys, before the help.
  const auto at = std::find_if(lines.begin(), lines.end(), [](const bfentry::entry::KeyListLine& l) {
    return l.action == kHelpWords;
  });
  const bfentry::entry::KeyListLine choice_keys[] = {
      {"Space, Left / Right", "step through a field's choices"},
      {"F2, Alt-Down", "open the list of choices"},
  };
  lines.insert(at, std::begin(choice_keys), std::end(choice_keys));
  return lines;
}

void UseFormKeyTable(Keys keys) {
  bfentry::entry::UseKeyTable(keys == Keys::kWordStar ? bfentry::entry::KeyTable::kEngine
                                                      : bfentry::entry::KeyTable::kLineEditor);
}

std::vector<FormKey> FormKeys(bool several_records) {
  namespace pckey = bfentry::con::pckey;
  std::vector<FormKey> keys = {{pckey::kF10, bfentry::Command::kDone, "F10: done"},
                               {pckey::kEsc, bfentry::Command::kCancel, "Esc: cancel"},
                               {pckey::kF1, bfentry::Command::kHelp, "F1: help"}};
  if (several_records) keys.push_back({pckey::kF8, kDeleteRecord, "F8: delete"});
  return keys;
}

void InstallFormKeys(Keys keys, bool several_records) {
  UseFormKeyTable(keys);
  for (const FormKey& k : FormKeys(several_records))
    bfentry::entry::AddCommand(static_cast<uint8_t>(k.command), 1, k.key, 0);
}

void ShowKeysAndHelp(std::string_view help, const Colours& colours, bool several_records,
                     bool choice_fields) {
  bfentry::con::Console& c = bfentry::con::Get();
  const bfentry::con::SavedScreen saved(c);

  const std::vector<bfentry::entry::KeyListLine> lines = FormKeyList(several_records, choice_fields);
  size_t keys_width = 0;
  for (const auto& l : lines) keys_width = std::max(keys_width, l.keys.size());
  const int action_col = kKeysCol + static_cast<int>(std::min<size_t>(keys_width, kMaxKeysWidth)) + 1;

  c.CursorHidden();
  for (int row = 1; row <= bfentry::con::Console::kRows; ++row)
    c.WriteRepeat(row, 1, ' ', bfentry::con::Console::kCols, colours.prompt);
  c.WriteText(kTitleRow, 1, bfentry::con::Centre("Keys", bfentry::con::Console::kCols), colours.title);
  int row = kFirstRow;
  for (const auto& l : lines) {
    if (row >= kHintRow) break;
    WriteClipped(row, kKeysCol, l.keys, colours.title);
    WriteClipped(row, action_col, l.action, colours.prompt);
    ++row;
  }
  c.WriteText(kHintRow, 1, bfentry::con::Centre(kHint, bfentry::con::Console::kCols), colours.status);
  WriteClipped(kHelpRow, 2, help, colours.help);
  // The closing key is read here and dropped, so it never reaches the field.
  bfentry::entry::ReadKeyFromHook();

  saved.PutBack(c);
}

}  // namespace entry_form
