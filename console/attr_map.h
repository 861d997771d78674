// SPDX-License-Identifier: MIT
// PC text attributes on a terminal.  A PC attribute holds the background in
// bits 4-6, the foreground in bits 0-3 (bit 3 bright) and blink in bit 7;
// the PC numbers its colours blue=1, green=2, red=4, where ANSI numbers
// red=1, green=2, blue=4.
#pragma once

#include <cstdint>
#include <string>

namespace bfentry::con {

struct TermColour {
  // Attribute 0x07, the start-up attribute, stands for the terminal's own
  // default colours (so restoring it looks like the user's terminal).
  bool terminal_default = false;
  int fg = 7;  // ANSI 0-7, or 8-15 for bright where the terminal has 16 colours
  int bg = 0;  // ANSI 0-7
  bool bold = false;     // bright foreground on an 8-colour terminal
  bool blink = false;    // attribute bit 7
  bool reverse = false;  // a coloured background on a terminal without colour
  // Foreground 1 on black on a terminal without colour, as the PC's
  // monochrome adapter shows it.
  bool underline = false;
};

// Code page 437 shows 0x00, 0x20 and 0xFF as empty cells; a growing page
// (`ff_blank` false) only 0x00 and 0x20, as its 0xFF may be a letter.
inline bool BlankGlyph(uint8_t ch, bool ff_blank = true) {
  return ch == 0x00 || ch == 0x20 || (ch == 0xFF && ff_blank);
}

// Whether a blank in `attr_a` looks like one in `attr_b`, as LooksAlike
// judges two blanks.
bool BlanksLookAlike(uint8_t attr_a, uint8_t attr_b, int colours, bool blink_shows);

// Whether two cells look the same on a terminal with `colours` colours:
// equal, or both blank on the same background (a blank shows neither its
// foreground nor bold, so repainting it would send bytes for nothing).
// Reverse video shows the foreground, so it always counts.  Blink counts
// where `blink_shows` (a terminal that may draw blink as a bright
// background), else a blank does not show it either.  Inline: the encoder
// asks it of every cell that differs, and most of those are no blanks.
inline bool LooksAlike(uint8_t ch_a, uint8_t attr_a, uint8_t ch_b, uint8_t attr_b, int colours,
                       bool blink_shows, bool ff_blank = true) {
  if (ch_a == ch_b && attr_a == attr_b) return true;
  if (!BlankGlyph(ch_a, ff_blank) || !BlankGlyph(ch_b, ff_blank)) return false;
  return BlanksLookAlike(attr_a, attr_b, colours, blink_shows);
}

// The ANSI colour of PC colour 0-7.
int PcToAnsiColour(int pc);

// How `attr` shows on a terminal with `colours` colours (0: none, 8, 16 or
// more).
TermColour MapPcAttr(uint8_t attr, int colours);

// The SGR sequence that sets `attr` from scratch (it starts with a reset),
// for text written outside the screen manager.
std::string SgrFor(uint8_t attr, int colours);

}  // namespace bfentry::con
