// SPDX-License-Identifier: MIT
// A field's validation pattern: RE2 syntax, matched against the whole value
// by a matcher whose time is linear in the value, so no pattern can hold a
// key up for long (values are at most 254 characters).
//
// The pattern is compiled from its UTF-8 text and matched against the
// value's UTF-8 form, so a class, "." and (?i) see characters, not code
// page 437 bytes.  What RE2 does not take (back-references, lookahead and
// lookbehind, counts over 1000) is refused when the description is read,
// and so is a pattern whose counted repetitions expand it past
// kMaxPatternProgram instructions: the matcher's first run over a value
// builds its states at a cost that grows with that size.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace entry_form {

// Measured on the worst shapes found (optional parts repeated under a
// count), the first match of a 254-character value takes about 4 ms at this
// size; typical patterns are under 100.
inline constexpr int kMaxPatternProgram = 2000;

using Pattern = std::shared_ptr<const re2::RE2>;

// `utf8` compiled, or nullptr with `error` saying why it is not taken (one
// line: "has a back-reference (\1), which ...", "is not a valid pattern:
// missing ): (ab"); the caller puts the key's name before it.
Pattern CompilePattern(std::string_view utf8, std::string& error);

// Whether the whole of `bytes` (the form's, text.h) matches.
bool MatchesWhole(const re2::RE2& pattern, std::string_view bytes);

}  // namespace entry_form
