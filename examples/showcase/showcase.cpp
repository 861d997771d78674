// SPDX-License-Identifier: MIT
#include "examples/showcase/showcase.h"

#include <optional>
#include <string>

namespace showcase {

namespace {

constexpr int kPromptCol = 2;
constexpr int kFieldCol = 22;

// PC attributes: background high nibble, foreground low nibble.  The
// fields' own colours are the form's defaults.
constexpr uint8_t kTitleAttr = 0x0F;  // bright white on black
constexpr uint8_t kHintAttr = 0x08;   // dark grey on black
constexpr uint8_t kErrorAttr = 0x0C;  // light red on black

const std::string kNotesPicture(60, 'X');

using Refusal = std::optional<std::string>;

// The value is the number in display form, right-aligned, so its last
// character is the units digit.
Refusal MustBeEven(const std::string& value) {
  const size_t last = value.find_last_not_of(' ');
  if (last == std::string::npos) return std::nullopt;
  const char units = value[last];
  if (units >= '0' && units <= '9' && (units - '0') % 2 != 0) return "Must be even.";
  return std::nullopt;
}

// The picture "AA" has already turned typed letters to upper case.
Refusal NotXX(const std::string& value) {
  return value == "XX" ? Refusal("Not XX.") : std::nullopt;
}

// A field on its own row, the help naming the row.
bfentry::FieldSpec On(int row, bfentry::FieldSpec spec) {
  spec.name = spec.prompt;
  spec.row = row;
  spec.col = kPromptCol;
  spec.field_col = kFieldCol;
  spec.help = "Help for field " + std::to_string(row);
  return spec;
}

}  // namespace

void BuildForm(bfentry::Form& form, bool read_only) {
  form = bfentry::Form({.wrap = bfentry::Wrap::kStop, .error_row = kErrorRow, .help_row = kHelpRow});
  form.AddText(1, kPromptCol,
               read_only ? "Entry screen showcase (read-only)" : "Entry screen showcase",
               kTitleAttr);
  form.AddText(20, kPromptCol, "Tab, Enter, Down: next field    Shift-Tab, Up: previous field",
               kHintAttr);
  form.AddText(21, kPromptCol, "F1: help    Ctrl-Enter or Ctrl-K D: done    Esc: quit",
               kHintAttr);

  form.Add(On(3, {.prompt = "Price", .picture = "999,999.99", .numeric = true}));
  form.Add(On(4, {.prompt = "Quantity", .picture = "9999", .numeric = true}));
  form.Add(On(5, {.prompt = "Amount", .picture = "###,###.##"}));
  form.Add(On(6, {.prompt = "Fee", .picture = "$$$$$9.99"}));
  form.Add(On(7, {.prompt = "Code", .picture = "!!-999"}));
  form.Add(On(8, {.prompt = "Phone", .picture = "(999) 999-9999"}));
  form.Add(On(9, {.prompt = "Password", .picture = "XXXXXXXX", .masked = true, .pad = '_'}));
  form.Add(On(10, {.prompt = "Member ID", .picture = "XXXXXXX", .value = "BF-0042", .protect = true}));
  form.Add(On(11, {.prompt = "Internal", .picture = "XXXXXXX", .value = "skip me", .skip = true}));
  form.Add(On(12, {.prompt = "Agree", .picture = "Y"}));
  form.Add(On(13, {.prompt = "Flag", .picture = "B"}));
  form.Add(On(14, {.prompt = "Time", .picture = "99:99 te"}));
  form.Add(On(15, {.prompt = "Notes", .picture = kNotesPicture, .width = 30}));
  form.Add(On(16, {.prompt = "Even", .picture = "99", .numeric = true, .error_number = 100,
                   .validate = MustBeEven}));
  form.Add(On(17, {.prompt = "Initials", .picture = "AA", .error_number = 101, .validate = NotXX}));
  form.Add(On(18, {.prompt = "Required", .picture = "XXXXXXXXXX", .required = true}));

  // Messages carry their number; the form blanks the row again once the
  // user has got past the error.
  form.OnError([&form](int number, const std::string& message) {
    form.ShowMessage(kErrorRow, "Error " + std::to_string(number) + ": " + message, kErrorAttr);
  });
}

}  // namespace showcase
