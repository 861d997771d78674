// SPDX-License-Identifier: MIT
#include "tools/entry-form/toml_values.h"

#include <algorithm>

#include "tools/entry-form/text.h"
#include "tools/entry-form/toml_guard.h"

namespace entry_form::toml_reading {

[[noreturn]] void Fail(const toml::source_region& at, std::string what) {
  throw Failure{at.begin, std::move(what)};
}

std::string Cut(std::string_view s, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80 && chars++ == limit)
      return std::string(s.substr(0, i)) + "...";
  return std::string(s);
}

std::string Quoted(std::string_view s) { return "'" + Cut(s, kMaxQuoted) + "'"; }

std::string_view TypeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a float";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    default: return "nothing";
  }
}

[[noreturn]] void WrongType(const toml::key& key, const toml::node& n, std::string_view want) {
  Fail(n.source(), "'" + std::string(key.str()) + "' must be " + std::string(want) + ", not " +
                       std::string(TypeName(n)));
}

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::vector<Entry> InFileOrder(const toml::table& t) {
  std::vector<Entry> entries;
  for (auto&& [key, node] : t) entries.emplace_back(&key, &node);
  auto before = [](const Entry& a, const Entry& b) {
    const toml::source_position pa = a.first->source().begin, pb = b.first->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  };
  std::sort(entries.begin(), entries.end(), before);
  return entries;
}

std::string GetText(const toml::key& key, const toml::node& n, bool allow_controls) {
  const auto* s = n.as_string();
  if (!s) WrongType(key, n, "a string");
  std::string bad;
  std::optional<std::string> text =
      Utf8ToForm(UnshieldFromTomlParser(s->get()), allow_controls, &bad);
  if (!text) Fail(n.source(), "'" + std::string(key.str()) + "' holds " + bad);
  return *text;
}

int64_t GetInteger(const toml::key& key, const toml::node& n, int64_t lo, int64_t hi) {
  const auto* v = n.as_integer();
  if (!v) WrongType(key, n, "an integer");
  const int64_t x = v->get();
  if (x < lo || x > hi)
    Fail(n.source(), "'" + std::string(key.str()) + "' is " + std::to_string(x) +
                         "; it must be from " + std::to_string(lo) + " to " + std::to_string(hi));
  return x;
}

bool GetBool(const toml::key& key, const toml::node& n) {
  const auto* v = n.as_boolean();
  if (!v) WrongType(key, n, "a boolean (true or false)");
  return v->get();
}

}  // namespace entry_form::toml_reading
