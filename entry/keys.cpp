#include "entry/keys.h"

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

// Temporary bodies: replaced by the command-key work.
std::string_view CommandName(uint8_t) { return "cmd?"; }

MatchResult MatchKeys(const uint8_t*, const uint8_t*, int, uint8_t& command, int& position) {
  command = 0;
  position = 0;
  return mrNone;
}

uint8_t ReadCommand(const uint8_t*, KeyHook get_key, KeyWord& key_word) {
  key_word = get_key();
  uint8_t ch = key_word & 0xFF;
  if (ch == 0x1B || key_word == 0) return cmdQuit;
  if (ch >= 0x20 && ch != 0x7F) return cmdChar;
  return cmdNone;
}

bool AddCommand(uint8_t, int, KeyWord, KeyWord) { return false; }

}  // namespace entry
