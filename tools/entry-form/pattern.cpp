// SPDX-License-Identifier: MIT
#include "tools/entry-form/pattern.h"

#include <re2/re2.h>

#include "tools/entry-form/text.h"

namespace entry_form {

namespace {

// The refusal for what RE2 reports, in the words of the manual page.
std::string Reason(const re2::RE2& re) {
  const std::string& arg = re.error_arg();
  switch (re.error_code()) {
    case re2::RE2::ErrorBadEscape:
      if (arg.size() >= 2 && arg[1] >= '1' && arg[1] <= '9')
        return "has a back-reference (" + arg + "), which patterns cannot hold";
      break;
    case re2::RE2::ErrorBadPerlOp:
      if (arg == "(?=" || arg == "(?!" || arg == "(?<")
        return "has a lookahead or lookbehind (" + arg + "), which patterns cannot hold";
      break;
    case re2::RE2::ErrorRepeatSize:
      return "repeats more than 1000 times (counts that nest multiply): " + arg;
    case re2::RE2::ErrorPatternTooLarge:
      return "is too large once its counted repetitions are expanded";
    default:
      break;
  }
  return "is not a valid pattern: " + re.error();
}

}  // namespace

Pattern CompilePattern(std::string_view utf8, std::string& error) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_log_errors(false);  // the reason goes into the message instead
  auto re = std::make_shared<const re2::RE2>(re2::StringPiece(utf8.data(), utf8.size()), options);
  if (!re->ok()) {
    error = Reason(*re);
    return nullptr;
  }
  if (re->ProgramSize() > kMaxPatternProgram) {
    error = "is too large once its counted repetitions are expanded (" +
            std::to_string(re->ProgramSize()) + " instructions; at most " +
            std::to_string(kMaxPatternProgram) + ")";
    return nullptr;
  }
  return re;
}

bool MatchesWhole(const re2::RE2& pattern, std::string_view bytes) {
  const std::string text = FormToUtf8(bytes);
  return re2::RE2::FullMatch(re2::StringPiece(text.data(), text.size()), pattern);
}

}  // namespace entry_form
