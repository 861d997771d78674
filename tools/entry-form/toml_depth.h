// SPDX-License-Identifier: MIT
// Keeps keys that nest too deep away from the TOML library (toml++ 3.3.0):
// it makes a table for each part of a dotted key or table header and later
// walks and frees those tables recursively, one stack frame a level, so a
// key of some 100,000 parts (under 1 MB of text) overflows the stack.
//
// A scan of the text finds every key before the library sees it and refuses
// one that would lie more than kMaxKeyDepth levels deep: the parts of the
// table header it is under (an array of tables counting one more), the
// keys of the inline tables and arrays it is in (an element of an array one
// more), and its own parts.  The scan knows only what a key is: bare and
// quoted parts joined by dots, at the start of a line, of a header or after
// "{" or "," in an inline table; strings of all four kinds and comments are
// skipped, so a dot or bracket in them counts for nothing.  Input the scan
// misreads is input the library refuses, so the depth it reports for a
// description that is valid TOML is the real one.
#pragma once

#include <string>
#include <string_view>

namespace entry_form {

// No entry screen comes near it; the library's frames at this depth take a
// few tens of kilobytes of stack.
inline constexpr int kMaxKeyDepth = 256;

struct DepthFailure {
  int line = 0, column = 0;  // of the key's first part; 1-based, in characters
  std::string what;
};

// Whether every key of the TOML `text` nests at most kMaxKeyDepth deep; when
// not, `failure` names the first key that does not.
bool KeysNestWithinLimit(std::string_view text, DepthFailure& failure);

}  // namespace entry_form
