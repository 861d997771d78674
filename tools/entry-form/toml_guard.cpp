#include "tools/entry-form/toml_guard.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace entry_form {

namespace {

class Scanner {
 public:
  Scanner(std::string_view text, GuardFailure& failure) : t_(text), failure_(failure) {}

  bool Run() {
    while (i_ < t_.size()) {
      const char c = t_[i_];
      if (static_cast<uint8_t>(c) >= 0x80) {
        if (!Next()) return true;
        return Fail("character " + Name() + " is allowed only inside strings and comments");
      }
      if (c == '#') {
        while (i_ < t_.size() && t_[i_] != '\n') Advance();
        continue;
      }
      if (c == '"' || c == '\'') {
        if (!String(c)) return false;
        if (stop_) return true;
        value_ = fresh_ = false;
        continue;
      }
      const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
      if (!blank) fresh_ = c == '=' || c == '[' || c == ',';
      switch (c) {
        case '=': value_ = true; break;
        case '[': if (value_) open_.push_back('['); break;
        case '{': if (value_) open_.push_back('{'), value_ = false; break;
        case ']':
        case '}':
          if (!open_.empty()) open_.pop_back();
          value_ = false;
          break;
        case ',':
          value_ = !open_.empty() && open_.back() == '[';
          break;
        case '\n':
          if (open_.empty()) value_ = false;
          break;
        default: break;
      }
      Advance();
    }
    return true;
  }

 private:
  // A string from its opening quote; a key's may hold ASCII only.
  bool String(char quote) {
    // A string glued to a bare word is read as part of that word.
    const bool key = !(value_ && fresh_);
    const bool triple = t_.substr(i_, 3) == std::string(3, quote);
    const bool basic = quote == '"';
    for (int k = 0; k < (triple ? 3 : 1); ++k) Advance();
    while (i_ < t_.size()) {
      if (triple ? t_.substr(i_, 3) == std::string(3, quote) : t_[i_] == quote) {
        for (int k = 0; k < (triple ? 3 : 1); ++k) Advance();
        return true;
      }
      if (!triple && t_[i_] == '\n') return true;  // unterminated: the parser says so
      if (basic && t_[i_] == '\\') {
        Advance();
        if (i_ >= t_.size()) return true;
        if (triple && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n')) {
          while (i_ < t_.size() &&
                 (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\r' || t_[i_] == '\n'))
            Advance();
          if (i_ < t_.size() && static_cast<uint8_t>(t_[i_]) >= 0x80) {
            if (!Next()) return Stop();
            return Fail("character " + Name() + " right after a line-ending backslash; write "
                        "it as \\u" + Name().substr(2));
          }
          continue;
        }
      }
      if (static_cast<uint8_t>(t_[i_]) >= 0x80) {
        if (!Next()) return Stop();
        if (key) return Fail("character " + Name() + " in a quoted key; keys are ASCII names");
      }
      Advance();
    }
    return true;
  }

  void Advance() {
    if (t_[i_] == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<uint8_t>(t_[i_]) & 0xC0) != 0x80) {
      ++column_;
    }
    ++i_;
  }

  // Decodes the character at i_ into cp_ without moving; false when it is
  // not well-formed UTF-8.
  bool Next() {
    const auto b0 = static_cast<uint8_t>(t_[i_]);
    const int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i_ + static_cast<size_t>(extra) >= t_.size()) return false;
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<uint8_t>(t_[i_ + static_cast<size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    cp_ = cp;
    return true;
  }

  std::string Name() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp_));
    return buf;
  }

  bool Fail(std::string what) {
    failure_ = {line_, column_, std::move(what)};
    return false;
  }
  bool Stop() {
    stop_ = true;
    return true;
  }

  std::string_view t_;
  GuardFailure& failure_;
  size_t i_ = 0;
  int line_ = 1, column_ = 1;
  char32_t cp_ = 0;
  bool value_ = false;     // a string here would be a value, not a key
  bool fresh_ = false;     // only blanks since the '=', '[' or ',' before
  bool stop_ = false;      // malformed UTF-8 met: the rest is the parser's
  std::vector<char> open_;  // the arrays and inline tables the scan is inside
};

}  // namespace

bool SafeForTomlParser(std::string_view text, GuardFailure& failure) {
  return Scanner(text, failure).Run();
}

}  // namespace entry_form
