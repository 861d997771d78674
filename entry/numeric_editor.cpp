#include "entry/numeric_editor.h"

#include "entry/string_editor.h"

namespace entry {

// Temporary body: replaced by the numeric editor work.
uint8_t EditNumericField(EntryScreen& screen, EntryField& field) {
  return EditStringField(0, screen, field);
}

}  // namespace entry
