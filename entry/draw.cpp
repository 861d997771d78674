#include "entry/draw.h"

#include "console/console.h"

namespace entry {

// Temporary bodies: replaced by the drawing work.
void ToScreen(const EntryScreen& s, int& row, int& col) { row += s.WinYL; col += s.WinXL; }
bool InWindow(const EntryScreen&, int, int, int) { return true; }
void DrawValue(const PStr& text, int row, int col, int width, int scroll, uint8_t attr,
               uint8_t, uint8_t, uint16_t, const PStr&, const EditMask&) {
  con::Get().WriteText(row, col, text.View().substr(scroll, width), attr);
}
void DrawField(EntryScreen&, EntryField&, bool) {}
void DrawPromptAndField(EntryScreen&, EntryField*) {}
void DrawScreen(EntryScreen&) {}

}  // namespace entry
