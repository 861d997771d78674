// SPDX-License-Identifier: MIT
#include "app/key_help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/saved_screen.h"
#include "entry/key_table_walk.h"
#include "entry/key_tables.h"
#include "entry/keys.h"
#include "entry/state.h"

namespace app {

namespace {

using bfentry::con::KeyWord;
using namespace bfentry::entry;
namespace pckey = bfentry::con::pckey;

// Ctrl and a capital letter, as the keyboard gives it.
KeyWord Ctrl(char letter) { return bfentry::con::CharKey(static_cast<uint8_t>(letter - '@')); }
KeyBinding Key(KeyWord key, uint8_t command) { return {{key}, command}; }
// A key, then a letter ("Ctrl-K D"), the letter held as the reader
// delivers a second key: folded to its control code.
KeyBinding Keys(KeyWord first, char then, uint8_t command) {
  return {{first, TypedSecondKey(bfentry::con::CharKey(static_cast<uint8_t>(then)))}, command};
}

// The form's own bindings, one key each, on top of the engine's table.  A
// plain array, so that binding them at start (InstallFormKeys) builds no
// help table: that took about 20 us of the start-up, 150,000 instructions
// and some 300 allocations.  The help's row lists them from here.
struct OwnKey {
  KeyWord key;
  uint8_t command;
};
constexpr OwnKey kOwnKeys[] = {{pckey::kAltB, cmdUser1}, {pckey::kF2, cmdUser2}};

KeyBinding Own(const OwnKey& k) { return {.keys = {k.key}, .command = k.command}; }

std::vector<KeyHelpGroup> Groups() {
  return {
      {"Ending",
       {
           // Esc asks whether to save; a second Esc saves (ConfirmSave).
           {{{.keys = {pckey::kEsc}, .command = cmdQuit, .shown = "Esc, Esc"}},
            {},
            "save the application and end"},
           {{Keys(Ctrl('K'), 'D', cmdDone), Keys(Ctrl('K'), 'Q', cmdDone), Key(Ctrl('J'), cmdDone)},
            {},
            "end without saving"},
           // A terminal that tells Ctrl-Enter from Enter sends Ctrl-J for it.
           {{{.keys = {pckey::kCtrlEnter},
              .command = cmdDone,
              .shown = "Ctrl-Enter (where the terminal sends it)"}},
            {},
            "end without saving"},
           // The engine names Ctrl-Break by the key a terminal sends for it.
           {{Key(pckey::kBreak, cmdQuit)}, {}, "like Esc (for Ctrl-Break)"},
       }},
      {"Moving",
       {
           {{Key(pckey::kPgDn, cmdNextRecord)},
            {Key(pckey::kPgUp, cmdPrevRecord)},
            "next / previous application"},
           {{Key(pckey::kTab, cmdTab), Key(pckey::kEnter, cmdEnter)},
            {Key(pckey::kShiftTab, cmdBackTab)},
            "next / previous field"},
           {{Key(pckey::kUp, cmdUp), Key(Ctrl('E'), cmdUp)},
            {Key(pckey::kDown, cmdDown), Key(Ctrl('X'), cmdDown)},
            "field above / below"},
           {{Key(pckey::kCtrlPgUp, cmdFirstField), Keys(Ctrl('Q'), 'R', cmdFirstField)},
            {Key(pckey::kCtrlPgDn, cmdLastField), Keys(Ctrl('Q'), 'C', cmdLastField)},
            "first / last field"},
       }},
      {"Editing",
       {
           {{Key(pckey::kLeft, cmdLeft), Key(Ctrl('S'), cmdLeft)},
            {Key(pckey::kRight, cmdRight), Key(Ctrl('D'), cmdRight)},
            "character left / right"},
           {{Key(pckey::kCtrlLeft, cmdWordLeft), Key(Ctrl('A'), cmdWordLeft)},
            {Key(pckey::kCtrlRight, cmdWordRight), Key(Ctrl('F'), cmdWordRight)},
            "word left / right"},
           {{Key(pckey::kHome, cmdHome), Keys(Ctrl('Q'), 'S', cmdHome)},
            {Key(pckey::kEnd, cmdEnd), Keys(Ctrl('Q'), 'D', cmdEnd)},
            "start / end of the field"},
           {{Key(pckey::kIns, cmdIns)}, {}, "insert or overtype"},
           {{Key(Ctrl('P'), cmdCtrlChar)}, {}, "type the next key as it is"},
           {{Key(Ctrl('R'), cmdRestore), Keys(Ctrl('Q'), 'L', cmdRestore)},
            {},
            "undo changes to the field"},
       }},
      {"Deleting",
       {
           {{Key(pckey::kBackspace, cmdDelLeft), Key(pckey::kCtrlBackspace, cmdDelLeft)},
            {},
            "character left of the cursor"},
           {{Key(pckey::kDel, cmdDelChar), Key(Ctrl('G'), cmdDelChar)}, {}, "character at the cursor"},
           {{Key(Ctrl('T'), cmdDelWord)}, {}, "word right of the cursor"},
           {{Key(pckey::kCtrlHome, cmdDelBol)}, {}, "to the start of the field"},
           {{Key(pckey::kCtrlEnd, cmdDelEol), Keys(Ctrl('Q'), 'Y', cmdDelEol)},
            {},
            "to the end of the field"},
           {{Key(Ctrl('Y'), cmdDelLine)}, {}, "the whole field"},
       }},
      {"Other",
       {
           // Both end the screen's run; the page loop shows the page again.
           {{Own(kOwnKeys[0]), Own(kOwnKeys[1])}, {}, "keep the value and redraw"},
           {{Key(pckey::kF1, cmdHelp)}, {}, "this list of keys"},
       }},
  };
}

// The key bytes of a binding as the reader collects them: at most two
// keys (a binding has no more), of at most two bytes each.
struct TypedKeys {
  uint8_t bytes[4];
  int length;
};

TypedKeys BytesOf(const KeyBinding& b) {
  TypedKeys t{};
  t.length = TypedKeyBytes(b.keys.data(), static_cast<int>(std::min<size_t>(b.keys.size(), 2)), t.bytes);
  return t;
}

std::string Names(const std::vector<KeyBinding>& bindings) {
  std::string names;
  for (const KeyBinding& b : bindings) {
    if (!names.empty()) names += ", ";
    if (!b.shown.empty()) {
      names += b.shown;
    } else {
      const TypedKeys t = BytesOf(b);
      names += KeySequenceName(t.bytes, t.length);
    }
  }
  return names;
}

std::vector<KeyHelpGroup> MadeGroups() {
  std::vector<KeyHelpGroup> groups = Groups();
  for (KeyHelpGroup& g : groups)
    for (KeyHelpRow& r : g.rows) {
      r.keys = Names(r.bindings);
      if (!r.opposite.empty()) r.keys += " / " + Names(r.opposite);
    }
  return groups;
}

template <typename Visit>
void ForEachBinding(Visit visit) {
  for (const KeyHelpGroup& g : KeyHelpGroups())
    for (const KeyHelpRow& r : g.rows) {
      for (const KeyBinding& b : r.bindings) visit(b);
      for (const KeyBinding& b : r.opposite) visit(b);
    }
}

// The F1 screen, in the form's colours: title on row 1 and the closing hint
// on row 25 as the form shows its title and messages, group names in the
// same colour, keys and actions in the prompts' colour; the table from row
// 3, one screen row per key row.
constexpr int kFirstTableRow = 3;
constexpr int kLastTableRow = 24;
constexpr int kGroupCol = 2;
constexpr int kKeysCol = kGroupCol + kKeyHelpGroupWidth + 1;
// The widths fill the screen exactly: keys start at column 11 and actions at 53, so a 28-character
// action ends at column 80.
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
  for (const KeyHelpGroup& g : KeyHelpGroups()) {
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

const std::vector<KeyHelpGroup>& KeyHelpGroups() {
  static const std::vector<KeyHelpGroup> groups = MadeGroups();
  return groups;
}

void InstallFormKeys() {
  for (const OwnKey& k : kOwnKeys) AddCommand(k.command, 1, k.key, KeyWord{0});
}

std::vector<std::string> KeyHelpMismatches(const uint8_t* table) {
  std::vector<std::string> found;
  std::vector<int> listed;  // positions of the entries the help names
  ForEachBinding([&](const KeyBinding& b) {
    const TypedKeys t = BytesOf(b);
    const std::string name = KeySequenceName(t.bytes, t.length);
    uint8_t command = 0;
    int position = 0;
    if (MatchKeys(table, t.bytes, t.length, command, position) == mrExact) listed.push_back(position);
    if (command != b.command)
      found.push_back(name + " is listed for " + std::string(CommandName(b.command)) +
                      " but gives " + std::string(CommandName(command)));
  });
  ForEachTableEntry(table, [&](int p, const uint8_t* entry, int count) {
    const uint8_t command = entry[count];
    const std::string name = KeySequenceName(entry + 1, count - 1);
    const bool unlisted = std::find(listed.begin(), listed.end(), p) == listed.end();
    if (unlisted && !IsRemovedBinding(entry) && !name.empty() && command != cmdIncChoice &&
        command != cmdDecChoice)
      found.push_back(name + " gives " + std::string(CommandName(command)) +
                      " but no row lists it");
  });
  return found;
}

std::string KeyHelpText() {
  size_t keys_width = 0;
  for (const KeyHelpGroup& g : KeyHelpGroups())
    for (const KeyHelpRow& r : g.rows) keys_width = std::max(keys_width, r.keys.size());
  std::string text;
  for (const KeyHelpGroup& g : KeyHelpGroups()) {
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
