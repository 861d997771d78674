#include "entry/string_editor.h"

#include "console/console.h"

namespace entry {

// Temporary bodies: replaced by the string editor work.
uint8_t EditStringField(uint8_t, EntryScreen&, EntryField&) {
  KeyWord k = 0;
  engine.CurrentCommand = ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, k);
  return engine.CurrentCommand;
}

void ToggleInsertMode() {
  engine.InsertMode = !engine.InsertMode;
  con::Console& c = con::Get();
  if (engine.InsertMode) {
    c.CursorThick();
    c.SetKbdFlags(c.KbdFlags() | con::kFlagInsert);
  } else {
    c.CursorUnderline();
    c.SetKbdFlags(c.KbdFlags() & ~con::kFlagInsert);
  }
}

bool MayLeaveField(uint8_t, const EntryField&) { return true; }

void SwapStrings(PStr& a, PStr& b) { std::swap(a, b); }

}  // namespace entry
