// SPDX-License-Identifier: MIT
#include "entry/draw.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "entry/state.h"

namespace bfentry::entry {

namespace {

// Hides the mouse pointer for the lifetime of the guard and then puts it
// back as it was; nesting is harmless because only a change of state shows.
class MouseHidden {
 public:
  MouseHidden() : was_visible_(con::Get().MouseHide()) {}
  ~MouseHidden() { con::Get().MouseRestore(was_visible_); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  bool was_visible_;
};

// Text style: blanks at the right end of each edit run become the pad
// character; with a mask the rest of the run becomes MaskChar.
void PadTextStyle(PStr& text, const EditMask& mask, uint8_t pad_char, bool masked) {
  int i = text.Length();
  while (i >= 1) {
    while (i >= 1 && !mask[i]) --i;
    while (i >= 1 && mask[i] && text[i] == ' ') text[i--] = pad_char;
    while (i >= 1 && mask[i]) {
      if (masked) text[i] = engine.MaskChar;
      --i;
    }
  }
}

// Number style: blanks before the value (from the first edit position on)
// become the pad character; with a mask every later edit position becomes
// MaskChar.
void PadNumberStyle(PStr& text, const EditMask& mask, uint8_t pad_char, bool masked) {
  const int len = text.Length();
  int i = 1;
  while (i <= len && !mask[i]) ++i;
  if (i > len) return;
  while (i <= len && mask[i] && text[i] == ' ') text[i++] = pad_char;
  if (!masked) return;
  for (; i <= len; ++i)
    if (mask[i]) text[i] = engine.MaskChar;
}

}  // namespace

void ToScreen(const EntryScreen& screen, int& row, int& col) {
  row += screen.WinYL;
  col += screen.WinXL;
}

bool InWindow(const EntryScreen& screen, int row, int col, int length) {
  return screen.WinYL + 1 <= row && row <= screen.WinYH + 1 && screen.WinXL + 1 <= col &&
         col + length - 1 <= screen.WinXH + 1;
}

void DrawValue(const PStr& text, int row, int col, int width, int scroll, uint8_t attr,
               uint8_t ctrl_attr, uint8_t pad_char, uint16_t options, const PStr& picture,
               const EditMask& mask) {
  MouseHidden hidden;
  const bool masked = (options & foMasked) != 0;

  // The text as it shows: a padded or masked copy, else the text itself
  // (the usual case, drawn on every key, needs no copy).
  const bool padding = pad_char != ' ' || masked;
  PStr padded;
  if (padding) {
    padded = text;
    // Currency and separator positions are filled like digits, so padding
    // and masking run through them.
    EditMask edit = mask;
    const int pic_len = std::min(picture.Length(), static_cast<int>(edit.size()) - 1);
    for (int i = 1; i <= pic_len; ++i)
      if (picture[i] == '$' || picture[i] == ',') edit[i] = true;
    if (options & foNumberStyle)
      PadNumberStyle(padded, edit, pad_char, masked);
    else
      PadTextStyle(padded, edit, pad_char, masked);
  }
  const PStr& shown = padding ? padded : text;

  // The caller guarantees scroll + width characters; should it not, only
  // the characters there are get written rather than stale storage.
  const int first = std::max(scroll, 0);
  const int count = std::clamp(width, 0, std::max(shown.Length() - first, 0));
  if (count == 0) return;
  const std::string_view cells = shown.View().substr(static_cast<size_t>(first),
                                                     static_cast<size_t>(count));
  con::Console& c = con::Get();
  // MaskChar is itself a control byte: a masked value keeps its glyphs.
  // Cells go one at a time only when a control character is there to take
  // its own colour; otherwise the value is one write.
  const bool has_ctrl = std::any_of(cells.begin(), cells.end(),
                                    [](char ch) { return static_cast<uint8_t>(ch) < 0x20; });
  if (ctrl_attr == attr || masked || !engine.ShowCtrlChars || !has_ctrl) {
    c.WriteText(row, col, cells, attr);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const auto ch = static_cast<uint8_t>(cells[static_cast<size_t>(i)]);
    if (ch < 0x20)
      c.WriteRepeat(row, col + i, static_cast<uint8_t>(ch + 0x40), 1, ctrl_attr);
    else
      c.WriteRepeat(row, col + i, ch, 1, attr);
  }
}

void DrawField(EntryScreen& screen, EntryField& field, bool load) {
  int row = field.FieldRow;
  int col = field.FieldCol;
  ToScreen(screen, row, col);
  if (load && field.Converter != nullptr) field.Converter(field, false);
  MouseHidden hidden;

  EditMask mask;
  BuildEditMask(*field.Picture, mask);
  const bool skipped = (field.Options & foSkip) != 0;
  const uint8_t attr = skipped ? field.SkipFieldAttr : field.FieldAttr;
  const uint8_t ctrl_attr = skipped ? field.SkipFieldAttr : field.CtrlAttr;

  PStr text = *field.EditBuf;
  while (text.Length() < field.Width) text.Append(' ');
  DrawValue(text, row, col, field.Width, 0, attr, ctrl_attr, field.PadChar, field.Options,
            *field.Picture, mask);
}

void DrawPromptAndField(EntryScreen& screen, EntryField* field) {
  if (field == nullptr) return;
  int row = field->PromptRow;
  int col = field->PromptCol;
  ToScreen(screen, row, col);
  MouseHidden hidden;
  const uint8_t attr = (field->Options & foSkip) ? field->SkipPromptAttr : field->PromptAttr;
  // A prompt that would be cut by the window is left out entirely.
  if (InWindow(screen, row, col, field->Prompt->Length()))
    con::Get().WriteText(row, col, field->Prompt->View(), attr);
  DrawField(screen, *field, true);
}

void DrawScreen(EntryScreen& screen) {
  MouseHidden hidden;
  const uint16_t saved = screen.CurFieldNum;
  screen.CurFieldNum = kNoCurrentField;
  for (EntryField* f = screen.FirstField; f != nullptr; f = f->Next) DrawPromptAndField(screen, f);
  screen.CurFieldNum = saved;
  if (screen.DrawHook != nullptr) screen.DrawHook(screen);
}

}  // namespace bfentry::entry
