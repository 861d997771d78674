// SPDX-License-Identifier: MIT
#include "entry/key_tables.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "console/keyboard.h"
#include "entry/key_image_internal.h"
#include "entry/key_table_walk.h"
#include "entry/keys.h"
#include "entry/state.h"

namespace bfentry::entry {

namespace {

using namespace keyimage;

// The line-editor table.  Where readline and the engine's table disagree
// (Ctrl-A, Ctrl-E, Ctrl-F, Ctrl-K), readline wins; keys readline gives to
// history or a kill ring (Ctrl-R, Ctrl-Y) are left free.  Ctrl-J stays
// done, as Ctrl-Enter, which terminals send as it, is.  F10 is the
// program's to bind.
constexpr Binding kLineEditorBindings[] = {
    // moving in the field
    {Ext(kLeft), cmdLeft},
    {Ctrl('B'), cmdLeft},
    {Ext(kRight), cmdRight},
    {Ctrl('F'), cmdRight},
    {Ext(kHome), cmdHome},
    {Ctrl('A'), cmdHome},
    {Ext(kEnd), cmdEnd},
    {Ctrl('E'), cmdEnd},
    {Ext(kCtrlLeft), cmdWordLeft},
    {Ext(kAltB), cmdWordLeft},
    {Ext(kCtrlRight), cmdWordRight},
    {Ext(kAltF), cmdWordRight},
    // editing and deleting
    {kBackspace, cmdDelLeft},
    {kCtrlBackspace, cmdDelLeft},
    {Ext(kDel), cmdDelChar},
    {Ctrl('D'), cmdDelChar},
    {Ctrl('U'), cmdDelBol},
    {Ctrl('K'), cmdDelEol},
    {Ctrl('W'), cmdDelWordLeft},
    {Ext(kAltBackspace), cmdDelWordLeft},
    {Ext(kAltD), cmdDelWord},
    {Ext(kAltR), cmdRestore},  // readline's revert-line
    {Ctrl('V'), cmdCtrlChar},  // readline's quoted-insert
    {Ext(kIns), cmdIns},
    {Ext(kF1), cmdHelp},
    // moving between fields
    {kTab, cmdTab},
    {Ext(kShiftTab), cmdBackTab},
    {kEnter, cmdEnterDone},
    {Ext(kUp), cmdUp},
    {Ctrl('P'), cmdUp},
    {Ext(kDown), cmdDown},
    {Ctrl('N'), cmdDown},
    {Ext(kCtrlHome), cmdFirstField},
    {Ext(kCtrlPgUp), cmdFirstField},
    {Ext(kCtrlEnd), cmdLastField},
    {Ext(kCtrlPgDn), cmdLastField},
    {Ext(kPgUp), cmdPrevRecord},
    {Ext(kPgDn), cmdNextRecord},
    // ending
    {kCtrlEnter, cmdDone},
    {kEsc, cmdQuit},
    {Ext(kCtrlBreak), cmdQuit},
};

static_assert(std::size(kLineEditorBindings) == 41);
static_assert(ImageSize(kLineEditorBindings) == 148, "41 entries in 147 bytes and the terminator");
static_assert(PrefixFree(kLineEditorBindings));

constexpr std::array<uint8_t, 148> kLineEditorImage = BuildImage<148>(kLineEditorBindings);

// A command, or a command and its opposite sharing a line when both are
// bound and the program words neither: then `pair` is the line's words.
struct ListedCommand {
  uint8_t command;
  std::string_view action;
  uint8_t opposite = cmdNone;
  std::string_view opposite_action = {};
  std::string_view pair = {};
};

constexpr ListedCommand kListOrder[] = {
    {cmdLeft, "character left", cmdRight, "character right", "character left / right"},
    {cmdWordLeft, "word left", cmdWordRight, "word right", "word left / right"},
    {cmdHome, "start of the field", cmdEnd, "end of the field", "start / end of the field"},
    {cmdIns, "insert or overtype"},
    {cmdCtrlChar, "type the next key as it is"},
    {cmdRestore, "undo changes to the field"},
    {cmdDelLeft, "delete the character left"},
    {cmdDelChar, "delete the character at the cursor"},
    {cmdDelWordLeft, "delete the word left of the cursor"},
    {cmdDelWord, "delete the word right of the cursor"},
    {cmdDelBol, "delete to the start of the field"},
    {cmdDelEol, "delete to the end of the field"},
    {cmdDelLine, "clear the field"},
    {cmdTab, "next field", cmdBackTab, "previous field", "next / previous field"},
    {cmdEnter, "next field"},
    {cmdEnterDone, "next field; on the last, done"},
    {cmdPrevField, "previous field"},
    {cmdUp, "field above", cmdDown, "field below", "field above / below"},
    {cmdFirstField, "first field", cmdLastField, "last field", "first / last field"},
    {cmdPrevPage, "top row of fields", cmdNextPage, "bottom row of fields",
     "top / bottom row of fields"},
    {cmdNextRecord, "next record", cmdPrevRecord, "previous record", "next / previous record"},
    {cmdHelp, "help"},
    {cmdUser0, ""}, {cmdUser1, ""}, {cmdUser2, ""}, {cmdUser3, ""},
    {cmdUser4, ""}, {cmdUser5, ""}, {cmdUser6, ""}, {cmdUser7, ""},
    {cmdUser8, ""}, {cmdUser9, ""}, {cmdUser10, ""},
    {cmdDone, "done"},
    {cmdQuit, "cancel"},
};

// A key by its key bytes; `later` for the second key of a sequence, which
// the table holds folded to its control code and the user types as a letter.
std::string KeyName(const uint8_t* bytes, int length, bool later) {
  if (length == 2 && bytes[0] == 0) {
    const uint8_t scan = bytes[1];
    // Terminals send Ctrl-C for the PC's Ctrl-Break.
    if (scan == 0) return "Ctrl-C";
    std::string name = con::DescribeKeyWord(static_cast<con::KeyWord>(scan << 8));
    return name.rfind("scan ", 0) == 0 ? std::string() : name;
  }
  if (length != 1) return {};
  const uint8_t ch = bytes[0];
  if (later && ch >= 1 && ch <= 26) return std::string(1, static_cast<char>('A' + ch - 1));
  switch (ch) {
    case 0x08: return "Backspace";
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x7F: return "Ctrl-Backspace";
    default: break;
  }
  if (ch < 0x20) return std::string("Ctrl-") + static_cast<char>(ch + 0x40);
  return std::string(1, static_cast<char>(ch));
}

// The names of every key sequence bound to `command`, in table order.
std::string KeysOf(const uint8_t* table, uint8_t command) {
  std::string keys;
  ForEachTableEntry(table, [&](int, const uint8_t* entry, int count) {
    if (entry[count] != command || IsRemovedBinding(entry)) return;
    const std::string name = KeySequenceName(entry + 1, count - 1);
    if (name.empty()) return;
    if (!keys.empty()) keys += ", ";
    keys += name;
  });
  return keys;
}

}  // namespace

const std::array<uint8_t, 148>& LineEditorKeyTableImage() { return kLineEditorImage; }

void UseKeyTable(KeyTable table) {
  auto& area = engine.KeyCommandTable;
  std::fill(area.begin(), area.end(), uint8_t{0});
  if (table == KeyTable::kLineEditor)
    std::copy(kLineEditorImage.begin(), kLineEditorImage.end(), area.begin());
  else
    std::copy(DefaultKeyTableImage().begin(), DefaultKeyTableImage().end(), area.begin());
}

std::string KeySequenceName(const uint8_t* key_bytes, int length) {
  // The first key is one byte, or two for an extended key.
  const int first = length >= 2 && key_bytes[0] == 0 ? 2 : 1;
  std::string name = KeyName(key_bytes, std::min(first, length), false);
  if (name.empty() || length <= first) return name;
  const std::string second = KeyName(key_bytes + first, length - first, true);
  return second.empty() ? std::string() : name + " " + second;
}

namespace {

// `own(command)`: the program's words for a command, as a KeyActionHook
// gives them.
template <typename Own>
std::vector<KeyListLine> Describe(const uint8_t* table, Own own) {
  auto words = [&](uint8_t command, std::string_view engine_words) {
    const char* o = own(command);
    return o ? std::string(o) : std::string(engine_words);
  };
  std::vector<KeyListLine> lines;
  auto add = [&lines](std::string keys, std::string action) {
    if (!keys.empty() && !action.empty()) lines.push_back({std::move(keys), std::move(action)});
  };
  for (const ListedCommand& c : kListOrder) {
    std::string keys = KeysOf(table, c.command);
    if (c.opposite == cmdNone) {
      add(std::move(keys), words(c.command, c.action));
      continue;
    }
    std::string other = KeysOf(table, c.opposite);
    if (!keys.empty() && !other.empty() && !own(c.command) && !own(c.opposite)) {
      add(keys + " / " + other, std::string(c.pair));
    } else {
      add(std::move(keys), words(c.command, c.action));
      add(std::move(other), words(c.opposite, c.opposite_action));
    }
  }
  return lines;
}

}  // namespace

std::vector<KeyListLine> DescribeKeyTable(const uint8_t* table, KeyActionHook hook) {
  return Describe(table, [hook](uint8_t command) { return hook ? hook(command) : nullptr; });
}

std::vector<KeyListLine> DescribeKeyTable(const uint8_t* table, KeyActionContextHook hook,
                                          const void* context) {
  return Describe(table, [hook, context](uint8_t command) {
    return hook ? hook(command, context) : nullptr;
  });
}

}  // namespace bfentry::entry
