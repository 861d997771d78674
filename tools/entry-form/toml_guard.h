// Keeps input away from a fault of the TOML library (toml++ 3.3.0, as Debian
// ships it): its test for non-ASCII blanks reaches an "unreachable" point,
// undefined behaviour, for code points U+00A1-U+0499 and U+2DCE-U+31C7.
// The parser asks that question of every character it reads while
// recording a key or a bare value, of characters outside strings, and of
// the first character after a line-ending backslash in a """ string.
//
// The guard refuses those places for non-ASCII characters, all of which
// are errors in a description anyway (keys are ASCII names, and TOML has
// no non-ASCII outside strings), except the one after a line-ending
// backslash, which has the workaround of a \u escape.  String values and
// comments keep every character.
#pragma once

#include <string>
#include <string_view>

namespace entry_form {

struct GuardFailure {
  int line = 0, column = 0;  // 1-based; the column counts characters
  std::string what;
};

// True when `text` is safe to hand to the parser; otherwise `failure` names
// the first character that is not.  Malformed UTF-8 ends the scan (true):
// the parser refuses it before asking anything of it.
bool SafeForTomlParser(std::string_view text, GuardFailure& failure);

}  // namespace entry_form
