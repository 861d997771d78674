// SPDX-License-Identifier: MIT
#include "entry/decimal_align.h"

#include <algorithm>

#include "entry/state.h"

namespace bfentry::entry {

int EditLayout::RunStart(int p) const {
  int s = std::clamp(p, 0, Length);
  while (s > FirstPos && s > 1 && Mask[s - 1]) --s;
  return std::max(s, FirstPos);
}

int EditLayout::RunEnd(int p) const { return RunEnds[static_cast<size_t>(std::clamp(p, 0, Length))]; }

int EditLayout::LastUsed(const PStr& text) const {
  // The text first: a field's tail is mostly blanks, each then one test.
  for (int i = LastPos; i >= 1; --i)
    if (text[i] != ' ' && Mask[static_cast<size_t>(i)]) return i;
  return 0;
}

void BuildEditLayout(const PStr& picture, EditLayout& layout) {
  layout = EditLayout{};
  layout.Length = picture.Length();
  BuildEditMask(picture, layout.Mask);
  layout.Mask[0] = false;
  layout.PointPos = picture.Find('.');

  layout.Formatted = layout.PointPos != 0;
  for (int i = 1; i <= layout.Length; ++i) {
    uint8_t c = picture[i];
    if (c == '$' || c == ',') {
      layout.Mask[i] = true;
      layout.Formatted = true;
      ++layout.FormatCount;
    } else {
      layout.FormatSlotChar = c;
    }
  }

  for (int i = 1; i <= layout.Length; ++i) {
    if (!layout.Mask[i]) continue;
    if (layout.FirstPos == 0) layout.FirstPos = i;
    layout.LastPos = i;
    ++layout.EditCount;
  }
  // The "$" and "," positions are room for digits that alignment pushes
  // left; the cursor stays right of as many positions as there are of them.
  layout.FirstPos += layout.FormatCount;
  layout.EditCount -= layout.FormatCount;
  // Kept off literals, so the cursor never rests on one (possible only
  // when a literal stands among the first positions of the picture).
  while (layout.FirstPos < layout.LastPos && !layout.Mask[layout.FirstPos]) ++layout.FirstPos;
  if (layout.EditCount <= 0 || layout.FirstPos > layout.LastPos) {
    layout.FirstPos = layout.LastPos = layout.EditCount = 0;
    layout.Mask.fill(false);
  }
  // From the right: a position's run goes on while the next is editable.
  layout.RunEnds[static_cast<size_t>(layout.Length)] = static_cast<uint8_t>(layout.Length);
  for (int e = layout.Length - 1; e >= 0; --e)
    layout.RunEnds[static_cast<size_t>(e)] =
        layout.Mask[static_cast<size_t>(e + 1)] ? layout.RunEnds[static_cast<size_t>(e + 1)]
                                                : static_cast<uint8_t>(e);
}

void PrepareFormattedText(const PStr& picture, const EditLayout& layout, PStr& text) {
  if (picture.Find('$') != 0) {
    const PStr& currency = engine.CurrencyLeft;
    int p = text.Find(currency.View());
    if (p != 0 && layout.Editable(p)) {
      for (int i = p; i < p + currency.Length() && i <= layout.Length; ++i) text[i] = ' ';
    }
  }
  for (int i = 1; i <= layout.Length; ++i)
    if (text[i] == engine.SeparatorChar) text[i] = ' ';
  AlignDecimal(layout, text, true, true);
}

namespace {

// Removes the character at `from` and inserts `fill` at `to`: with
// to < from the characters to..from-1 move one place right, with to > from
// the characters from+1..to move one place left.
void MoveOut(PStr& text, int from, int to, uint8_t fill) {
  if (to < from) {
    for (int i = from; i > to; --i) text[i] = text[i - 1];
  } else {
    for (int i = from; i < to; ++i) text[i] = text[i + 1];
  }
  text[to] = fill;
}

}  // namespace

void AlignDecimal(const EditLayout& layout, PStr& text, bool integer_part, bool fraction) {
  const int point = layout.PointPos;
  if (integer_part) {
    int at = point != 0 ? point - 1 : layout.LastPos;
    if (layout.Editable(at)) {
      int e = layout.RunEnd(at);
      // Widened left over the positions kept free, but never over a
      // literal: in a picture whose "$" and "," are not next to its digits
      // the literals stay put.
      int s = layout.RunStart(at);
      for (int n = 0; n < layout.FormatCount && s > 1 && layout.Mask[s - 1]; ++n) --s;
      int i = s;
      while (i <= e && text[i] == ' ') ++i;
      for (; i <= e; ++i)
        if (text[i] == ' ') MoveOut(text, i, s, ' ');
      if (s <= e && text[e] == ' ') text[e] = '0';
    }
  }
  if (fraction && point != 0) {
    int at = point + 1;
    if (layout.Editable(at)) {
      int e = layout.RunEnd(at);
      int s = std::min(layout.RunStart(at), at);
      int i = e;
      while (i >= s && text[i] == ' ') text[i--] = '0';
      for (; i >= s; --i)
        if (text[i] == ' ') MoveOut(text, i, e, '0');
    }
  }
}

}  // namespace bfentry::entry
