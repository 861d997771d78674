#include "entry/edit_loop.h"

#include "entry/draw.h"
#include "entry/keys.h"
#include "entry/string_editor.h"

namespace entry {

// Temporary bodies: replaced by the edit loop work.  Reads keys until Esc or
// Ctrl-Break and returns cmdQuit.
uint8_t EditScreen(EntryScreen& screen, uint16_t, bool) {
  DrawScreen(screen);
  for (;;) {
    KeyWord k = ReadKeyFromHook();
    if ((k & 0xFF) == 0x1B || k == 0) return engine.CurrentCommand = cmdQuit;
  }
}

EntryField* FindField(EntryScreen& screen, uint16_t number) {
  for (EntryField* f = screen.FirstField; f; f = f->Next)
    if (f->Number == number) return f;
  return nullptr;
}

}  // namespace entry
