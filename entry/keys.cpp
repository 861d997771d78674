// SPDX-License-Identifier: MIT
#include "entry/keys.h"

#include "entry/key_image_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace bfentry::entry {

namespace {

using namespace keyimage;

// The default bindings in table order.  The order is part of the image that
// stored tables and tests compare against byte for byte.
constexpr Binding kDefaultBindings[] = {
    {Ext(kCtrlBreak), cmdQuit},
    {Ext(kShiftTab), cmdBackTab},
    {Ext(kF1), cmdHelp},
    {Ext(kHome), cmdHome},
    {Ext(kUp), cmdUp},
    {Ext(kPgUp), cmdPrevRecord},
    {Ext(kLeft), cmdLeft},
    {Ext(kRight), cmdRight},
    {Ext(kEnd), cmdEnd},
    {Ext(kDown), cmdDown},
    {Ext(kPgDn), cmdNextRecord},
    {Ext(kIns), cmdIns},
    {Ext(kDel), cmdDelChar},
    {Ext(kCtrlLeft), cmdWordLeft},
    {Ext(kCtrlRight), cmdWordRight},
    {Ext(kCtrlEnd), cmdDelEol},
    {Ext(kCtrlPgDn), cmdLastField},
    {Ext(kCtrlHome), cmdDelBol},
    {Ext(kCtrlPgUp), cmdFirstField},
    {Ctrl('A'), cmdWordLeft},
    {Ctrl('D'), cmdRight},
    {Ctrl('E'), cmdUp},
    {Ctrl('F'), cmdWordRight},
    {Ctrl('G'), cmdDelChar},
    {kBackspace, cmdDelLeft},  // Ctrl-H
    {kTab, cmdTab},            // Ctrl-I
    {kCtrlEnter, cmdDone},     // Ctrl-J
    {kEnter, cmdEnter},        // Ctrl-M
    {Ctrl('P'), cmdCtrlChar},
    {Ctrl('R'), cmdRestore},
    {Ctrl('S'), cmdLeft},
    {Ctrl('T'), cmdDelWord},
    {Ctrl('X'), cmdDown},
    {Ctrl('Y'), cmdDelLine},
    {kEsc, cmdQuit},
    {kCtrlBackspace, cmdDelLeft},
    {Seq(Ctrl('K'), 'D'), cmdDone},
    {Seq(Ctrl('K'), 'Q'), cmdDone},
    {Seq(Ctrl('Q'), 'C'), cmdLastField},
    {Seq(Ctrl('Q'), 'D'), cmdEnd},
    {Seq(Ctrl('Q'), 'L'), cmdRestore},
    {Seq(Ctrl('Q'), 'R'), cmdFirstField},
    {Seq(Ctrl('Q'), 'S'), cmdHome},
    {Seq(Ctrl('Q'), 'Y'), cmdDelEol},
    {Ext(kPseudoEnter), cmdEnter},
    {Ext(kPseudoHelp), cmdHelp},
    {Ext(kPseudoQuit), cmdQuit},
    {Ext(kPseudoMouse), cmdMouseSel},
    {Char('-'), cmdDecChoice},
    {Char('+'), cmdIncChoice},
    {Char(' '), cmdIncChoice},
};

static_assert(std::size(kDefaultBindings) == 51);
static_assert(ImageSize(kDefaultBindings) == 185, "51 entries in 184 bytes and the terminator");
static_assert(PrefixFree(kDefaultBindings));

constexpr std::array<uint8_t, 185> kDefaultImage = BuildImage<185>(kDefaultBindings);

}  // namespace

const std::array<uint8_t, 185>& DefaultKeyTableImage() { return kDefaultImage; }

namespace {

constexpr std::array<std::string_view, 49> kCommandNames = {
    "cmdNone",       "cmdChar",       "cmdCtrlChar",   "cmdRestore",    "cmdHome",
    "cmdEnd",        "cmdLeft",       "cmdRight",      "cmdWordLeft",   "cmdWordRight",
    "cmdDelLeft",    "cmdDelChar",    "cmdDelLine",    "cmdDelEol",     "cmdDelBol",
    "cmdDelWord",    "cmdIns",        "cmdHelp",       "cmdTab",        "cmdBackTab",
    "cmdIncChoice",  "cmdDecChoice",  "cmdEnter",      "cmdPrevField",  "cmdDown",
    "cmdUp",         "cmdNextRecord", "cmdPrevRecord", "cmdFirstField", "cmdLastField",
    "cmdPrevPage",   "cmdNextPage",   "cmdUser0",      "cmdUser1",      "cmdUser2",
    "cmdUser3",      "cmdUser4",      "cmdUser5",      "cmdUser6",      "cmdUser7",
    "cmdUser8",      "cmdUser9",      "cmdUser10",     "cmdDone",       "cmdQuit",
    "cmdToggle",     "cmdMouseSel",   "cmdDelWordLeft", "cmdEnterDone",
};

// Key byte that marks a removed binding.
constexpr uint8_t kRemovedKey = 0xFF;

// Size of the reader's key buffer: room for the longest legal entry (4 key
// bytes) with slack; the reader never collects more, whatever the table holds.
constexpr int kKeyBufferSize = 6;

}  // namespace

