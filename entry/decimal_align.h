// SPDX-License-Identifier: MIT
// The map of editable positions that the string editor works within, and
// decimal alignment for number-like pictures (those holding ".", "$" or
// ","): in the edit text the currency and the thousands separators are
// blanked, the "$" and "," positions become room for digits, the integer
// part is kept right-aligned before the point and the fraction
// left-aligned and zero-filled after it.
//
// All positions are 1-based picture positions.  Every position these
// routines read or write lies in 1..Length, so no text shorter than the
// picture is ever read past its end.
#pragma once

#include <array>
#include <cstdint>

#include "picture.h"
#include "pstring.h"

namespace bfentry::entry {

struct EditLayout {
  EditMask Mask{};        // the picture's edit mask plus "$" and "," positions
  int Length = 0;         // picture length
  int FirstPos = 0;       // first position the cursor may stand on; 0: none
  int LastPos = 0;        // last editable position; 0: none
  int EditCount = 0;      // editable positions, less the ones kept free
  int PointPos = 0;       // first "." of the picture, 0 if none
  int FormatCount = 0;    // number of "$" and "," in the picture
  bool Formatted = false; // the picture holds ".", "$" or ","
  // Class used for characters typed at "$" and "," positions: the last
  // picture character that is neither of them (0, which fits nothing, when
  // there is none).
  uint8_t FormatSlotChar = 0;
  // RunEnd's answers by position 0..Length, made by BuildEditLayout from
  // the final Mask (a typed character asks for its run's end on every key).
  std::array<uint8_t, 256> RunEnds{};

  bool Editable(int p) const { return p >= 1 && p <= Length && Mask[static_cast<size_t>(p)]; }
  // Nothing to edit: no editable position, or none left once the "$" and
  // "," positions before the digits are kept free.  FirstPos and LastPos
  // are then both 0 and no position is editable.
  bool Empty() const { return FirstPos == 0; }
  // First position of the run holding `p`, never before FirstPos.
  int RunStart(int p) const;
  // Last position of the run holding `p`, never after Length.
  int RunEnd(int p) const;
  // Greatest editable position up to LastPos holding a non-blank; 0 if none.
  int LastUsed(const PStr& text) const;
};

// Builds the layout of `picture`: the edit mask, the point position and,
// for a formatted picture, the "$" and "," positions made editable with
// FirstPos moved right by FormatCount and EditCount lowered by it.
void BuildEditLayout(const PStr& picture, EditLayout& layout);

// Turns a formatted display text into its edit form: the first CurrencyLeft
// found at an editable position and every SeparatorChar become blanks, then
// both parts are aligned.  `text` is as long as the picture.
void PrepareFormattedText(const PStr& picture, const EditLayout& layout, PStr& text);

// Aligns the integer part (blanks moved in front of the digits over the
// run before the point, widened left by up to FormatCount editable
// positions; an empty part becomes "0") and/or the fraction (digits closed
// up towards the point, zeros at the end).  Literals never change: a part
// whose position next to the point is not editable is left alone.
void AlignDecimal(const EditLayout& layout, PStr& text, bool integer_part, bool fraction);

}  // namespace bfentry::entry
