// SPDX-License-Identifier: MIT
// Keeps input away from a fault of the TOML library (toml++ 3.3.0, as Debian
// ships it): its test for non-ASCII blanks reaches an "unreachable" point,
// undefined behaviour, for the code points U+00A1-U+0499, U+2C5E-U+2FFF,
// U+3001-U+3057 and U+FB26-U+FEFE (the buckets of 0x3FA code points its
// table leaves to a `default:` that cannot happen).  It asks that question
// in many places: of every character while it records a key or a bare
// value (quoted keys included), of the character after any value, of the
// character after a backslash in a """ string and of the first one after a
// line-ending backslash, and of characters outside strings.
//
// Rather than model where those places are, the text is shielded as a whole:
// every such code point is moved to plane 15 (U+F00A1-U+FFEFE, private use,
// which the library tests for nothing) before parsing, and moved back in
// what comes out.  This is sufficient because the library asks the question
// only of code points it decodes from the text itself, never of an escape's
// result; and the text handed to it is well-formed UTF-8 (anything else is
// refused here), whose decoding is unique, so no decoder can see a faulty
// code point in it.  Columns stay right: one code point stands for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace entry_form {

struct GuardFailure {
  int line = 0, column = 0;  // 1-based; the column counts characters
  std::string what;
};

// `text` with every faulty code point moved to plane 15, or nullopt with
// `failure` naming the first byte that is not well-formed UTF-8 or the first
// character already in that part of plane 15 (which would come back changed).
std::optional<std::string> ShieldForTomlParser(std::string_view text, GuardFailure& failure);

// Undoes the move in a string the parser gives back (a value, a key or a
// message).  A message's \UXXXXXXXX escapes of moved code points are given
// back as \uXXXX of the original; bytes that are not UTF-8 are kept.
std::string UnshieldFromTomlParser(std::string_view text);

}  // namespace entry_form