// A removed binding (command byte 0, every key byte 0xFF) only keeps its room
// for reuse; it takes no part in matching.  So after a removal the character
// 0xFF typed alone still gives cmdChar, 0xFF can be bound like any other
// character, and removed entries cannot break the prefix-free rule among the
// entries that do match.  The price: binding a new sequence made only of
// 0xFF characters to cmdNone is the same as removing it (typing it gives
// cmdChar, not cmdNone).
bool IsRemovedBinding(const uint8_t* entry) {
  const int count = entry[0];
  if (entry[count] != 0) return false;
  for (int i = 1; i < count; ++i)
    if (entry[i] != kRemovedKey) return false;
  return true;
}

namespace {

// Appends the key bytes of `key` to `out` (one byte for a character, 0 and
// the scan code for an extended key); returns the new length.
int AppendKeyBytes(KeyWord key, uint8_t* out, int length) {
  const auto ch = static_cast<uint8_t>(key & 0xFF);
  if (ch != 0) {
    out[length++] = ch;
  } else {
    out[length++] = 0;
    out[length++] = static_cast<uint8_t>(key >> 8);
  }
  return length;
}

// A second or later typed character: letters and "A".."_" become their
// control codes 1..31, so Ctrl-K D, Ctrl-K d and Ctrl-K Ctrl-D read alike;
// "@" and "`" stay as they are.
uint8_t Fold(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (ch >= 0x41 && ch <= 0x5F) ch = static_cast<uint8_t>(ch - 0x40);
  return ch;
}

// The bytes of one more key read for a sequence of `length` bytes so far.
int AppendReadKey(KeyWord key, uint8_t* out, int length) {
  const auto ch = static_cast<uint8_t>(key & 0xFF);
  if (ch != 0 && length > 0) {
    out[length++] = Fold(ch);
    return length;
  }
  return AppendKeyBytes(key, out, length);
}

}  // namespace

int TypedKeyBytes(const KeyWord* keys, int count, uint8_t* out) {
  int length = 0;
  for (int i = 0; i < count; ++i) length = AppendReadKey(keys[i], out, length);
  return length;
}

KeyWord TypedSecondKey(KeyWord key) {
  const auto ch = static_cast<uint8_t>(key & 0xFF);
  return ch != 0 ? KeyWord{Fold(ch)} : key;
}

std::string_view CommandName(uint8_t code) {
  return code < kCommandNames.size() ? kCommandNames[code] : std::string_view("cmd?");
}

namespace {

constexpr int16_t kNoEntry = -1;

// Where the walk over a table may start for a given first key, so that a
// key no binding begins is answered without walking the table: for each
// first key byte (and, for an extended key, each scan code after the 0) the
// position of the first entry that could decide the match, kNoEntry where
// none could and the walk would end in mrNone.  Built from a copy of the
// table it describes, and rebuilt whenever the table no longer equals that
// copy, so it follows every change however it is made (AddCommand, a reset,
// a table written directly, another table handed in).
class KeyIndex {
 public:
  // Whether the index describes `table` as it is now.
  bool Describes(const uint8_t* table) const {
    return table_ == table && std::memcmp(copy_.data(), table, copy_.size()) == 0;
  }

  void Build(const uint8_t* table) {
    table_ = table;
    std::memcpy(copy_.data(), table, copy_.size());
    first_.fill(kNoEntry);
    extended_.fill(kNoEntry);
    bool every_key = false, every_extended = false;
    // The walk MatchKeys makes, recording where each first key would stop.
    int p = 0;
    while (p < kKeyTableCapacity && !every_key) {
      const int count = table[p];
      if (count == 0 || p + count >= kKeyTableCapacity) break;
      const uint8_t* entry = table + p;
      if (IsRemovedBinding(entry)) {
        p += count + 1;
        continue;
      }
      if (count == 1) {
        // No key bytes: it decides for every key.
        Claim(first_, p);
        Claim(extended_, p);
        every_key = true;
        break;
      }
      if (first_[entry[1]] == kNoEntry) first_[entry[1]] = static_cast<int16_t>(p);
      if (entry[1] == 0 && !every_extended) {
        if (count == 2) {
          // A lone 0 decides for every extended key not claimed before it.
          Claim(extended_, p);
          every_extended = true;
        } else if (extended_[entry[2]] == kNoEntry) {
          extended_[entry[2]] = static_cast<int16_t>(p);
        }
      }
      p += count + 1;
    }
  }

  // The position to start the walk for `keys` (length >= 1), kNoEntry when
  // nothing matches.
  int Start(const uint8_t* keys, int length) const {
    return keys[0] == 0 && length >= 2 ? extended_[keys[1]] : first_[keys[0]];
  }

