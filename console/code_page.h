// SPDX-License-Identifier: MIT
// Code pages: which character each byte of the grid, the values and the
// pictures stands for, and what the picture classes ask of it (letter,
// digit, upper or lower case, the case partner).  The engine works on bytes
// and asks its page; the terminal turns bytes into UTF-8 through the same
// page, and typed characters into bytes.
//
// Two kinds:
//   - Code page 437, fixed: the PC's character set.  A file written in it is
//     byte for byte what it always was.
//   - A growing page, for programs that speak UTF-8: bytes 0x20-0x7E are
//     ASCII, and every other character takes a free byte (0x80-0xFF) the
//     first time it is met, with its case partner in the byte after it, so
//     upper-casing a byte stays a byte operation.  128 characters beyond
//     ASCII at a time; past that a character is refused, with a message.
// A growing page refuses, with a message naming the character, what cannot
// sit in one cell: a character of two columns (East Asian wide, emoji), one
// of none (a combining mark left over once text is in NFC), a control or
// an invalid code point.  Nothing is dropped without a word.
//
// Digits are the ASCII digits on every page: numbers are read and written
// with them.  Bytes 0x00-0x1F and 0x7F stand for no character on a growing
// page (ToUnicode gives 0): the engine uses 0x01-0x08 in pictures as
// literal stand-ins.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace bfentry::con {

class CodePage {
 public:
  // The PC's page (the terminal's glyphs for every byte, 0x00 a blank) and
  // a new, empty growing page.
  static std::unique_ptr<CodePage> Cp437();
  static std::unique_ptr<CodePage> Growing();

  bool growing() const { return growing_; }

  // The character a byte stands for; 0 for none (yet).
  char32_t ToUnicode(uint8_t byte) const { return chars_[byte]; }
  bool IsLetter(uint8_t byte) const { return letter_[byte]; }
  static bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
  // The byte's upper and lower case on this page; the byte itself where it
  // has none.  On code page 437 an accented small letter without its
  // capital in the page goes to its base letter's ("â" -> "A"), and the way
  // back knows only true pairs.
  uint8_t Upper(uint8_t byte) const { return upper_[byte]; }
  uint8_t Lower(uint8_t byte) const { return lower_[byte]; }
  bool IsUpper(uint8_t byte) const { return lower_[byte] != byte; }
  bool IsLower(uint8_t byte) const { return upper_[byte] != byte; }

  // The byte for a character as typed, or nothing with the reason in
  // `why` (one line, naming the character).  A growing page gives a
  // character it has not met a byte of its own, and its case partner the
  // next; code page 437 has no room to grow.
  std::optional<uint8_t> Take(char32_t ch, std::string* why = nullptr);
  // The byte a character already has, without taking one.
  std::optional<uint8_t> Find(char32_t ch) const;

  // UTF-8 text in NFC (a decomposed "e" + U+0301 is "é"), byte by byte; on
  // the first character that cannot be had, nothing, the reason in `why`,
  // and the page as it was before the call.
  std::optional<std::string> FromUtf8(std::string_view text, std::string* why = nullptr);
  // Bytes as UTF-8.  A byte that stands for no character comes out as
  // itself below 0x80 and as U+FFFD above.
  std::string ToUtf8(std::string_view bytes) const;

  // UTF-8 text (a message) in this page's bytes, for the screen, the page
  // unchanged: each character by the byte it has, one it lacks by its code
  // point ("U+1F600"), an invalid byte as "?".
  std::string ForScreen(std::string_view text) const;

  // What the terminal shows for a byte, as UTF-8 (at most 4 bytes): its
  // character.  A byte that stands for none shows as on the PC below 0x20
  // and at 0x7F (the engine's mask bullet and a control typed into a field
  // must show as something), as a blank at 0x00 and as U+FFFD above 0x7F.
  struct Glyph {
    char bytes[4];
    uint8_t len;
  };
  const Glyph& ScreenGlyph(uint8_t byte) const { return glyphs_[byte]; }
  // Whether a byte shows as an empty cell: 0x00 and the space, and on code
  // page 437 also 0xFF (its no-break space), which a growing page may give
  // to a letter.
  bool ShowsBlank(uint8_t byte) const { return byte == 0x00 || byte == 0x20 || (byte == 0xFF && !growing_); }

  // How many bytes a growing page has left for new characters.
  int FreeBytes() const { return 0x100 - next_free_; }

 private:
  CodePage() = default;
  void Assign(uint8_t byte, char32_t ch);
  void SetGlyph(uint8_t byte, char32_t ch);
  std::optional<std::string> RefusalOf(char32_t ch) const;

  bool growing_ = false;
  std::array<char32_t, 256> chars_{};
  std::array<uint8_t, 256> upper_{}, lower_{};
  std::bitset<256> letter_;
  std::array<Glyph, 256> glyphs_{};
  std::unordered_map<char32_t, uint8_t> bytes_;  // the characters' bytes, beyond ASCII
  int next_free_ = 0x100;                        // a growing page's next free byte
};

// A character for a message: itself where it shows, else "U+XXXX".
std::string DescribeCharacter(char32_t ch);

}  // namespace bfentry::con
