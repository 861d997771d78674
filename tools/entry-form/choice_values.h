// SPDX-License-Identifier: MIT
// entry-form's side of choice fields: naming a value of the list from the
// outside (the description's `value`, --set, --values-from) and writing a
// multi field's ticked choices for a script.
//
// Inside, a field's value is the engine's: the choice, or the ticked
// choices in list order joined by ", " (entry/choice_field.h).  Outside, a
// multi value is its choices joined by the field's separator, or a JSON
// array.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/entry-form/description.h"

namespace entry_form {

// The field's value for choices given one by one (code page bytes; letters
// may differ in case, and surrounding blanks are dropped); nothing, with
// one line in `why` listing the choices, when one is not in the list or
// there are several for a field of one.
std::optional<std::string> ChoiceValue(const FieldSpec& f, const std::vector<std::string>& given,
                                       std::string& why);

// Text split at every `separator` (not empty); "" gives no parts.
std::vector<std::string> SplitAt(std::string_view text, std::string_view separator);

// The ticked choices of a value as the engine holds it.
std::vector<std::string> TickedChoices(std::string_view value);

// `choices` joined by `separator`.
std::string JoinChoices(const std::vector<std::string>& choices, std::string_view separator);

// A multi field's values (UTF-8, as the engine holds them) as a format
// other than JSON writes them: joined by the field's separator.  JSON keeps
// them, for FormatJson to make arrays of the fields ListFields marks.
void JoinForOutput(const Description& d, std::vector<std::vector<std::string>>& records);
std::vector<bool> ListFields(const Description& d);

// The choices of a field as messages list them: "tcp, udp, icmp" (UTF-8).
std::string ListOfChoices(const FieldSpec& f);

}  // namespace entry_form
