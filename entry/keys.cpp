#include "entry/keys.h"

#include <algorithm>

namespace entry {

const std::array<uint8_t, 185>& DefaultKeyTableImage() {
  static const std::array<uint8_t, 185> kImage = {
      3, 0x00, 0x00, 44,  3, 0x00, 0x0F, 19,  3, 0x00, 0x3B, 17,  3, 0x00, 0x47, 4,
      3, 0x00, 0x48, 25,  3, 0x00, 0x49, 27,  3, 0x00, 0x4B, 6,   3, 0x00, 0x4D, 7,
      3, 0x00, 0x4F, 5,   3, 0x00, 0x50, 24,  3, 0x00, 0x51, 26,  3, 0x00, 0x52, 16,
      3, 0x00, 0x53, 11,  3, 0x00, 0x73, 8,   3, 0x00, 0x74, 9,   3, 0x00, 0x75, 13,
      3, 0x00, 0x76, 29,  3, 0x00, 0x77, 14,  3, 0x00, 0x84, 28,
      2, 0x01, 8,   2, 0x04, 7,   2, 0x05, 25,  2, 0x06, 9,   2, 0x07, 11,  2, 0x08, 10,
      2, 0x09, 18,  2, 0x0A, 43,  2, 0x0D, 22,  2, 0x10, 2,   2, 0x12, 3,   2, 0x13, 6,
      2, 0x14, 15,  2, 0x18, 24,  2, 0x19, 12,  2, 0x1B, 44,  2, 0x7F, 10,
      3, 0x0B, 0x04, 43,  3, 0x0B, 0x11, 43,  3, 0x11, 0x03, 29,  3, 0x11, 0x04, 5,
      3, 0x11, 0x0C, 3,   3, 0x11, 0x12, 28,  3, 0x11, 0x13, 4,   3, 0x11, 0x19, 13,
      3, 0x00, 0xEC, 22,  3, 0x00, 0xED, 17,  3, 0x00, 0xEE, 44,  3, 0x00, 0xEF, 46,
      2, 0x2D, 21,  2, 0x2B, 20,  2, 0x20, 20,
      0};
  return kImage;
}

namespace {

constexpr std::array<std::string_view, 47> kCommandNames = {
    "cmdNone",       "cmdChar",       "cmdCtrlChar",   "cmdRestore",    "cmdHome",
    "cmdEnd",        "cmdLeft",       "cmdRight",      "cmdWordLeft",   "cmdWordRight",
    "cmdDelLeft",    "cmdDelChar",    "cmdDelLine",    "cmdDelEol",     "cmdDelBol",
    "cmdDelWord",    "cmdIns",        "cmdHelp",       "cmdTab",        "cmdBackTab",
    "cmdIncChoice",  "cmdDecChoice",  "cmdEnter",      "cmdPrevField",  "cmdDown",
    "cmdUp",         "cmdNextRecord", "cmdPrevRecord", "cmdFirstField", "cmdLastField",
    "cmdPrevPage",   "cmdNextPage",   "cmdUser0",      "cmdUser1",      "cmdUser2",
    "cmdUser3",      "cmdUser4",      "cmdUser5",      "cmdUser6",      "cmdUser7",
    "cmdUser8",      "cmdUser9",      "cmdUser10",     "cmdDone",       "cmdQuit",
    "cmdToggle",     "cmdMouseSel",
};

// Key byte that marks a removed binding.
constexpr uint8_t kRemovedKey = 0xFF;

// Size of the reader's key buffer: room for the longest legal entry (4 key
// bytes) with slack; the reader never collects more, whatever the table holds.
constexpr int kKeyBufferSize = 6;

// A removed binding (command byte 0, every key byte 0xFF) only keeps its room
// for reuse; it takes no part in matching.  So after a removal the character
// 0xFF typed alone still gives cmdChar, 0xFF can be bound like any other
// character, and removed entries cannot break the prefix-free rule among the
// entries that do match.  The price: binding a new sequence made only of
// 0xFF characters to cmdNone is the same as removing it (typing it gives
// cmdChar, not cmdNone).
bool IsRemoved(const uint8_t* entry) {
  const int count = entry[0];
  if (entry[count] != 0) return false;
  for (int i = 1; i < count; ++i)
    if (entry[i] != kRemovedKey) return false;
  return true;
}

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

}  // namespace

std::string_view CommandName(uint8_t code) {
  return code < kCommandNames.size() ? kCommandNames[code] : std::string_view("cmd?");
}

// `table` is an area of kKeyTableCapacity + 1 bytes.  The walk never looks
// past it: an entry whose command byte would lie beyond the area's last byte
// (index 239) ends the table, so AddCommand never writes the closing zero.
MatchResult MatchKeys(const uint8_t* table, const uint8_t* keys, int length,
                      uint8_t& command, int& position) {
  command = 0;
  position = 0;
  if (length < 0) length = 0;
  int p = 0;
  while (p < kKeyTableCapacity) {
    const int count = table[p];
    if (count == 0 || p + count >= kKeyTableCapacity) return mrNone;
    const uint8_t* entry = table + p;
    if (!IsRemoved(entry)) {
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
    key_word = get_key ? get_key() : ReadKeyFromHook();
    const auto ch = static_cast<uint8_t>(key_word & 0xFF);
    if (length + (ch != 0 ? 1 : 2) > kKeyBufferSize) return cmdNone;
    if (ch != 0 && length > 0) {
      keys[length++] = Fold(ch);
    } else {
      length = AppendKeyBytes(key_word, keys, length);
    }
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

}  // namespace entry
