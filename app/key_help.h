// SPDX-License-Identifier: MIT
// The form's keys as one table of bindings, grouped: the source of
// `bf-appl --help`, of the F1 screen and (checked by a test) of the
// README's key tables.  Every row names the bindings it describes (the keys
// and the engine command they give) and its key column is made from those
// keys' names, so the help says what the key table does: KeyHelpMismatches
// compares the two, and the form's own bindings go into the table from here
// (InstallFormKeys).  Every key listed works on an ordinary terminal;
// Ctrl-Enter is listed as working only where the terminal sends it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace app {

// Keys typed one after the other and the command the key table gives for
// them.
struct KeyBinding {
  std::vector<bfentry::con::KeyWord> keys;  // one or two
  uint8_t command = 0;
  // The words the key column shows instead of the keys' names, where those
  // names are not what the user presses: a key some terminals send as
  // another, a key pressed twice because the form asks again.
  std::string shown = {};
};

struct KeyHelpRow {
  std::vector<KeyBinding> bindings;
  // The keys of the opposite action ("previous" of "next / previous"),
  // after a " / " in the key column; none for a row of one action.
  std::vector<KeyBinding> opposite;
  std::string action;  // "next / previous field"; at most kKeyHelpActionWidth
  // Made from the bindings: "Tab, Enter / Shift-Tab"; at most
  // kKeyHelpKeysWidth.
  std::string keys = {};
};

struct KeyHelpGroup {
  std::string_view name;  // "Moving"; at most kKeyHelpGroupWidth
  std::vector<KeyHelpRow> rows;
};

// Column widths of the F1 screen, whose rows put group, keys and action side
// by side on 80 columns.
inline constexpr int kKeyHelpGroupWidth = 8;
inline constexpr int kKeyHelpKeysWidth = 41;
inline constexpr int kKeyHelpActionWidth = 28;

const std::vector<KeyHelpGroup>& KeyHelpGroups();

// Binds the form's own keys (Alt-B and F2, which the help lists as its
// "keep the value and redraw" row) in the engine's key table, on top of
// the engine's own.
void InstallFormKeys();

// Where the help and `table` (an area of kKeyTableCapacity + 1 bytes)
// disagree, one sentence each: a binding listed whose keys do not give its
// command, a key bound that no row lists.  Keys no keyboard sends and the
// choice commands are not the help's (the form has no choice field, and in
// its fields '+', '-' and Space type themselves).  Empty when they agree.
std::vector<std::string> KeyHelpMismatches(const uint8_t* table);

// The groups as plain text for --help: a line with each group's name, then
// its rows indented, keys and action in aligned columns.
std::string KeyHelpText();

// The F1 screen, installed as the engine's help routine (the arguments are
// not used: every field has the same keys).  Draws the table over the whole
// 80x25 screen, waits for one key and discards it, then puts every cell, the
// cursor position and shape and the text attribute back as they were.
void ShowKeyHelp(uint16_t kind, const void* context, uint16_t help_index);

}  // namespace app
