// SPDX-License-Identifier: MIT
// The engine's key tables and the key list a program shows of them.
//
// Two tables come with the engine: its own (DefaultKeyTableImage, WordStar's
// control keys) and the line-editor table, whose keys are those readline,
// dialog and gum users know (Ctrl-A / Ctrl-E start and end, Ctrl-U, Ctrl-K,
// Ctrl-W, Alt-B / Alt-F, Enter on to the next field and, on the last, done).
// UseKeyTable puts one of them in engine.KeyCommandTable; a program's own
// bindings (AddCommand) go on top of it afterwards.
//
// DescribeKeyTable reads a table as it stands, so a list made from the table
// in force shows what the keys do now, the program's bindings included.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bfentry::entry {

enum class KeyTable : uint8_t {
  kEngine,      // the engine's own table
  kLineEditor,  // readline's, dialog's and gum's keys
};

// The line-editor table's image: 41 entries in 147 bytes, then the
// terminator.  Not a prefix of the default image in any way: a table of its
// own, with room left for a program's bindings.
const std::array<uint8_t, 148>& LineEditorKeyTableImage();

// engine.KeyCommandTable := the table's image, the rest of the area zero.
void UseKeyTable(KeyTable table);

// One line of a key list: the keys ("Home, Ctrl-A / End, Ctrl-E") and what
// they do ("start / end of the field").
struct KeyListLine {
  std::string keys;
  std::string action;
};

// What a program says of a command in its list: nullptr for the engine's
// words, "" to leave the command out, else its own words (for cmdUser0..10,
// which mean only what the program makes them mean; without words they are
// left out).
using KeyActionHook = const char* (*)(uint8_t command);
// The same, given the `context` the program passed along with it (its own
// settings, say, where the words depend on them), unchanged.
using KeyActionContextHook = const char* (*)(uint8_t command, const void* context);

// The bindings of `table` (an area of kKeyTableCapacity + 1 bytes) one line
// per command, in a fixed order (moving in the field, editing, deleting,
// moving between fields, help, ending); the keys of a line in table order.
// A command and its opposite (left / right, next / previous field) share a
// line.  Removed bindings, pseudo-keys no keyboard sends, the choice keys
// and commands without words are left out.
std::vector<KeyListLine> DescribeKeyTable(const uint8_t* table, KeyActionHook hook = nullptr);
// The same list, `hook` (null: the engine's words) called with `context`
// for every command it is asked about.
std::vector<KeyListLine> DescribeKeyTable(const uint8_t* table, KeyActionContextHook hook,
                                          const void* context);

// A key sequence as the user types it: "Ctrl-K D", "Alt-B", "Enter".  Empty
// for a pseudo-key.
std::string KeySequenceName(const uint8_t* key_bytes, int length);

}  // namespace bfentry::entry
