#include "console/attr_map.h"

#include <gtest/gtest.h>

namespace {

// What the terminal flush may skip: only cells that look the same.
TEST(LooksAlike, BlanksOnTheSameBackgroundLookAlikeWhateverTheirForeground) {
  struct Case {
    uint8_t ch_a, attr_a, ch_b, attr_b;
    int colours;
    bool alike;
  } cases[] = {
      {' ', 0x8F, ' ', 0x08, 256, true},    // edited field's blank vs left field's
      {' ', 0x8F, 0xFF, 0x08, 16, true},    // 0xFF shows empty too
      {0x00, 0x1E, ' ', 0x17, 8, true},     // same blue background
      {' ', 0x17, ' ', 0x27, 256, false},   // other background
      {' ', 0x07, ' ', 0x08, 256, false},   // terminal default vs black
      {' ', 0x07, ' ', 0x07, 256, true},
      {'Z', 0x8F, 'Z', 0x08, 256, false},   // a glyph shows its foreground
      {' ', 0x70, ' ', 0x07, 0, false},     // reverse on a monochrome terminal
      {' ', 0x0F, ' ', 0x07, 0, true},      // bold blank on a monochrome terminal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "ch " << int(c.ch_a) << "/" << int(c.ch_b)
                                    << " attr " << int(c.attr_a) << "/" << int(c.attr_b)
                                    << std::dec << " colours " << c.colours);
    EXPECT_EQ(con::LooksAlike(c.ch_a, c.attr_a, c.ch_b, c.attr_b, c.colours), c.alike);
  }
}

}  // namespace
