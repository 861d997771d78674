// SPDX-License-Identifier: MIT
#include "console/attr_map.h"

#include <gtest/gtest.h>

#include "console/terminfo.h"

namespace {

// What the terminal flush may skip: only cells that look the same.
TEST(LooksAlike, BlanksOnTheSameBackgroundLookAlikeWhateverTheirForeground) {
  struct Case {
    uint8_t ch_a, attr_a, ch_b, attr_b;
    int colours;
    bool blink_shows, alike;
  } cases[] = {
      {' ', 0x8F, ' ', 0x08, 256, false, true},    // edited field's blank vs left field's
      {' ', 0x8F, 0xFF, 0x08, 16, false, true},    // 0xFF shows empty too
      {0x00, 0x1E, ' ', 0x17, 8, false, true},     // same blue background
      {' ', 0x17, ' ', 0x27, 256, false, false},   // other background
      {' ', 0x07, ' ', 0x08, 256, false, false},   // terminal default vs black
      {' ', 0x07, ' ', 0x07, 256, false, true},
      {'Z', 0x8F, 'Z', 0x08, 256, false, false},   // a glyph shows its foreground
      {' ', 0x70, ' ', 0x07, 0, false, false},     // reverse on a monochrome terminal
      {' ', 0x0F, ' ', 0x07, 0, false, true},      // bold blank on a monochrome terminal
      {' ', 0x01, ' ', 0x07, 0, false, false},     // an underlined blank shows its line
      {' ', 0x01, ' ', 0x01, 0, false, true},
      // Where blink may be drawn as a bright background (rxvt-unicode):
      {' ', 0x8F, ' ', 0x08, 88, true, false},     // the edited field's blank shows grey
      {0x00, 0x8F, 0xFF, 0x8F, 88, true, true},    // both blinking, both empty
      {' ', 0x8F, ' ', 0x87, 256, true, true},     // blinking, other foreground
      {' ', 0x9E, ' ', 0x1E, 8, true, false},      // blue, with and without blink
      {' ', 0x80, ' ', 0x07, 0, true, false},      // blink on a monochrome terminal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "ch " << int(c.ch_a) << "/" << int(c.ch_b)
                                    << " attr " << int(c.attr_a) << "/" << int(c.attr_b)
                                    << std::dec << " colours " << c.colours << " blink shows "
                                    << c.blink_shows);
    EXPECT_EQ(bfentry::con::LooksAlike(c.ch_a, c.attr_a, c.ch_b, c.attr_b, c.colours, c.blink_shows),
              c.alike);
  }
}

// Which terminals may draw blink as a background, by their names.
TEST(LooksAlike, BlinkShowsOnTheRxvtFamilyLinuxPuttyAndThroughMultiplexers) {
  for (const char* term : {"rxvt-unicode", "rxvt-unicode-256color", "rxvt", "rxvt-88color",
                           "Eterm", "putty-256color", "linux", "linux-16color", "screen",
                           "screen.xterm-256color", "tmux-256color"})
    EXPECT_TRUE(bfentry::con::BlinkMayShowAsBackground(term)) << term;
  for (const char* term : {"xterm", "xterm-256color", "st-256color", "kitty", "alacritty",
                           "vte-256color", "mlterm", "vt100", "vt220"})
    EXPECT_FALSE(bfentry::con::BlinkMayShowAsBackground(term)) << term;
}

}  // namespace
