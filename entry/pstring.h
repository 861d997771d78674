// SPDX-License-Identifier: MIT
// Length-prefixed strings of at most 255 bytes, laid out as byte 0 = length,
// bytes 1..255 = characters, so positions are 1-based like the rest of the
// engine.  `PStr` is the engine's one text type: fixed capacity, no heap.
// `StrVar` is a caller's variable seen through its capacity, so the engine
// can never write past what the caller owns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bfentry::entry {

class PStr {
 public:
  static constexpr int kMax = 255;

  PStr() { b_[0] = 0; }
  PStr(std::string_view s) { Assign(s); }  // NOLINT: implicit by design
  PStr(const char* s) { Assign(std::string_view(s)); }  // NOLINT

  int Length() const { return b_[0]; }
  bool Empty() const { return b_[0] == 0; }
  // Sets the length byte only; characters beyond the old length keep
  // whatever bytes they held (as a length-prefixed string does).
  void SetLength(int n) { b_[0] = static_cast<uint8_t>(std::clamp(n, 0, kMax)); }

  // 1-based character access; index 0 is the length byte.  Indices above the
  // length but within 255 are legal storage, as in the original layout.
  uint8_t& operator[](int i) { return b_[i]; }
  uint8_t operator[](int i) const { return b_[i]; }

  uint8_t* Bytes() { return b_; }
  const uint8_t* Bytes() const { return b_; }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(b_ + 1), b_[0]};
  }
  std::string Str() const { return std::string(View()); }

  // Copies at most 255 bytes; longer input is cut.
  void Assign(std::string_view s) {
    size_t n = std::min<size_t>(s.size(), kMax);
    std::memmove(b_ + 1, s.data(), n);
    b_[0] = static_cast<uint8_t>(n);
  }
  void Append(uint8_t c) {
    if (b_[0] < kMax) b_[++b_[0]] = c;
  }
  void Append(std::string_view s) {
    for (char c : s) Append(static_cast<uint8_t>(c));
  }
  // Removes `count` characters from 1-based `pos` (clamped to the string).
  void Delete(int pos, int count) {
    int len = b_[0];
    if (pos < 1 || pos > len || count <= 0) return;
    count = std::min(count, len - pos + 1);
    std::memmove(b_ + pos, b_ + pos + count, static_cast<size_t>(len - pos - count + 1));
    b_[0] = static_cast<uint8_t>(len - count);
  }
  // Inserts `c` before 1-based `pos` (1..length+1); a full string drops it.
  void Insert(int pos, uint8_t c) {
    int len = b_[0];
    if (pos < 1 || pos > len + 1 || len >= kMax) return;
    std::memmove(b_ + pos + 1, b_ + pos, static_cast<size_t>(len - pos + 1));
    b_[pos] = c;
    b_[0] = static_cast<uint8_t>(len + 1);
  }
  // 1-based position of the first `c`, 0 if none.
  int Find(uint8_t c) const {
    for (int i = 1; i <= b_[0]; ++i)
      if (b_[i] == c) return i;
    return 0;
  }
  // 1-based position of the first occurrence of `s`, 0 if none or `s` empty.
  int Find(std::string_view s) const {
    if (s.empty()) return 0;
    auto p = View().find(s);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
  }

  friend bool operator==(const PStr& a, const PStr& b) {
    return a.View() == b.View();
  }

 private:
  uint8_t b_[256];
};

// A caller-owned length-prefixed variable: `bytes[0]` is its length and
// `bytes[1..capacity]` its characters.  Writes through it are cut to the
// capacity.
struct StrVar {
  uint8_t* bytes = nullptr;
  uint8_t capacity = 0;

  int Length() const { return bytes ? bytes[0] : 0; }
  std::string_view View() const {
    return bytes ? std::string_view(reinterpret_cast<const char*>(bytes + 1),
                                    bytes[0])
                 : std::string_view();
  }
  // Plain string assignment: the length byte and that many characters; the
  // bytes after them keep what they held.
  void Assign(std::string_view s) const {
    if (!bytes) return;
    size_t n = std::min<size_t>(s.size(), capacity);
    std::memmove(bytes + 1, s.data(), n);
    bytes[0] = static_cast<uint8_t>(n);
  }
  void Truncate(int n) const {
    if (bytes && n >= 0 && n < bytes[0]) bytes[0] = static_cast<uint8_t>(n);
  }
};

// Fixed-capacity variable storage with the same layout; zero bytes are the
// empty string, so a zero-filled record is a record of empty values.
template <int N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  uint8_t bytes[static_cast<size_t>(N) + 1] = {};

  StrVar Var() { return StrVar{bytes, static_cast<uint8_t>(N)}; }
  std::string_view View() const {
    return {reinterpret_cast<const char*>(bytes + 1), bytes[0]};
  }
  int Length() const { return bytes[0]; }
  void Assign(std::string_view s) { Var().Assign(s); }
};

}  // namespace bfentry::entry
