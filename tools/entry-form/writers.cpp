/*
 * Builds the output text for entry records, each formatter filling and returning its own string
 * with no shared state. The formats differ mainly in escaping. Lines writes values raw, shell
 * passes them through ShellQuote, JSON leaves escaping to the library, and CSV sends header names
 * and values alike through AppendCsvCell.
 */
#include "tools/entry-form/writers.h"

#include <nlohmann/json.hpp>

namespace entry_form {

std::optional<Format> ParseFormat(std::string_view word) {
  if (word == "lines") return Format::kLines;
  if (word == "shell") return Format::kShell;
  if (word == "json") return Format::kJson;
  if (word == "csv") return Format::kCsv;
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

std::string FormatJson(const std::vector<std::string>& names, const std::vector<Record>& records,
                       bool json_lines) {
  std::string out;
  for (const Record& r : records) {
    // The ordered variant keeps keys in the order of names; plain json would sort them.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (size_t i = 0; i < names.size() && i < r.size(); ++i) object[names[i]] = r[i];
    // Values come from code page 437 and are valid UTF-8; `replace` only
    // keeps a stray byte from throwing.
    out += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += '\n';
    // Without json_lines only the first record is written; no records give an empty string, not
    // {}.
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

}  // namespace entry_form
