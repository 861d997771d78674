#include "tools/entry-form/runner.h"

#include <algorithm>
#include <memory>
#include <regex>

#include "console/console.h"
#include "entry/edit_loop.h"
#include "entry/keys.h"
#include "entry/picture.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace entry_form {

namespace {

constexpr con::KeyWord kKeyF10 = 0x4400;
constexpr uint8_t kErrPattern = 100;
constexpr int kMessageCol = 2;
constexpr int kMessageWidth = con::Console::kCols - kMessageCol;  // columns 2 to 79

// What the hooks need; the engine's hooks are plain function pointers.
struct Session {
  const Description* description = nullptr;
  bool several = false;
  size_t record = 0, records = 1;
};
Session g_session;

std::string Trimmed(std::string_view v) {
  const size_t first = v.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(v.substr(first, v.find_last_not_of(' ') - first + 1));
}

// Whether no edit position of the picture holds anything but a blank: the
// literals alone ("  -  " of "!!-99") are no value.
bool Blank(const FieldSpec& f, std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const bool edit = i >= f.picture.size() || entry::IsEditChar(static_cast<uint8_t>(f.picture[i]));
    if (edit && value[i] != ' ') return false;
  }
  return true;
}

// Writes `text` from the message column to column 79 of `row`, blanking the
// rest, so a shorter text leaves nothing of a longer one behind.
void ShowLine(int row, std::string_view text, uint8_t attr) {
  con::Console& c = con::Get();
  const std::string_view shown = text.substr(0, kMessageWidth);
  c.WriteText(row, kMessageCol, shown, attr);
  c.WriteRepeat(row, kMessageCol + static_cast<int>(shown.size()), ' ',
                kMessageWidth - static_cast<int>(shown.size()),
                g_session.description->colours.prompt);
}

void ShowStatus() {
  std::string line = "F10: done   Esc: cancel   F1: help";
  if (g_session.several) {
    line = "F10: done  Esc: cancel  F1: help  PgDn/PgUp: record";
    const std::string count = "Record " + std::to_string(g_session.record + 1) + " of " +
                              std::to_string(g_session.records);
    // The count ends at column 79; it is never pushed off by the keys.
    const size_t room = static_cast<size_t>(kMessageWidth);
    line.resize(std::max(line.size() + 2, room - std::min(room, count.size())), ' ');
    line += count;
  }
  ShowLine(kStatusRow, line, g_session.description->colours.status);
}

void ShowError(entry::EntryScreen& /*screen*/, uint8_t /*number*/, const entry::PStr& message) {
  ShowLine(kErrorRow, message.View(), g_session.description->colours.error);
}

// Runs after every edit the engine accepted: an error or a help text stays
// in view exactly until the user has got past it.
void AfterEdit(entry::EntryScreen& /*screen*/) {
  ShowLine(kErrorRow, "", g_session.description->colours.prompt);
  ShowStatus();
}

void ShowHelp(uint16_t /*kind*/, const void* /*context*/, uint16_t help_index) {
  const Description& d = *g_session.description;
  if (help_index < 1 || help_index > d.fields.size()) return;
  const std::string& help = d.fields[help_index - 1].help;
  ShowLine(kStatusRow, help.empty() ? "No help for this field." : help, d.colours.help);
}

// The help index of a field is its place in the description plus one.  A
// blank value is left to `required`.
bool MatchesPattern(const entry::EntryField& field, uint8_t& number, entry::PStr& message) {
  const FieldSpec& f = g_session.description->fields.at(field.HelpIndex - 1);
  if (Blank(f, field.EditBuf->View())) return true;
  const std::string text = Trimmed(field.EditBuf->View());
  bool matched = false;
  try {
    matched = std::regex_match(text, f.pattern);
  } catch (const std::regex_error&) {
    // Too complex to decide: refused like a mismatch, never a crash.
  }
  if (matched) return true;
  number = kErrPattern;
  message.Assign(f.message);
  return false;
}

void PaintFrame(const Description& d) {
  con::Console& c = con::Get();
  c.SetTextAttr(d.colours.prompt);
  c.ClearScreen();
  if (!d.title.empty())
    c.WriteText(kTitleRow, 1, con::Centre(d.title, con::Console::kCols), d.colours.title);
  ShowStatus();
}

