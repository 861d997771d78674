// SPDX-License-Identifier: MIT
// The walk over a key table's entries in table order, as the key reader
// makes it, for code that lists or checks a table rather than matching keys.
// Not installed: the table's layout is the engine's own.
#pragma once

#include <cstdint>

#include "entry/state.h"

namespace bfentry::entry {

// Calls visit(position, entry, count) for each [count][key bytes][command]
// entry of `table` (an area of kKeyTableCapacity + 1 bytes) up to its
// terminator: entry points at the count byte, the key bytes are
// entry[1..count-1] and the command entry[count].  Removed bindings are
// visited too.  An entry that would run past the area ends the walk, as it
// ends the reader's.
template <typename Visit>
void ForEachTableEntry(const uint8_t* table, Visit visit) {
  for (int p = 0; p < kKeyTableCapacity && table[p] != 0;) {
    const int count = table[p];
    if (p + count >= kKeyTableCapacity) break;
    visit(p, table + p, count);
    p += count + 1;
  }
}

}  // namespace bfentry::entry
