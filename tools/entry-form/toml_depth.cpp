// SPDX-License-Identifier: MIT
#include "tools/entry-form/toml_depth.h"

#include <cstdint>
#include <vector>

namespace entry_form {

namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view t) : t_(t) {}

  bool Run(DepthFailure& failure);

 private:
  bool AtEnd() const { return i_ >= t_.size(); }
  char Peek(size_t ahead = 0) const { return i_ + ahead < t_.size() ? t_[i_ + ahead] : '\0'; }

  // Moves past one byte, keeping the line and the column (in characters).
  void Step() {
    const auto b = static_cast<uint8_t>(t_[i_++]);
    if (b == '\n') {
      ++line_;
      column_ = 1;
    } else if ((b & 0xC0) != 0x80) {
      ++column_;
    }
  }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r')) Step();
  }

  // A string of any of the four kinds, from its opening quote; an
  // unterminated one-line string ends at the line's end, where the library
  // refuses it.
  void SkipString() {
    const char q = Peek();
    const bool basic = q == '"';
    if (Peek(1) == q && Peek(2) == q) {
      for (int k = 0; k < 3; ++k) Step();
      while (!AtEnd()) {
        if (basic && Peek() == '\\') {
          Step();
          if (!AtEnd()) Step();
        } else if (Peek() == q && Peek(1) == q && Peek(2) == q) {
          for (int k = 0; k < 3; ++k) Step();
          // Up to two more quotes close it, as content.
          for (int k = 0; k < 2 && Peek() == q; ++k) Step();
          return;
        } else {
          Step();
        }
      }
      return;
    }
    Step();
    while (!AtEnd() && Peek() != '\n') {
      if (basic && Peek() == '\\') {
        Step();
        if (!AtEnd() && Peek() != '\n') Step();
      } else if (Peek() == q) {
        Step();
        return;
      } else {
        Step();
      }
    }
  }

  static bool Bare(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  }

  // The parts of the key starting here, and moves past it; 0 when no key
  // starts here.
  long KeyParts() {
    long parts = 0;
    while (true) {
      SkipBlanks();
      if (Bare(Peek())) {
        while (Bare(Peek())) Step();
      } else if (Peek() == '"' || Peek() == '\'') {
        SkipString();
      } else {
        return parts;  // a dot with nothing after it is the library's to refuse
      }
      ++parts;
      SkipBlanks();
      if (Peek() != '.') return parts;
      Step();
    }
  }

  bool Check(long depth, int line, int column, DepthFailure& failure) const {
    if (depth <= kMaxKeyDepth) return true;
    failure = {line, column,
               "a key nests " + std::to_string(depth) + " levels deep (its dotted parts, its "
               "table header and the tables around it); at most " +
                   std::to_string(kMaxKeyDepth) + " are allowed"};
    return false;
  }

  struct Open {
    char bracket;  // '{' or '['
    long levels;   // what it adds to the depth of what is inside it
  };

  std::string_view t_;
  size_t i_ = 0;
  int line_ = 1, column_ = 1;
  std::vector<Open> open_;
  long header_ = 0;  // levels of the current table header
  long inside_ = 0;  // levels of the inline tables and arrays open
};

bool Scanner::Run(DepthFailure& failure) {
  bool expect_key = true;   // at a line's start outside values, or after "{" or ","
  bool after_equals = false;
  long last_key = 0;        // parts of the key before the "=" just read
  while (!AtEnd()) {
    const char c = Peek();
    if (c == ' ' || c == '\t' || c == '\r') {
      Step();
      continue;
    }
    if (c == '\n') {
      Step();
      if (open_.empty()) expect_key = true;
      continue;
    }
    if (c == '#') {
      while (!AtEnd() && Peek() != '\n') Step();
      continue;
    }
    const int line = line_, column = column_;
    if (expect_key && open_.empty() && c == '[') {
      const bool array = Peek(1) == '[';
      Step();
      if (array) Step();
      SkipBlanks();
      const int key_line = line_, key_column = column_;
      const long parts = KeyParts();
      header_ = parts + (array ? 1 : 0);
      if (!Check(header_, key_line, key_column, failure)) return false;
      expect_key = false;
      continue;
    }
    if (expect_key) {
      expect_key = false;
      const long parts = KeyParts();
      if (parts > 0) {
        if (!Check(header_ + inside_ + parts, line, column, failure)) return false;
        last_key = parts;
        after_equals = false;
        continue;
      }
    }
    if (c == '=') {
      Step();
      after_equals = true;
      continue;
    }
    const bool value_of_key = after_equals;
    after_equals = false;
    if (c == '"' || c == '\'') {
      SkipString();
    } else if (c == '{' || c == '[') {
      // A value of a key lies where the key's last part does; an element
      // of an array one level below the array.
      const long levels = value_of_key ? last_key : 1;
      open_.push_back({c, levels});
      inside_ += levels;
      Step();
      expect_key = c == '{';
    } else if ((c == '}' || c == ']') && !open_.empty()) {
      inside_ -= open_.back().levels;
      open_.pop_back();
      Step();
    } else if (c == ',' && !open_.empty() && open_.back().bracket == '{') {
      Step();
      expect_key = true;
    } else {
      Step();
    }
  }
  return true;
}

}  // namespace

bool KeysNestWithinLimit(std::string_view text, DepthFailure& failure) {
  return Scanner(text).Run(failure);
}

}  // namespace entry_form