 private:
  static void Claim(std::array<int16_t, 256>& slots, int p) {
    for (int16_t& s : slots)
      if (s == kNoEntry) s = static_cast<int16_t>(p);
  }

  const uint8_t* table_ = nullptr;
  std::array<uint8_t, kKeyTableCapacity + 1> copy_{};
  std::array<int16_t, 256> first_{}, extended_{};
};

// One index for each of the last two tables looked up in: the engine's own
// and, where a program keeps a second one in force at times, that one,
// without rebuilding at every change between them.
KeyIndex g_indexes[2];
int g_last_index = 0;

const KeyIndex& IndexFor(const uint8_t* table) {
  if (g_indexes[g_last_index].Describes(table)) return g_indexes[g_last_index];
  const int other = 1 - g_last_index;
  if (!g_indexes[other].Describes(table)) g_indexes[other].Build(table);
  g_last_index = other;
  return g_indexes[other];
}

}  // namespace

// `table` is an area of kKeyTableCapacity + 1 bytes.  The walk never looks
// past it: an entry whose command byte would lie beyond the area's last byte
// (index 239) ends the table, so AddCommand never writes the closing zero.
// It starts where the index says the first key could match: no entry before
// that one can decide, so the result is the one a walk from byte 0 gives.
MatchResult MatchKeys(const uint8_t* table, const uint8_t* keys, int length,
                      uint8_t& command, int& position) {
  command = 0;
  position = 0;
  if (length < 0) length = 0;
  int p = 0;
  if (length > 0) {
    p = IndexFor(table).Start(keys, length);
    if (p == kNoEntry) return mrNone;
  }
  while (p < kKeyTableCapacity) {
    const int count = table[p];
    if (count == 0 || p + count >= kKeyTableCapacity) return mrNone;
    const uint8_t* entry = table + p;
    if (!IsRemovedBinding(entry)) {
      const int compare = std::min(length, count - 1);
      int i = 0;
      while (i < compare && keys[i] == entry[1 + i]) ++i;
      if (i == compare) {
        if (count - 1 != length) return mrPartial;
        command = entry[count];
        position = p;
        return mrExact;
      }
    }
    p += count + 1;
  }
  return mrNone;
}

uint8_t ReadCommand(const uint8_t* table, KeyHook get_key, KeyWord& key_word) {
  uint8_t keys[kKeyBufferSize];
  int length = 0;
  for (;;) {
    // A prefix-free table stops being partial after 4 key bytes; only a
    // table written by other means can keep a sequence partial until the
    // buffer is full.  Such a sequence fails, and the keys read for it are
    // consumed like those of any other failed sequence.
    if (length == kKeyBufferSize) return cmdNone;
    engine.SequencePending = length > 0;
    key_word = get_key ? get_key() : ReadKeyFromHook();
    engine.SequencePending = false;
    if (length == 0) engine.SequenceFirstKey = key_word;
    const auto ch = static_cast<uint8_t>(key_word & 0xFF);
    if (length + (ch != 0 ? 1 : 2) > kKeyBufferSize) return cmdNone;
    length = AppendReadKey(key_word, keys, length);
    uint8_t command = 0;
    int position = 0;
    switch (MatchKeys(table, keys, length, command, position)) {
      case mrExact:
        return command;
      case mrNone:
        return length == 1 && keys[0] >= 0x20 && keys[0] != 0x7F ? cmdChar : cmdNone;
      case mrPartial:
        break;
    }
  }
}

bool AddCommand(uint8_t command, int key_count, KeyWord key1, KeyWord key2) {
  if (key_count != 1 && key_count != 2) return false;
  uint8_t keys[4];
  int n = AppendKeyBytes(key1, keys, 0);
  if (key_count == 2) n = AppendKeyBytes(key2, keys, n);

  uint8_t* table = engine.KeyCommandTable.data();
  uint8_t found = 0;
  int position = 0;
  switch (MatchKeys(table, keys, n, found, position)) {
    case mrExact: {
      const int count = table[position];
      if (command == 0)
        for (int i = 1; i < count; ++i) table[position + i] = kRemovedKey;
      table[position + count] = command;
      return true;
    }
    case mrPartial:
      return false;
    case mrNone:
      break;
  }

  // First free slot of the right size, else the terminator.  The walk stays
  // inside the area; a table that runs off its end has no room.
  int p = 0;
  for (;;) {
    if (p >= kKeyTableCapacity) return false;
    const int count = table[p];
    if (count == 0) break;
    if (p + count >= kKeyTableCapacity) return false;
    if (count == n + 1 && table[p + count] == 0) break;
    p += count + 1;
  }
  if (kKeyTableCapacity - p < n + 2) return false;
  table[p] = static_cast<uint8_t>(n + 1);
  for (int i = 0; i < n; ++i) table[p + 1 + i] = keys[i];
  table[p + 1 + n] = command;
  return true;
}

}  // namespace bfentry::entry
