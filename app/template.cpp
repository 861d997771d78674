// SPDX-License-Identifier: MIT
#include "app/template.h"

namespace app {

namespace {

// One template line: an optional text at a column, then (when `marker` is
// set) one space and the slot, then spaces up to the art and the art.  All
// columns count from 1.  Lines end right after their last part.
struct Line {
  int text_col = 0;  // 0: no text
  std::string_view text;
  uint8_t marker = 0;  // 0: no slot
  int art_col = 0;     // 0: no art
  std::string_view art;
};

int SlotWidth(uint8_t marker) {
  for (const SlotMarker& s : SlotMarkers)
    if (s.marker == marker) return s.width;
  return 0;
}

void PadTo(std::string& line, int col) {
  if (static_cast<int>(line.size()) < col - 1) line.resize(static_cast<size_t>(col - 1), ' ');
}

std::string BuildTemplate() {
  const std::string send_to = std::string("send this file to: ") + std::string(GroupEMail) +
                              ", " + std::string(MemberEMail) + " or " +
                              std::string(GroupFidoNet);
  // The art: a brackenfly over the fronds.  Bytes 0xB1 (medium shade) and
  // 0xFA (middle dot) are code page 437 glyphs; the art holds no marker
  // byte, no CR or LF and no BS or BEL, which text output would act on.
  const Line lines[22] = {
      {},
      {},
      {0, {}, 0, 48, "`."},
      {0, {}, 0, 48, "` `-._       \\ /       _.-'\xFA"},
      {8, "Alias", 0x89, 49, "`-._`-._   (o_o)  _.-"},
      {1, "Abbreviation", 0x8A, 49, ".`-._`-._`-.\\_/.-'_.-'_.-'"},
      {5, "RealName", 0x8B, 48, "<======----={\xB1\xB1\xB1}=----====="},
      {10, "Age", 0x8C, 48, ". .-'''--._ {\xB1\xB1\xB1} _.--'''-."},
      {8, "State", 0x8D, 52, "/  .-'' {\xB1\xB1\xB1} ''-.  \\    \xFA"},
      {9, "City", 0x8E, 52, "`--'     {\xB1}     `--'  \xFA \xFA"},
      {6, "Address", 0x8F, 55, "~   ~ |\xB1| ~   ~   ~\xFA"},
      {7, "E-mail", 0x90, 0, {}},
      {6, "Join as", 0x91, 54, ",    ' |\xB1| '    ,    ,"},
      {1, "Previouse Groups", 0x92, 53, "\\ | /   |\xB1|   \\ | /  \xFA \xFA"},
      {1, "Years Expirience", 0x93, 54, "\\|/    |\xB1|    \\|/    \xFA"},
      {1, "How many pix per month u can produce us", 0x94, 56, "'    |\xB1|    '        \xFA"},
      {1, "Who is your favourite artist", 0x95, 60, ".'V'.    \xFA"},
      {1, "What style do u use", 0x96, 0, {}},
      {},
      {8, "brackenfly artists application", 0, 0, {}},
      {30, "ver 2.00", 0, 0, {}},
      {8, send_to, 0, 0, {}},
  };

  std::string out;
  for (int k = 0; k < 22; ++k) {
    const Line& l = lines[k];
    std::string line;
    if (l.text_col > 0) {
      PadTo(line, l.text_col);
      line += l.text;
    }
    if (l.marker != 0) {
      line += ' ';
      line.append(static_cast<size_t>(SlotWidth(l.marker)), static_cast<char>(l.marker));
    }
    if (l.art_col > 0) {
      PadTo(line, l.art_col);
      line += l.art;
    }
    out += line;
    out += k < 21 ? "\r\n" : "\r";
  }
  return out;
}

}  // namespace

std::string_view ApplicationTemplate() {
  static const std::string text = BuildTemplate();
  return text;
}

std::string SendToMessage() {
  return std::string("send your 'bf-appl.app' file to ") + std::string(GroupEMail) + " or " +
         std::string(GroupFidoNet);
}

}  // namespace app
