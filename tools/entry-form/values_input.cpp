// SPDX-License-Identifier: MIT
#include "tools/entry-form/values_input.h"

#include <nlohmann/json.hpp>

namespace entry_form {

namespace {

std::optional<NamedValues> ParseJson(std::string_view text, std::string_view source,
                                     std::string& error) {
  // Nothing below the object's members is kept: a deeper array or object
  // is parsed and dropped at once (and the member then refused), so deep
  // nesting builds nothing.
  const auto shallow = [](int depth, nlohmann::ordered_json::parse_event_t /*event*/,
                          nlohmann::ordered_json& /*parsed*/) { return depth <= 1; };
  nlohmann::ordered_json j;
  try {
    j = nlohmann::ordered_json::parse(text.begin(), text.end(), shallow);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1; the message itself quotes the input.
    error = std::string(source) + ": not a JSON object (" +
            (e.byte > 0 ? "error at byte " + std::to_string(e.byte) : std::string("empty")) + ")";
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
      error = std::string(source) + ": the value of '" + it.key() +
              "' must be a string, a number or a boolean";
      return std::nullopt;
    } else if (v.is_string()) {
      out.emplace_back(it.key(), v.get<std::string>());
    } else if (v.is_number() || v.is_boolean()) {
      out.emplace_back(it.key(), v.dump());
    } else {
      error = std::string(source) + ": the value of '" + it.key() +
              "' must be a string, a number or a boolean";
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::optional<NamedValues> ParseValues(std::string_view text, std::string_view source,
                                       std::string& error) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && text[first] == '{') return ParseJson(text, source, error);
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

}  // namespace entry_form
