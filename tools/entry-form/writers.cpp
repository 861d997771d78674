// SPDX-License-Identifier: MIT
#include "tools/entry-form/writers.h"

#include <nlohmann/json.hpp>

#include "tools/entry-form/choice_values.h"

namespace entry_form {

std::optional<Format> ParseFormat(std::string_view word) {
  if (word == "lines") return Format::kLines;
  if (word == "shell") return Format::kShell;
  if (word == "json") return Format::kJson;
  if (word == "csv") return Format::kCsv;
  if (word == "nul") return Format::kNul;
  return std::nullopt;
}

std::string ShellQuote(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') {
      // Closes the quoted run, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string FormatLines(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records)
    for (const std::string& v : r) {
      out += v;
      out += '\n';
    }
  return out;
}

std::string FormatShell(const std::vector<std::string>& names, const Record& record) {
  std::string out;
  // Stops at the shorter list, so a name without a value gets no assignment.
  for (size_t i = 0; i < names.size() && i < record.size(); ++i) {
    out += names[i];
    out += '=';
    out += ShellQuote(record[i]);
    out += '\n';
  }
  return out;
}

bool IsShellVariable(std::string_view name) {
  // POSIX sh, bash, dash and ksh's own, and those the C library and common
  // commands read from the environment.
  static constexpr std::string_view kNames[] = {
      "BASH", "BASHOPTS", "BASHPID", "CDPATH", "COLUMNS", "DIRSTACK", "EDITOR", "ENV", "EPOCHREALTIME",
      "EPOCHSECONDS", "EUID", "FCEDIT", "FIGNORE", "FUNCNAME", "GLOBIGNORE", "GROUPS", "HOME",
      "HOSTFILE", "HOSTNAME", "HOSTTYPE", "IFS", "IGNOREEOF", "INPUTRC", "LANG", "LANGUAGE",
      "LINENO", "LINES", "LOGNAME", "MACHTYPE", "MAIL", "MAILCHECK", "MAILPATH", "OLDPWD",
      "OPTARG", "OPTERR", "OPTIND", "OSTYPE", "PAGER", "PATH", "PIPESTATUS", "POSIXLY_CORRECT",
      "PPID", "PROMPT_COMMAND", "PS0", "PS1", "PS2", "PS3", "PS4", "PWD", "RANDOM", "REPLY",
      "SECONDS", "SHELL", "SHELLOPTS", "SHLVL", "SRANDOM", "TERM", "TIMEFORMAT", "TMOUT",
      "TMPDIR", "TZ", "UID", "USER", "VISUAL"};
  static constexpr std::string_view kPrefixes[] = {"BASH_", "COMP_", "HIST", "LC_", "LD_",
                                                   "READLINE_"};
  for (std::string_view n : kNames)
    if (name == n) return true;
  for (std::string_view p : kPrefixes)
    if (name.substr(0, p.size()) == p) return true;
  return name == "_";
}

std::string FormatJson(const std::vector<std::string>& names, const std::vector<Record>& records,
                       bool json_lines, const std::vector<bool>& lists) {
  std::string out;
  for (const Record& r : records) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (size_t i = 0; i < names.size() && i < r.size(); ++i) {
      if (i < lists.size() && lists[i]) object[names[i]] = TickedChoices(r[i]);
      else object[names[i]] = r[i];
    }
    // Values come from the form's page and are valid UTF-8; `replace` only
    // keeps a stray byte from throwing.
    out += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += '\n';
    if (!json_lines) break;
  }
  return out;
}

namespace {

void AppendCsvCell(std::string& out, std::string_view v) {
  if (v.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += v;
    return;
  }
  out += '"';
  for (char c : v) {
    // Doubles an inner quote: a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& cells) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvCell(out, cells[i]);
  }
  out += "\r\n";
}

}  // namespace

std::string FormatCsv(const std::vector<std::string>& names, const std::vector<Record>& records) {
  std::string out;
  // The header row is written even when there are no records.
  AppendCsvRow(out, names);
  for (const Record& r : records) AppendCsvRow(out, r);
  return out;
}

std::string FormatNul(const std::vector<std::string>& names, const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records)
    for (size_t i = 0; i < names.size() && i < r.size(); ++i) {
      out += names[i];
      out += '=';
      out += r[i];
      out += '\0';
    }
  return out;
}

}  // namespace entry_form
