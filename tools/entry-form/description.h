// SPDX-License-Identifier: MIT
// The description of an entry screen, as read from a TOML file: the title,
// the wrap mode, the colours and the fields, every position resolved and
// every value checked, so building the screen from it cannot fail.
//
// Texts are the form's bytes (text.h: the file is UTF-8; a character the
// form's page refuses is refused).  Rows and columns are 1-based screen positions.
// Fields lie on rows 2 to 23: row 1 holds the title, row 24 the error line
// and row 25 the status line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/date.h"
#include "tools/entry-form/pattern.h"

namespace entry_form {

inline constexpr int kFirstFieldRow = 2;
inline constexpr int kLastFieldRow = 23;
inline constexpr int kDefaultFirstRow = 3;
inline constexpr int kDefaultPromptCol = 2;
inline constexpr int kPromptGap = 2;  // columns between the longest prompt and the fields
inline constexpr int kMaxPicture = 254;
inline constexpr int kMaxPattern = 254;

// How moving past the first or last field behaves.
enum class Wrap : uint8_t {
  kStop = 0,    // the cursor stays
  kAround = 1,  // to the other end
  kRecord = 2,  // to the next or previous record
};

// The key table the form runs with.
enum class Keys : uint8_t {
  kReadline = 0,  // readline's, dialog's and gum's editing keys (the default)
  kWordStar = 1,  // the engine's own table, WordStar's control keys
};

// PC attributes: background in the high nibble, foreground in the low one.
struct Colours {
  uint8_t title = 0x0F;     // bright white on black
  uint8_t prompt = 0x07;    // light grey on black
  uint8_t field = 0x17;     // light grey on blue
  uint8_t selected = 0x70;  // black on light grey: the field being edited
  uint8_t control = 0x1C;   // light red on blue: control characters in a value
  uint8_t skipped = 0x08;   // dark grey on black: skipped fields, prompt and value
  uint8_t error = 0x0C;     // light red on black
  uint8_t help = 0x0B;      // light cyan on black
  uint8_t status = 0x08;    // dark grey on black: the keys and the record number
};

struct FieldSpec {
  std::string name;    // a shell identifier: [A-Za-z_][A-Za-z0-9_]*
  std::string prompt;  // may be empty
  int row = 0, col = 0, field_col = 0;
  std::string picture;  // 1..254 characters, with at least one edit position
  int width = 0;        // cells shown, 1..picture length; fewer scroll sideways
  std::string value;    // the initial value, at most the picture's length
  bool required = false, numeric = false, masked = false, protect = false, skipped = false;
  bool clear_first = true;  // the first character typed replaces the value
  // Filling the last position moves on to the next field, and Left and Right
  // leave the field at its edges; otherwise the cursor stays in the field.
  bool auto_advance = false;
  int decimals = 0;  // for a number picture without a point
  uint8_t pad = ' ';
  std::string help;
  bool has_pattern = false;
  Pattern pattern;      // the whole trimmed value must match
  std::string message;  // shown when it does not
  // A date field: its picture is the layout's, and a value that is not
  // blank must be a real day within the bounds (inclusive).
  std::optional<bfentry::entry::DateFormat> date;
  std::optional<bfentry::entry::Date> earliest, latest;
  int line = 0, column = 0;  // of the field's [[field]] header
  // A choice field: its value is one of `choices` or, with `multi`, any of
  // them, in the engine's form (the choice, or the ticked ones in list
  // order joined by ", "); never anything else.  Empty: not a choice field.
  // The picture is then an X-run as long as the longest value.
  std::vector<std::string> choices;
  bool multi = false;
  std::string separator = ",";  // UTF-8, between ticked choices in lines, shell, csv, nul
};

struct Description {
  std::string title;
  Wrap wrap = Wrap::kStop;
  Keys keys = Keys::kReadline;
  bool auto_advance = false;  // for the fields that do not say
  Colours colours;
  std::vector<FieldSpec> fields;  // at least one, in the file's order
};

// Reads a description from `text`.  On failure returns nothing and sets
// `error` to one line "FILE:LINE:COL: what is wrong", FILE being `file_name`.
std::optional<Description> ReadDescription(std::string_view text, std::string_view file_name,
                                           std::string& error);

// Reads the regular file at `path`, or standard input for "-" (see
// input.h; a message "PATH: reason" when it cannot be read).
std::optional<Description> ReadDescriptionFile(const std::string& path, std::string& error);

// The index of the field called `name`, or -1.
int FindField(const Description& d, std::string_view name);

}  // namespace entry_form
