// SPDX-License-Identifier: MIT
#include "console/attr_map.h"

namespace bfentry::con {

int PcToAnsiColour(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7];
}

TermColour MapPcAttr(uint8_t attr, int colours) {
  TermColour t;
  t.blink = (attr & 0x80) != 0;
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (attr == 0x07) {
    t.terminal_default = true;
    return t;
  }
  if (colours <= 0) {
    // Without colour only the PC monochrome distinctions survive: bright,
    // reverse (any background), underline (foreground 1 on black) and
    // blink.
    t.terminal_default = true;
    t.bold = (fg & 0x08) != 0;
    t.reverse = bg != 0;
    t.underline = bg == 0 && (fg & 0x07) == 1;
    return t;
  }
  t.bg = PcToAnsiColour(bg);
  t.fg = PcToAnsiColour(fg);
  if (fg & 0x08) {
    if (colours >= 16) t.fg += 8; else t.bold = true;
  }
  return t;
}

namespace {

// What a blank in `attr` shows: -2 its foreground too (reverse video, so
// only an identical cell looks the same), -1 the terminal's default
// background, else the ANSI background.  As MapPcAttr has it, without
// building the whole colour.
int BlankShows(uint8_t attr, int colours) {
  if (attr == 0x07) return -1;
  // Reverse video and underline both show on a blank.
  if (colours <= 0) return (attr & 0x70) != 0 || (attr & 0x07) == 1 ? -2 : -1;
  return PcToAnsiColour((attr >> 4) & 0x07);
}

}  // namespace

bool BlanksLookAlike(uint8_t attr_a, uint8_t attr_b, int colours, bool blink_shows) {
  if (blink_shows && ((attr_a ^ attr_b) & 0x80)) return false;
  const int a = BlankShows(attr_a, colours);
  return a != -2 && a == BlankShows(attr_b, colours);
}

std::string SgrFor(uint8_t attr, int colours) {
  TermColour t = MapPcAttr(attr, colours);
  std::string s = "\x1b[0";
  if (!t.terminal_default) {
    s += t.fg >= 8 ? ";9" + std::to_string(t.fg - 8) : ";3" + std::to_string(t.fg);
    s += ";4" + std::to_string(t.bg);
  }
  if (t.bold) s += ";1";
  if (t.blink) s += ";5";
  if (t.reverse) s += ";7";
  if (t.underline) s += ";4";
  s += 'm';
  return s;
}

}  // namespace bfentry::con
