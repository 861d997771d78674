// SPDX-License-Identifier: MIT
#include "app/template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using app::ApplicationTemplate;

struct LineLayout {
  int line;
  size_t offset;
  size_t length;  // without the line end
  const char* label;
  int label_col;
  int slot_col;
  uint8_t marker;
  int art_from, art_to;  // 0: no art
};

// The layout every template line must have: offsets from the template's
// first byte, columns from 1.
const LineLayout kLayout[] = {
    {1, 0, 0, "", 0, 0, 0, 0, 0},
    {2, 2, 0, "", 0, 0, 0, 0, 0},
    {3, 4, 49, "", 0, 0, 0, 48, 49},
    {4, 55, 75, "", 0, 0, 0, 48, 75},
    {5, 132, 69, "Alias", 8, 14, 0x89, 49, 69},
    {6, 203, 74, "Abbreviation", 1, 14, 0x8A, 49, 74},
    {7, 279, 74, "RealName", 5, 14, 0x8B, 48, 74},
    {8, 355, 74, "Age", 10, 14, 0x8C, 48, 74},
    {9, 431, 77, "State", 8, 14, 0x8D, 52, 77},
    {10, 510, 77, "City", 9, 14, 0x8E, 52, 77},
    {11, 589, 74, "Address", 6, 14, 0x8F, 55, 74},
    {12, 665, 42, "E-mail", 7, 14, 0x90, 0, 0},
    {13, 709, 75, "Join as", 6, 14, 0x91, 54, 75},
    {14, 786, 76, "Previouse Groups", 1, 18, 0x92, 53, 76},
    {15, 864, 75, "Years Expirience", 1, 18, 0x93, 54, 75},
    {16, 941, 77, "How many pix per month u can produce us", 1, 41, 0x94, 56, 77},
    {17, 1020, 69, "Who is your favourite artist", 1, 30, 0x95, 60, 69},
    {18, 1091, 42, "What style do u use", 1, 21, 0x96, 0, 0},
    {19, 1135, 0, "", 0, 0, 0, 0, 0},
    {20, 1137, 37, "", 0, 0, 0, 0, 0},
    {21, 1176, 37, "", 0, 0, 0, 0, 0},
};

int WidthOf(uint8_t marker) {
  for (const auto& s : app::SlotMarkers)
    if (s.marker == marker) return s.width;
  // A marker missing from SlotMarkers gets width 0, so its bytes are then found where the layout
  // test expects blanks or the line's end.
  return 0;
}

// Takes uint8_t because a plain char may be signed, and bytes from 0x80 up would then compare as
// negative.
bool IsMarker(uint8_t c) { return c >= 0x89 && c <= 0x96; }

// The template's lines, split at CR LF; the last one keeps its bare CR.
std::vector<std::string> Lines() {
  std::string t(ApplicationTemplate());
  std::vector<std::string> lines;
  size_t start = 0, crlf;
  while ((crlf = t.find("\r\n", start)) != std::string::npos) {
    lines.push_back(t.substr(start, crlf - start));
    start = crlf + 2;
  }
  // The rest after the last CR LF is kept even when empty, so the count is one more than the
  // number of CR LF pairs.
  lines.push_back(t.substr(start));
  return lines;
}

