// SPDX-License-Identifier: MIT
// The form's keys as one table, grouped: the source of `bf-appl --help`, of
// the F1 screen and (checked by a test) of the README's key tables.  Every
// key listed works on an ordinary terminal; Ctrl-Enter is listed as working
// only where the terminal sends it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct KeyHelpRow {
  std::string_view keys;    // "Tab, Enter / Shift-Tab"; at most kKeyHelpKeysWidth
  std::string_view action;  // "next / previous field"; at most kKeyHelpActionWidth
};

struct KeyHelpGroup {
  std::string_view name;  // "Moving"; at most kKeyHelpGroupWidth
  std::span<const KeyHelpRow> rows;
};

// Column widths of the F1 screen, whose rows put group, keys and action side
// by side on 80 columns.
inline constexpr int kKeyHelpGroupWidth = 8;
inline constexpr int kKeyHelpKeysWidth = 41;
inline constexpr int kKeyHelpActionWidth = 28;

std::span<const KeyHelpGroup> KeyHelpGroups();

// The groups as plain text for --help: a line with each group's name, then
// its rows indented, keys and action in aligned columns.
std::string KeyHelpText();

// The F1 screen, installed as the engine's help routine (the arguments are
// not used: every field has the same keys).  Draws the table over the whole
// 80x25 screen, waits for one key and discards it, then puts every cell, the
// cursor position and shape and the text attribute back as they were.
void ShowKeyHelp(uint16_t kind, const void* context, uint16_t help_index);

}  // namespace app
