// SPDX-License-Identifier: MIT
// Screen drawing: a field's value in its colours, a prompt with its field,
// the whole screen.  All writes are direct cell writes through the console;
// no drawing operation moves the cursor or touches cells other than those of
// prompts and fields.  DrawValue is shared with the editors.
#pragma once

#include <cstdint>

#include "picture.h"
#include "pstring.h"
#include "screen.h"

namespace bfentry::entry {

// Form coordinates (1-based, window-relative) to 1-based screen coordinates.
void ToScreen(const EntryScreen& screen, int& row, int& col);
// Whether `length` cells from (row, col), screen coordinates, lie in the
// screen's window.
bool InWindow(const EntryScreen& screen, int row, int col, int length);

// Shows `width` characters of `text` after `scroll` hidden ones at (row, col)
// in `attr`, control characters in `ctrl_attr`, blanks padded with
// `pad_char`, masked by the options.  Precondition: the text is at least
// scroll + width characters long.
void DrawValue(const PStr& text, int row, int col, int width, int scroll, uint8_t attr,
               uint8_t ctrl_attr, uint8_t pad_char, uint16_t options, const PStr& picture,
               const EditMask& mask);

// Draws a field in its not-edited colours, reloading EditBuf first when
// `load`.
void DrawField(EntryScreen& screen, EntryField& field, bool load);
void DrawPromptAndField(EntryScreen& screen, EntryField* field);
// Draws every prompt and field with CurFieldNum held at 2000, then the draw
// hook.
void DrawScreen(EntryScreen& screen);

}  // namespace bfentry::entry