TEST(ApplicationTemplate, LinesHaveTheirOffsetsLengthsLabelsSlotsAndArt) {
  const std::string_view t = ApplicationTemplate();
  const auto lines = Lines();
  // Stops the test here on a wrong count, since the loop indexes lines up to 21.
  ASSERT_EQ(lines.size(), 22u);
  for (const LineLayout& l : kLayout) {
    SCOPED_TRACE("template line " + std::to_string(l.line));
    const std::string& text = lines[static_cast<size_t>(l.line - 1)];
    EXPECT_EQ(text.size(), l.length);
    // Keeps the substr calls below within the template; string_view::substr throws when its start
    // lies past the end.
    ASSERT_GE(t.size(), l.offset + l.length + 2);
    EXPECT_EQ(t.substr(l.offset, l.length), text);
    EXPECT_EQ(t.substr(l.offset + l.length, 2), "\r\n");

    // Column c of the line is text[c - 1].
    int col = 1;
    if (l.label_col > 0) {
      EXPECT_EQ(text.substr(0, static_cast<size_t>(l.label_col - 1)),
                std::string(static_cast<size_t>(l.label_col - 1), ' '));
      EXPECT_EQ(text.substr(static_cast<size_t>(l.label_col - 1), std::strlen(l.label)), l.label);
      col = l.label_col + static_cast<int>(std::strlen(l.label));
      ASSERT_LT(static_cast<size_t>(col - 1), text.size());
      EXPECT_EQ(text[static_cast<size_t>(col - 1)], ' ') << "one space after the label";
      // For Alias, label column 8 plus 5 letters gives column 13 for the space and 14 for the
      // slot.
      EXPECT_EQ(col + 1, l.slot_col);
      const int width = WidthOf(l.marker);
      EXPECT_EQ(text.substr(static_cast<size_t>(l.slot_col - 1), static_cast<size_t>(width)),
                std::string(static_cast<size_t>(width), static_cast<char>(l.marker)));
      col = l.slot_col + width;  // first column after the slot
      if (l.art_from == 0) {
        EXPECT_EQ(text.size(), static_cast<size_t>(col - 1)) << "ends at slot";
      }
    }
    if (l.art_from > 0) {
      EXPECT_EQ(text.size(), static_cast<size_t>(l.art_to));
      for (int c = col; c < l.art_from; ++c)
        EXPECT_EQ(text[static_cast<size_t>(c - 1)], ' ') << "column " << c;
      const std::string art = text.substr(static_cast<size_t>(l.art_from - 1));
      ASSERT_FALSE(art.empty());
      EXPECT_NE(art.front(), ' ') << "art starts at its column";
      EXPECT_NE(art.back(), ' ') << "art ends at its column";
      for (char ch : art) {
        const auto b = static_cast<uint8_t>(ch);
        // A marker byte in the art would be counted as part of a slot.
        EXPECT_FALSE(IsMarker(b) || b == '\r' || b == '\n' || b == 0x07 || b == 0x08)
            << "art byte 0x" << std::hex << int{b};
      }
    }
  }
}

TEST(ApplicationTemplate, EachMarkerMakesExactlyOneSlotOfItsWidth) {
  const std::string_view t = ApplicationTemplate();
  for (const auto& s : app::SlotMarkers) {
    SCOPED_TRACE(testing::Message() << "marker 0x" << std::hex << int{s.marker});
    const size_t first = t.find(static_cast<char>(s.marker));
    ASSERT_NE(first, std::string_view::npos);
    const size_t count = std::count(t.begin(), t.end(), static_cast<char>(s.marker));
    // The count over the whole template equals the width, and the run at the first marker is that
    // long, so no marker is left for a second slot.
    EXPECT_EQ(count, s.width);
    EXPECT_EQ(t.substr(first, s.width), std::string(s.width, static_cast<char>(s.marker)));
    const char after = t[first + s.width];
    EXPECT_TRUE(after == ' ' || after == '\r') << "a slot is never followed by a marker";
  }
}

TEST(ApplicationTemplate, ClosingLinesEndWithABareCarriageReturn) {
  const std::string_view t = ApplicationTemplate();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[19], "       brackenfly artists application");
  EXPECT_EQ(lines[20], std::string(29, ' ') + "ver 2.00");
  const std::string line22 = "       send this file to: " + std::string(app::GroupEMail) + ", " +
                             std::string(app::MemberEMail) + " or " +
                             std::string(app::GroupFidoNet) + "\r";
  EXPECT_EQ(lines[21], line22);
  EXPECT_EQ(t.size(), 1215 + line22.size());
  EXPECT_EQ(t.back(), '\r');
  EXPECT_EQ(t.find('\n', 1215), std::string_view::npos);
}

TEST(ApplicationTemplate, ScreenPartEndsInsideTheLastLabel) {
  const std::string_view t = ApplicationTemplate();
  EXPECT_EQ(app::ScreenTemplateLength, 1099u);
  EXPECT_EQ(t.substr(1091, 8), "What sty");
}

TEST(ApplicationTemplate, SendToMessageFitsTheMessageLine) {
  const std::string m = app::SendToMessage();
  EXPECT_EQ(m, "send your 'bf-appl.app' file to " + std::string(app::GroupEMail) + " or " +
                   std::string(app::GroupFidoNet));
  EXPECT_LE(m.size(), 78u);
}

}  // namespace
