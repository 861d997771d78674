// SPDX-License-Identifier: MIT
#include "app/key_help.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/driver.h"
#include "console/console.h"
#include "console/saved_screen.h"

namespace app {

namespace {

constexpr KeyHelpRow kEnding[] = {
    {"Esc, Esc", "save the application and end"},
    {"Ctrl-K D, Ctrl-K Q, Ctrl-J", "end without saving"},
    {"Ctrl-Enter (where the terminal sends it)", "end without saving"},
    {"Ctrl-C", "like Esc (for Ctrl-Break)"},
};
constexpr KeyHelpRow kMoving[] = {
    {"PgDn / PgUp", "next / previous application"},
    {"Tab, Enter / Shift-Tab", "next / previous field"},
    {"Up, Ctrl-E / Down, Ctrl-X", "field above / below"},
    {"Ctrl-PgUp, Ctrl-Q R / Ctrl-PgDn, Ctrl-Q C", "first / last field"},
};
constexpr KeyHelpRow kEditing[] = {
    {"Left, Ctrl-S / Right, Ctrl-D", "character left / right"},
    {"Ctrl-Left, Ctrl-A / Ctrl-Right, Ctrl-F", "word left / right"},
    {"Home, Ctrl-Q S / End, Ctrl-Q D", "start / end of the field"},
    {"Ins", "insert or overtype"},
    {"Ctrl-P", "type the next key as it is"},
    {"Ctrl-R, Ctrl-Q L", "undo changes to the field"},
};
constexpr KeyHelpRow kDeleting[] = {
    {"Backspace, Ctrl-Backspace", "character left of the cursor"},
    {"Del, Ctrl-G", "character at the cursor"},
    {"Ctrl-T", "word right of the cursor"},
    {"Ctrl-Home", "to the start of the field"},
    {"Ctrl-End, Ctrl-Q Y", "to the end of the field"},
    {"Ctrl-Y", "the whole field"},
};
constexpr KeyHelpRow kOther[] = {
    {"Alt-B, F2", "keep the value and redraw"},
    {"F1", "this list of keys"},
};

constexpr KeyHelpGroup kGroups[] = {
    {"Ending", kEnding}, {"Moving", kMoving}, {"Editing", kEditing},
    {"Deleting", kDeleting}, {"Other", kOther},
};

// The F1 screen, in the form's colours: title on row 1 and the closing hint
// on row 25 as the form shows its title and messages, group names in the
// same colour, keys and actions in the prompts' colour; the table from row
// 3, one screen row per key row.
constexpr int kFirstTableRow = 3;
constexpr int kLastTableRow = 24;
constexpr int kGroupCol = 2;
constexpr int kKeysCol = kGroupCol + kKeyHelpGroupWidth + 1;
constexpr int kActionCol = kKeysCol + kKeyHelpKeysWidth + 1;
constexpr uint8_t kTableAttr = 0x07;
constexpr uint8_t kGroupAttr = MessageAttr;
constexpr std::string_view kHelpTitle = "brackenfly artists application \xFA keys";
constexpr std::string_view kCloseHint = "any key goes back to the form";

void DrawKeyHelp(bfentry::con::Console& c) {
  for (int row = 1; row <= bfentry::con::Console::kRows; ++row)
    c.WriteRepeat(row, 1, ' ', bfentry::con::Console::kCols, kTableAttr);
  ShowCentred(kHelpTitle, 1);
  ShowCentred(kCloseHint, bfentry::con::Console::kRows);
  int row = kFirstTableRow;
  for (const KeyHelpGroup& g : kGroups) {
    bool first = true;
    for (const KeyHelpRow& r : g.rows) {
      if (row > kLastTableRow) return;
      if (first) c.WriteText(row, kGroupCol, g.name, kGroupAttr);
      first = false;
      c.WriteText(row, kKeysCol, r.keys, kTableAttr);
      c.WriteText(row, kActionCol, r.action, kTableAttr);
      ++row;
    }
  }
}

}  // namespace

std::span<const KeyHelpGroup> KeyHelpGroups() { return kGroups; }

std::string KeyHelpText() {
  size_t keys_width = 0;
  for (const KeyHelpGroup& g : kGroups)
    for (const KeyHelpRow& r : g.rows) keys_width = std::max(keys_width, r.keys.size());
  std::string text;
  for (const KeyHelpGroup& g : kGroups) {
    text.append("  ").append(g.name).append("\n");
    for (const KeyHelpRow& r : g.rows) {
      text.append("    ").append(r.keys);
      text.append(keys_width + 2 - r.keys.size(), ' ').append(r.action).append("\n");
    }
  }
  return text;
}

void ShowKeyHelp(uint16_t /*kind*/, const void* /*context*/, uint16_t /*help_index*/) {
  bfentry::con::Console& c = bfentry::con::Get();
  const bfentry::con::SavedScreen saved(c);

  c.CursorHidden();
  DrawKeyHelp(c);
  // The form's own line comes back with the next key the form reads.
  c.SetStatusLine(std::string("Keys \xFA ") + std::string(kCloseHint));
  // The closing key is read here and dropped, so it never reaches the field.
  c.ReadKey();

  saved.PutBack(c);
}

}  // namespace app
