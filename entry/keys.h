// SPDX-License-Identifier: MIT
// Command keys: the command codes, the engine's key table, the command
// reader and rebinding.
//
// The key table is a byte area of 240 bytes (engine.KeyCommandTable) holding
// entries [count N][N-1 key bytes][command] one after another; a count of 0
// ends it.  A key is one byte (its character) or two (0, scan code) for an
// extended key.  No entry's keys are a prefix of another's.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "state.h"

namespace bfentry::entry {

enum CommandCode : uint8_t {
  cmdNone = 0,
  cmdChar = 1,
  cmdCtrlChar = 2,
  cmdRestore = 3,
  cmdHome = 4,
  cmdEnd = 5,
  cmdLeft = 6,
  cmdRight = 7,
  cmdWordLeft = 8,
  cmdWordRight = 9,
  cmdDelLeft = 10,
  cmdDelChar = 11,
  cmdDelLine = 12,
  cmdDelEol = 13,
  cmdDelBol = 14,
  cmdDelWord = 15,
  cmdIns = 16,
  cmdHelp = 17,
  cmdTab = 18,
  cmdBackTab = 19,
  cmdIncChoice = 20,
  cmdDecChoice = 21,
  cmdEnter = 22,
  cmdPrevField = 23,
  cmdDown = 24,
  cmdUp = 25,
  cmdNextRecord = 26,
  cmdPrevRecord = 27,
  cmdFirstField = 28,
  cmdLastField = 29,
  cmdPrevPage = 30,
  cmdNextPage = 31,
  cmdUser0 = 32,
  cmdUser1 = 33,
  cmdUser2 = 34,
  cmdUser3 = 35,
  cmdUser4 = 36,
  cmdUser5 = 37,
  cmdUser6 = 38,
  cmdUser7 = 39,
  cmdUser8 = 40,
  cmdUser9 = 41,
  cmdUser10 = 42,
  cmdDone = 43,
  cmdQuit = 44,
  cmdToggle = 45,
  cmdMouseSel = 46,
  // Beyond the engine's first set, for the line-editor key table: Ctrl-W
  // and Enter as readline, dialog and gum users know them.
  cmdDelWordLeft = 47,  // delete from the start of the word before the cursor to it
  cmdEnterDone = 48,    // as cmdEnter; where no field follows, as cmdDone
};

// The name of a code ("cmdQuit"); "cmd?" for codes above 48.
std::string_view CommandName(uint8_t code);

// A set of command codes 0..63 (bit k = code k).
using CommandSet = uint64_t;
constexpr CommandSet CommandRange(int lo, int hi) {
  CommandSet s = 0;
  for (int k = lo; k <= hi; ++k) s |= CommandSet{1} << k;
  return s;
}
constexpr bool InSet(CommandSet s, uint8_t code) {
  return code < 64 && ((s >> code) & 1) != 0;
}

enum MatchResult : uint8_t { mrNone = 0, mrPartial = 1, mrExact = 2 };

// The default table image: 51 entries in 184 bytes, then the terminator.
const std::array<uint8_t, 185>& DefaultKeyTableImage();

// Looks `keys[0..length)` up in `table`, an area of kKeyTableCapacity + 1
// bytes.  On mrExact, `command` is the entry's command byte and `position`
// the index of its count byte; otherwise `command` is 0.  Removed bindings
// (command 0, every key byte 0xFF) take no part in matching.
MatchResult MatchKeys(const uint8_t* table, const uint8_t* keys, int length,
                      uint8_t& command, int& position);

// Whether the table entry at `entry` (its count byte) is a removed binding:
// command 0 and every key byte 0xFF.  It keeps its room for the next
// binding of as many key bytes and matches nothing, so a walk over the
// table that lists or counts bindings passes it over.
bool IsRemovedBinding(const uint8_t* entry);

// Reads keys through `get_key` until they form a bound sequence or can no
// longer become one; returns the command and leaves the last key in
// `key_word`.  Second and later characters are folded to control codes
// ("d" and "D" read as Ctrl-D).  At most 6 key bytes are collected.  While
// it waits for a second or later key, engine.SequencePending is set and
// engine.SequenceFirstKey holds the first key of the sequence.
uint8_t ReadCommand(const uint8_t* table, KeyHook get_key, KeyWord& key_word);

// The key bytes ReadCommand collects for `keys[0..count)` typed one after
// the other (second and later characters folded), written to `out`, which
// has room for 2 * count bytes; returns how many.  They are what MatchKeys
// looks up and KeySequenceName names.
int TypedKeyBytes(const KeyWord* keys, int count, uint8_t* out);

// The key word a second key is read as: a character folded as ReadCommand
// folds it, to a word holding only the folded character ('D' and 'd' give
// 0x0004, Ctrl-D), an extended key unchanged.  What a caller's second key
// goes through before AddCommand to bind the keys the user types.
KeyWord TypedSecondKey(KeyWord key);

// Binds one key (key_count 1) or two (key_count 2) to `command` in
// engine.KeyCommandTable; command 0 removes a binding (its key bytes become
// 0xFF and its room is reused by the next binding of as many key bytes).
// Keys are stored exactly as given, unfolded: a second key given as a
// letter or "A".."_" is never typed, so the caller gives it folded
// (TypedSecondKey).  False, with the table unchanged, for a key count
// other than 1 or 2, a sequence that begins or is begun by a bound one, or
// no room left in the 240 bytes.
bool AddCommand(uint8_t command, int key_count, KeyWord key1, KeyWord key2);

}  // namespace bfentry::entry