void BuildScreen(entry::EntryScreen& screen, const Description& d,
                 std::vector<entry::ShortString<255>>& values) {
  con::Console& c = con::Get();
  // Colours reach the screen as given only with the monochrome mapping off,
  // and the colour setters map through it.  Ctrl-Break is a key (cancel),
  // never a way out that skips giving the terminal back.
  c.SetMonoMapping(false);
  c.SetBreakCheck(false);
  entry::SetPromptAttr(d.colours.prompt);
  entry::SetFieldAttr(d.colours.field);
  entry::SetSelFieldAttr(d.colours.selected);
  entry::SetCtrlAttr(d.colours.control);
  entry::SetSkipAttr(d.colours.skipped, d.colours.skipped);  // after the setters that set it too
  entry::engine.HelpRoutine = &ShowHelp;
  entry::AddCommand(entry::cmdDone, 1, kKeyF10, 0);

  entry::InitEntryScreen(screen);
  entry::SetWrapMode(screen, static_cast<uint8_t>(d.wrap));
  screen.BeepOnError = true;
  screen.ErrorHook = &ShowError;
  screen.PostEditHook = &AfterEdit;

  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldSpec& f = d.fields[i];
    entry::SetNumericOption(f.numeric);
    entry::SetRequiredOption(f.required);
    entry::SetClearFirstOption(f.clear_first);
    const auto width = static_cast<uint8_t>(f.width == static_cast<int>(f.picture.size()) ? 0 : f.width);
    entry::AddStringField(screen, f.prompt, static_cast<uint16_t>(f.row),
                          static_cast<uint16_t>(f.col), f.picture, static_cast<uint16_t>(f.row),
                          static_cast<uint16_t>(f.field_col), width,
                          static_cast<uint16_t>(i + 1), f.has_pattern ? &MatchesPattern : nullptr,
                          values[i].Var());
    entry::EntryField& added = *screen.LastField;
    if (f.masked) added.Options |= entry::foMasked;
    if (f.skipped) added.Options |= entry::foSkip;
    if (f.protect) added.Options |= entry::foProtected;
    added.PadChar = f.pad;
    added.Decimals = static_cast<uint8_t>(f.decimals);
  }
  entry::SetNumericOption(false);
  entry::SetRequiredOption(false);
  entry::SetClearFirstOption(false);
}

}  // namespace

RunResult RunForm(const Description& d, const std::vector<std::string>& initial,
                  bool several_records) {
  g_session = Session{&d, several_records, 0, 1};
  // One variable per field for the record on screen; 255 characters hold
  // any picture.  The engine keeps pointers into them: the vector never
  // grows after the fields are added.
  std::vector<entry::ShortString<255>> values(d.fields.size());
  RunResult result;
  result.records.push_back(initial);
  auto load = [&](size_t r) {
    for (size_t i = 0; i < values.size(); ++i) values[i].Assign(result.records[r][i]);
  };
  load(0);

  PaintFrame(d);
  entry::EntryScreen screen;
  BuildScreen(screen, d, values);

  uint16_t start = 0;
  for (;;) {
    const uint8_t code = entry::EditScreen(screen, start, false);
    start = screen.CurFieldNum;
    std::vector<std::string>& shown = result.records[g_session.record];
    for (size_t i = 0; i < values.size(); ++i) shown[i] = std::string(values[i].View());
    if (code == entry::cmdDone) {
      result.done = true;
      break;
    }
    // No field the cursor can go to gives cmdNone at once, every time: the
    // reader refuses such descriptions, and this keeps the loop from spinning.
    if (code == entry::cmdQuit || code == entry::cmdNone) break;
    if (code == entry::cmdUser0) {  // Enter on a protected field: on to the next
      start = static_cast<uint16_t>((screen.CurFieldNum + 1) % screen.FieldCount);
      continue;
    }
    if (!several_records) continue;
    if (code == entry::cmdNextRecord) {
      if (g_session.record + 1 == result.records.size()) result.records.push_back(initial);
      ++g_session.record;
    } else if (code == entry::cmdPrevRecord && g_session.record > 0) {
      --g_session.record;
    } else {
      continue;
    }
    g_session.records = result.records.size();
    load(g_session.record);
    start = 0;
    ShowStatus();
  }
  entry::DisposeEntryScreen(screen);
  for (auto& record : result.records)
    for (size_t i = 0; i < record.size(); ++i)
      record[i] = Blank(d.fields[i], record[i]) ? "" : Trimmed(record[i]);
  if (!result.done) result.records.clear();
  return result;
}

}  // namespace entry_form
