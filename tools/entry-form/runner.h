// SPDX-License-Identifier: MIT
// Runs the entry screen of a description on the current console: the title
// on row 1, the fields, validation and engine errors on row 24, a field's
// help (F1) and otherwise the keys and the record number on row 25.
//
// The keys are the description's table (key_help.h).  F10, Ctrl-Enter and
// Enter on the last field (Ctrl-K D with the WordStar keys) end with "done"
// once every field of every record kept passes its checks (required, the
// picture's classes, a date's calendar and bounds, the pattern), visited or
// not; the first that fails is
// made current with its message.
// Esc and Ctrl-C cancel.
//
// With several records, PgDn goes to the next record (a new one, holding the
// initial values, after the last) and PgUp to the previous one, F8 deletes
// the record on screen (asking first when it holds anything).  A record
// still holding its initial values is untouched: it may be left whatever
// its required fields hold, and it is never part of the result.  Esc with
// touched records asks "Discard N records? (y/n)" on row 24.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/entry-form/description.h"

namespace entry_form {

inline constexpr int kTitleRow = 1;
inline constexpr int kErrorRow = 24;
inline constexpr int kStatusRow = 25;

// The form on a screen without colour (NO_COLOR, or a terminal that has
// none), whatever the description's colours: the field being edited in
// reverse video, the other fields underlined, the title and messages bright.
inline constexpr Colours kColourless = {
    .title = 0x0F, .prompt = 0x07, .field = 0x01, .selected = 0x70, .control = 0x0F,
    .skipped = 0x07, .error = 0x0F, .help = 0x07, .status = 0x07,
};

struct RunResult {
  bool done = false;  // false: cancelled
  // Every record, each with a value per field in the description's order:
  // the form's bytes (text.h) without leading and trailing blanks (a masked
  // field's keeps its leading ones: see OutputValue); "" for a field whose
  // picture's edit positions are all blank.
  std::vector<std::vector<std::string>> records;
};

// A field's value as written: "" when blank, else trimmed; a masked value
// keeps its leading and inner blanks as typed (its trailing ones cannot be
// told from the field's free cells).
std::string OutputValue(const FieldSpec& f, std::string_view value);

// `value` (the form's bytes) as the field shows it: a shorter one laid into
// the picture (a number aligned, literals put in), as typing it would.
std::string LaidIntoPicture(const FieldSpec& f, std::string_view value);

// Why `value` (the form's bytes, as the field would show it, at most as long
// as the picture) cannot stand in field `f`: a character at a position
// whose class does not take it.  "" when it can, or when it is blank.
std::string PictureRefusal(const FieldSpec& f, std::string_view value);

// Why `value` (as the field shows it) cannot stand in date field `f`: the
// engine's message ("31/13/1999 is not a date (DD/MM/YYYY)", or the bound
// it passes).  "" when it can, when it is blank, or when `f` holds no date.
std::string DateFieldRefusal(const FieldSpec& f, std::string_view value);

// The first field the user can edit whose value breaks one of its checks,
// with the message to show; nothing when every field passes.
struct Invalid {
  size_t field = 0;
  std::string message;
};
std::optional<Invalid> FirstInvalid(const Description& d, const std::vector<std::string>& values);

// `initial` holds a value per field (the description's values after any
// overrides).  Leaves the description's key table in the engine (its own
// keys, F10 and F8, go when it returns), and the console on the form's
// page, without the monochrome mapping and without the break check.
RunResult RunForm(const Description& d, const std::vector<std::string>& initial,
                  bool several_records);

}  // namespace entry_form
