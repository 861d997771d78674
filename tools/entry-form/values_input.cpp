// SPDX-License-Identifier: MIT
#include "tools/entry-form/values_input.h"

#include <nlohmann/json.hpp>

#include "entry/date.h"

#include "tools/entry-form/choice_values.h"
#include "tools/entry-form/runner.h"
#include "tools/entry-form/text.h"

namespace entry_form {

namespace {

// A name as a message quotes it: on one line, each control character a '?'.
std::string Printable(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

// A multi choice field's choices as an array of strings (as -o json writes
// them): joined by the field's separator, as --set takes them.  Nothing
// when a member is not a string or holds the separator.
std::optional<std::string> JoinedChoices(const nlohmann::ordered_json& array, const FieldSpec& f) {
  std::vector<std::string> items;
  for (const auto& e : array) {
    if (!e.is_string()) return std::nullopt;
    items.push_back(e.get<std::string>());
    if (items.back().find(f.separator) != std::string::npos) return std::nullopt;
  }
  return JoinChoices(items, f.separator);
}

std::optional<NamedValues> ParseJson(std::string_view text, std::string_view source,
                                     std::string& error, const Description* d) {
  // Nothing below the members of the members' arrays is kept: anything
  // deeper is parsed and dropped at once (and the member then refused), so
  // deep nesting builds nothing.
  const auto shallow = [](int depth, nlohmann::ordered_json::parse_event_t /*event*/,
                          nlohmann::ordered_json& /*parsed*/) { return depth <= 2; };
  nlohmann::ordered_json j;
  try {
    j = nlohmann::ordered_json::parse(text.begin(), text.end(), shallow);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1; the message itself quotes the input.
    error = std::string(source) + ": not a JSON object (" +
            (e.byte > 0 ? "error at byte " + std::to_string(e.byte) : std::string("empty")) + ")";
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    // out_of_range: a number too large for a double.
    error = std::string(source) + ": not a JSON object (a number out of range)";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = std::string(source) + ": not a JSON object";
    return std::nullopt;
  }
  NamedValues out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_discarded()) {
      error = std::string(source) + ": the value of '" + Printable(it.key()) +
              "' must be a string, a number or a boolean";
      return std::nullopt;
    } else if (v.is_string()) {
      out.emplace_back(it.key(), v.get<std::string>());
    } else if (v.is_number() || v.is_boolean()) {
      out.emplace_back(it.key(), v.dump());
    } else if (const int i = d && v.is_array() ? FindField(*d, it.key()) : -1;
               i >= 0 && d->fields[static_cast<size_t>(i)].multi) {
      const FieldSpec& f = d->fields[static_cast<size_t>(i)];
      const std::optional<std::string> joined = JoinedChoices(v, f);
      if (!joined) {
        error = std::string(source) + ": the value of '" + Printable(it.key()) +
                "' must be an array of strings without '" + f.separator + "' in them";
        return std::nullopt;
      }
      out.emplace_back(it.key(), *joined);
    } else {
      error = std::string(source) + ": the value of '" + Printable(it.key()) +
              "' must be a string, a number or a boolean";
      return std::nullopt;
    }
  }
  return out;
}

// A date field's refusal of a start value, quoting it as given (`given`)
// rather than as laid into the picture (`laid`), which a short one is not.
std::string DateCheck(const FieldSpec& f, std::string_view given, std::string_view laid) {
  if (DateFieldRefusal(f, laid).empty()) return "";
  return bfentry::entry::DateRefusal(given, *f.date, f.earliest, f.latest).value_or("");
}

}  // namespace

std::optional<NamedValues> ParseValues(std::string_view text, std::string_view source,
                                       std::string& error, const Description* d) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '{')
    return ParseJson(text, source, error, d);
  NamedValues out;
  size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = std::string(source) + ":" + std::to_string(line_number) +
              ": not a name=value line";
      return std::nullopt;
    }
    out.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
  }
  return out;
}

std::string SetValue(const Description& d, const std::string& name, const std::string& utf8,
                     std::vector<std::string>& initial) {
  const int i = FindField(d, name);
  if (i < 0) return Printable(name) + ": the description has no such field";
  const FieldSpec& f = d.fields[static_cast<size_t>(i)];
  std::string bad;
  if (!f.choices.empty()) {
    // A multi field's choices come joined by its separator, as it writes them.
    std::vector<std::string> given;
    for (const std::string& part : f.multi ? SplitAt(utf8, f.separator) : std::vector{utf8}) {
      const std::optional<std::string> text = Utf8ToForm(part, false, &bad);
      if (!text) return name + ": the value holds " + bad;
      given.push_back(*text);
    }
    std::string why;
    const std::optional<std::string> value = ChoiceValue(f, given, why);
    if (!value) return name + ": " + why;
    initial[static_cast<size_t>(i)] = *value;
    return "";
  }
  const std::optional<std::string> value = Utf8ToForm(utf8, true, &bad);
  if (!value) return name + ": the value holds " + bad;
  if (value->size() > f.picture.size())
    return name + ": the value is " + std::to_string(value->size()) +
           " characters long; the field holds " + std::to_string(f.picture.size());
  // A date's own message says more than the picture's ("1/2/1999 is not
  // a date (DD/MM/YYYY)", not "position 2 does not take '/'").
  const std::string laid = LaidIntoPicture(f, *value);
  if (const std::string why = DateCheck(f, *value, laid); !why.empty())
    return name + ": " + FormToUtf8(why);
  if (const std::string why = PictureRefusal(f, *value); !why.empty())
    return name + ": " + FormToUtf8(why);
  initial[static_cast<size_t>(i)] = laid;
  return "";
}

}  // namespace entry_form
