// SPDX-License-Identifier: MIT
// Pictures and value formatting: the classes of edit positions and their
// case conversions, the edit mask, the whole-value check, the text and
// number layouts of FormatValue, StripPicture, MeasureNumber and the small
// text operations.  Nothing here allocates or reports errors.  The picture
// settings (currency, decimal and separator characters, user classes,
// literal substitutes) are in engine state.
#pragma once

#include <array>
#include <cstdint>

#include "pstring.h"

namespace bfentry::entry {

// One flag per picture position 1..255 (index 0 unused); true marks an edit
// position; positions beyond the picture are false.
using EditMask = std::array<bool, 256>;

void BuildEditMask(const PStr& picture, EditMask& mask);
bool IsEditChar(uint8_t pic_char);

uint8_t UpcaseChar(uint8_t c);
uint8_t LocaseChar(uint8_t c);

// Converts `ch` in place by the picture character's rule and returns it.
uint8_t ConvertChar(uint8_t pic_char, uint8_t& ch);
// Whether `ch` (converted first when `convert`) belongs to the class of
// `pic_char`.
bool CharFits(uint8_t pic_char, uint8_t& ch, bool convert);
// First edit position whose character in `text` does not fit (no
// conversion), or 0.
int FirstBadChar(const PStr& picture, const PStr& text);

// Merges `value` into `picture`; `display` may be the very string that holds
// `value`.  `display` always comes out exactly as long as `picture`.  With
// options bit 0x8000 and a picture without a point, the value's own point
// and fraction are kept (the point shown as DecimalChar) when the whole
// number, sign and currency included, fits the edit positions after the
// picture's last "," or other literal; otherwise the fraction is dropped.
// The currency floats over the first "$" run only; a later run's "$" shows
// as itself.  A number picture's value shorter than the picture may carry
// the currency and separators as displayed ("$1,234.50"): they are taken out.
void FormatValue(const PStr& picture, const PStr& value, PStr& display, uint16_t options);
// Takes the literals out of a formatted number; `result` may be `source`.
void StripPicture(const PStr& picture, const PStr& source, PStr& result);
// Digit capacity and decimal count of a number picture.  `width` counts the
// first group of integer edit positions plus, when the picture has a point,
// the point and its fraction; it never exceeds the picture's length.
void MeasureNumber(const PStr& picture, uint16_t& width, uint16_t& decimals,
                   uint8_t default_decimals);

void TrimBlanks(PStr& s);
void TrimTrailingZeros(PStr& s);

}  // namespace bfentry::entry
