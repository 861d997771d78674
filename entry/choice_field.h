// SPDX-License-Identifier: MIT
// Choice fields: a field that holds one of a list of choices, or (multi)
// any set of them, and never anything else.  The list and the flag are all
// a program gives; the field's picture is an X-run as long as its longest
// possible value and its converter keeps the variable a choice, or the
// ticked choices in list order joined by ", " (the field shows them so).
// A blank value is no choice; `required` asks for one.
//
// Choices are bytes of the active code page, as every value is; typed
// letters match them without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pstring.h"
#include "screen.h"

namespace bfentry::entry {

// Between the ticked choices of a multi field, in its variable and on screen.
inline constexpr std::string_view kChoiceJoin = ", ";

// Error number for a list AddChoiceField cannot take (fatal while a screen
// is built, as the engine's other misuse is).
inline constexpr uint8_t kErrBadChoices = 10;
inline constexpr const char* kMsgBadChoices = "Invalid list of choices.";

// A field's list, owned by the field.  Invariants (AddChoiceField checks
// them): at least one choice, none empty, none twice, each at most 254
// bytes; in a multi list no choice holds ", " and all of them joined fit
// 254 bytes, so every value is one variable and reads back one way.
struct ChoiceList {
  std::vector<std::string> items;
  bool multi = false;
};

// Why `choices` cannot make a list (one line, naming the first fault), or
// "" when they can.
std::string ChoiceListFault(const std::vector<std::string>& choices, bool multi);

// Adds a choice field.  `width` 0 shows the longest value whole; a narrower
// one scrolls.  `variable` must hold the longest value (refused with error
// 2 otherwise).  Ends the program (exit code 1) on any error.
void AddChoiceField(EntryScreen& screen, std::string_view prompt, uint16_t prompt_row,
                    uint16_t prompt_col, uint16_t field_row, uint16_t field_col, uint8_t width,
                    uint16_t help_index, const std::vector<std::string>& choices, bool multi,
                    StrVar variable);

// Letters compared without case, on the active page.
bool SameLetters(uint8_t a, uint8_t b);

// The first choice, from `from` on and then from the start, that begins
// with `typed` (without case); -1 when none does or `typed` is empty.
int FirstChoiceStarting(const ChoiceList& list, std::string_view typed, int from = 0);

// The choices `value` names, by index ascending: one for a single list, any
// number for a multi list; empty for a blank value.  Nothing when the value
// is not made of the list's choices exactly as they are written (`fold`:
// or as written but for case).
std::optional<std::vector<int>> ChoicesIn(const ChoiceList& list, std::string_view value,
                                          bool fold = false);

// The value of the ticked choices (ascending indexes): the choice, or the
// choices joined by kChoiceJoin.
std::string ChoiceText(const ChoiceList& list, const std::vector<int>& ticked);

// The longest value the list makes, in bytes.
int LongestChoiceValue(const ChoiceList& list);

// Moves the value between the variable and EditBuf; a variable that names
// no choice loads as blank.
void ChoiceConverter(EntryField& field, bool store);

}  // namespace bfentry::entry
