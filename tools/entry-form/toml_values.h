// SPDX-License-Identifier: MIT
// The description reader's handling of TOML values: each key's value read
// as the type it must be, or a Failure naming the key and where it stands
// in the file, and unknown keys named with the nearest known one.  Inside
// entry-form's reader only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <toml++/toml.h>

namespace entry_form::toml_reading {

// Thrown inside the reader; ReadDescription turns it into the message.
struct Failure {
  toml::source_position at;
  std::string what;
};

// Throws the Failure of `what` at `at`.
[[noreturn]] void Fail(const toml::source_region& at, std::string what);

// A message quotes at most kMaxQuoted characters of a name or key from the
// input, and its reason (what follows FILE:LINE:COL) is at most kMaxReason
// characters whatever the parser quotes, so a 1 MB key gives a line one can
// read.  "..." marks a cut.
constexpr size_t kMaxQuoted = 40;
constexpr size_t kMaxReason = 200;

// The first `limit` characters of UTF-8 `s` (a shielded character is one),
// "..." after a cut.
std::string Cut(std::string_view s, size_t limit);
// `s` cut to kMaxQuoted characters, in single quotes.
std::string Quoted(std::string_view s);

// "a string", "an integer", ... for a message.
std::string_view TypeName(const toml::node& n);
// Fails: `key` must be `want`, not what `n` is.
[[noreturn]] void WrongType(const toml::key& key, const toml::node& n, std::string_view want);
size_t EditDistance(std::string_view a, std::string_view b);

using Entry = std::pair<const toml::key*, const toml::node*>;

// A table's entries in the order they stand in the file (the library keeps
// them sorted by key), so the first problem reported is the first one met.
std::vector<Entry> InFileOrder(const toml::table& t);

// Fails at the first key not in `known`, naming the nearest known one.
template <size_t N>
void CheckKeys(const std::vector<Entry>& entries, const std::array<std::string_view, N>& known) {
  for (const auto& [key, node] : entries) {
    const std::string_view k = key->str();
    if (std::find(known.begin(), known.end(), k) != known.end()) continue;
    std::string_view nearest = known[0];
    size_t best = EditDistance(k, nearest);
    for (std::string_view candidate : known) {
      const size_t d = EditDistance(k, candidate);
      if (d < best) best = d, nearest = candidate;
    }
    Fail(key->source(), "unknown key " + Quoted(k) + " (the nearest known key is '" +
                            std::string(nearest) + "')");
  }
}

// A string value as the form's bytes (text.h; controls only when allowed); an
// integer from `lo` to `hi`; a boolean.
std::string GetText(const toml::key& key, const toml::node& n, bool allow_controls);
int64_t GetInteger(const toml::key& key, const toml::node& n, int64_t lo, int64_t hi);
bool GetBool(const toml::key& key, const toml::node& n);

}  // namespace entry_form::toml_reading
