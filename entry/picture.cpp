#include "entry/picture.h"

namespace entry {

// Temporary bodies: replaced by the picture work.
bool IsEditChar(uint8_t c) { return c == 'X'; }
void BuildEditMask(const PStr& picture, EditMask& mask) {
  mask.fill(false);
  for (int i = 1; i <= picture.Length(); ++i) mask[i] = IsEditChar(picture[i]);
}
uint8_t UpcaseChar(uint8_t c) { return c; }
uint8_t LocaseChar(uint8_t c) { return c; }
uint8_t ConvertChar(uint8_t, uint8_t& ch) { return ch; }
bool CharFits(uint8_t, uint8_t&, bool) { return true; }
int FirstBadChar(const PStr&, const PStr&) { return 0; }
void FormatValue(const PStr& picture, const PStr& value, PStr& display, uint16_t) {
  PStr v = value;
  display = picture;
  for (int i = 1; i <= picture.Length(); ++i) display[i] = i <= v.Length() ? v[i] : ' ';
}
void StripPicture(const PStr&, const PStr& source, PStr& result) { result = source; }
void MeasureNumber(const PStr& picture, uint16_t& width, uint16_t& decimals, uint8_t d) {
  width = static_cast<uint16_t>(picture.Length());
  decimals = d;
}
void TrimBlanks(PStr& s) {
  auto v = s.View();
  size_t b = v.find_first_not_of(' ');
  if (b == std::string_view::npos) { s.SetLength(0); return; }
  size_t e = v.find_last_not_of(' ');
  s.Assign(std::string(v.substr(b, e - b + 1)));
}
void TrimTrailingZeros(PStr& s) { TrimBlanks(s); }

}  // namespace entry
