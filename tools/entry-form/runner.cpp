// SPDX-License-Identifier: MIT
#include "tools/entry-form/runner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "entry/alerts.h"
#include "entry/choice_field.h"
#include "entry/date.h"
#include "entry/edit_loop.h"
#include "entry/keys.h"
#include "entry/picture.h"
#include "entry/screen.h"
#include "entry/state.h"
#include "tools/entry-form/key_help.h"
#include "tools/entry-form/text.h"

namespace entry_form {

namespace {

constexpr uint8_t kErrPattern = 100;
constexpr uint8_t kErrDate = 101;
constexpr uint8_t kCmdDeleteRecord = bfentry::entry::cmdUser1;  // F8, ends the run unchecked
constexpr int kMessageCol = 2;
constexpr int kMessageWidth = bfentry::con::Console::kCols - kMessageCol;  // columns 2 to 79

// What the hooks need; the engine's hooks are plain function pointers.
struct Session {
  const Description* description = nullptr;
  bool several = false;
  size_t record = 0, records = 1;
  bfentry::entry::EntryScreen* screen = nullptr;
  std::vector<bfentry::entry::ShortString<255>>* values = nullptr;  // the record on screen
  const std::vector<std::string>* initial = nullptr;
  Colours colours;  // the description's, or kColourless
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
    const bool edit = i >= f.picture.size() || bfentry::entry::IsEditChar(static_cast<uint8_t>(f.picture[i]));
    if (edit && value[i] != ' ') return false;
  }
  return true;
}

bool IsNumberPicture(std::string_view picture) {
  return picture.find_first_of(".$,") != std::string_view::npos;
}

// The whole value, as written, must match; a blank one is left to
// `required`.
bool PatternAccepts(const FieldSpec& f, std::string_view value) {
  if (!f.has_pattern || Blank(f, value)) return true;
  return MatchesWhole(*f.pattern, OutputValue(f, value));
}

// The record on screen, as its variables hold it now.
std::vector<std::string> ShownValues() {
  std::vector<std::string> v;
  for (const auto& value : *g_session.values) v.emplace_back(value.View());
  return v;
}

bool Untouched(const std::vector<std::string>& record) {
  const Description& d = *g_session.description;
  for (size_t i = 0; i < record.size(); ++i)
    if (OutputValue(d.fields[i], record[i]) != OutputValue(d.fields[i], (*g_session.initial)[i]))
      return false;
  return true;
}

// A required field holds the user in it only in a record that has been
// touched: an untouched one (a fresh record after the last) may be left in
// any direction, and is dropped.  With one record there is nothing to drop.
void UpdateRequired() {
  const bool hold = !g_session.several || !Untouched(ShownValues());
  size_t i = 0;
  for (bfentry::entry::EntryField* f = g_session.screen->FirstField; f; f = f->Next, ++i) {
    if (!g_session.description->fields[i].required) continue;
    if (hold) f->Options |= bfentry::entry::foRequired;
    else f->Options &= static_cast<uint16_t>(~bfentry::entry::foRequired);
  }
}

// Writes `text` from the message column to column 79 of `row`, blanking the
// rest, so a shorter text leaves nothing of a longer one behind.
void ShowLine(int row, std::string_view text, uint8_t attr) {
  bfentry::con::Console& c = bfentry::con::Get();
  const std::string_view shown = text.substr(0, kMessageWidth);
  c.WriteText(row, kMessageCol, shown, attr);
  c.WriteRepeat(row, kMessageCol + static_cast<int>(shown.size()), ' ',
                kMessageWidth - static_cast<int>(shown.size()),
                g_session.colours.prompt);
}

void ShowStatus() {
  std::string line = "F10: done   Esc: cancel   F1: help";
  if (g_session.several) {
    line = "F10: done  Esc: cancel  F1: help  F8: delete  PgDn/PgUp";
    const std::string count = "Record " + std::to_string(g_session.record + 1) + " of " +
                              std::to_string(g_session.records);
    // The count ends at column 79; it is never pushed off by the keys.
    const size_t room = static_cast<size_t>(kMessageWidth);
    line.resize(std::max(line.size() + 2, room - std::min(room, count.size())), ' ');
    line += count;
  }
  ShowLine(kStatusRow, line, g_session.colours.status);
}

void ShowError(bfentry::entry::EntryScreen& /*screen*/, uint8_t /*number*/, const bfentry::entry::PStr& message) {
  ShowLine(kErrorRow, message.View(), g_session.colours.error);
}

// Runs after every edit the engine accepted: an error or a help text stays
// in view exactly until the user has got past it.
void AfterEdit(bfentry::entry::EntryScreen& /*screen*/) {
  ShowLine(kErrorRow, "", g_session.colours.prompt);
  ShowStatus();
  if (g_session.several) UpdateRequired();
}

void ShowHelp(uint16_t /*kind*/, const void* /*context*/, uint16_t help_index) {
  const Description& d = *g_session.description;
  if (help_index < 1 || help_index > d.fields.size()) return;
  const std::string& help = d.fields[help_index - 1].help;
  const std::string_view line = help.empty() ? "No help for this field." : std::string_view(help);
  const bool choice_fields = std::any_of(d.fields.begin(), d.fields.end(),
                                         [](const FieldSpec& f) { return !f.choices.empty(); });
  ShowKeysAndHelp(line, g_session.colours, g_session.several, choice_fields);
  // The help stays on the bottom row until the user has got past it.
  ShowLine(kStatusRow, line, g_session.colours.help);
}

// The checks of leaving a field: a date's, then the pattern.  The help
// index of a field is its place in the description plus one.  A blank
// value is left to `required`.
bool CheckValue(const bfentry::entry::EntryField& field, uint8_t& number, bfentry::entry::PStr& message) {
  const FieldSpec& f = g_session.description->fields.at(field.HelpIndex - 1);
  const std::string_view value = field.EditBuf->View();
  if (const std::string why = DateFieldRefusal(f, value); !why.empty()) {
    number = kErrDate;
    message.Assign(why);
    return false;
  }
  if (PatternAccepts(f, value)) return true;
  number = kErrPattern;
  message.Assign(f.message);
  return false;
}

void PaintFrame(const Description& d) {
  bfentry::con::Console& c = bfentry::con::Get();
  c.SetTextAttr(g_session.colours.prompt);
  c.ClearScreen();
  if (!d.title.empty())
    c.WriteText(kTitleRow, 1, bfentry::con::Centre(d.title, bfentry::con::Console::kCols), g_session.colours.title);
  ShowStatus();
}

void BuildScreen(bfentry::entry::EntryScreen& screen, const Description& d,
                 std::vector<bfentry::entry::ShortString<255>>& values) {
  bfentry::con::Console& c = bfentry::con::Get();
  // Colours reach the screen as given only with the monochrome mapping off,
  // and the colour setters map through it.  Ctrl-Break is a key (cancel),
  // never a way out that skips giving the terminal back.
  c.SetMonoMapping(false);
  c.SetBreakCheck(false);
  bfentry::entry::SetPromptAttr(g_session.colours.prompt);
  bfentry::entry::SetFieldAttr(g_session.colours.field);
  bfentry::entry::SetSelFieldAttr(g_session.colours.selected);
  bfentry::entry::SetCtrlAttr(g_session.colours.control);
  bfentry::entry::SetSkipAttr(g_session.colours.skipped, g_session.colours.skipped);  // after the setters that set it too
  bfentry::entry::engine.HelpRoutine = &ShowHelp;
  InstallFormKeys(d.keys, g_session.several, kCmdDeleteRecord);

  bfentry::entry::InitEntryScreen(screen);
  bfentry::entry::SetWrapMode(screen, static_cast<uint8_t>(d.wrap));
  screen.BeepOnError = true;
  screen.ErrorHook = &ShowError;
  screen.PostEditHook = &AfterEdit;

  for (size_t i = 0; i < d.fields.size(); ++i) {
    const FieldSpec& f = d.fields[i];
    bfentry::entry::SetNumericOption(f.numeric);
    bfentry::entry::SetRequiredOption(f.required);
    bfentry::entry::SetClearFirstOption(f.clear_first);
    const auto width = static_cast<uint8_t>(f.width == static_cast<int>(f.picture.size()) ? 0 : f.width);
    if (f.choices.empty())
      bfentry::entry::AddStringField(screen, f.prompt, static_cast<uint16_t>(f.row),
                            static_cast<uint16_t>(f.col), f.picture, static_cast<uint16_t>(f.row),
                            static_cast<uint16_t>(f.field_col), width,
                            static_cast<uint16_t>(i + 1), f.has_pattern || f.date ? &CheckValue : nullptr,
                            values[i].Var());
    else
      bfentry::entry::AddChoiceField(screen, f.prompt, static_cast<uint16_t>(f.row),
                                     static_cast<uint16_t>(f.col), static_cast<uint16_t>(f.row),
                                     static_cast<uint16_t>(f.field_col), width,
                                     static_cast<uint16_t>(i + 1), f.choices, f.multi,
                                     values[i].Var());
    bfentry::entry::EntryField& added = *screen.LastField;
    if (f.has_pattern) added.ValidateProc = &CheckValue;
    // A masked value is a secret: its blanks are part of it.
    if (f.masked) added.Options = static_cast<uint16_t>((added.Options | bfentry::entry::foMasked) & ~bfentry::entry::foTrim);
    if (!f.auto_advance)
      added.Options &= static_cast<uint16_t>(~(bfentry::entry::foLeaveLeft | bfentry::entry::foLeaveRight));
    if (f.skipped) added.Options |= bfentry::entry::foSkip;
    if (f.protect) added.Options |= bfentry::entry::foProtected;
    added.PadChar = f.pad;
    added.Decimals = static_cast<uint8_t>(f.decimals);
  }
  bfentry::entry::SetNumericOption(false);
  bfentry::entry::SetRequiredOption(false);
  bfentry::entry::SetClearFirstOption(false);
}

// Asks `question` on row 24 and reads one key: true for y or Y.  Row 24
// is blank again afterwards.
bool Confirm(const std::string& question) {
  bfentry::con::Console& c = bfentry::con::Get();
  ShowLine(kErrorRow, question, g_session.colours.error);
  c.GotoXY(kMessageCol + static_cast<int>(std::min<size_t>(question.size(), kMessageWidth - 1)),
           kErrorRow);
  const bfentry::con::KeyWord key = bfentry::entry::ReadKeyFromHook();
  ShowLine(kErrorRow, "", g_session.colours.prompt);
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  return ch == 'y' || ch == 'Y';
}

}  // namespace

std::string OutputValue(const FieldSpec& f, std::string_view value) {
  if (Blank(f, value)) return "";
  if (!f.masked) return Trimmed(value);
  return std::string(value.substr(0, value.find_last_not_of(' ') + 1));
}

std::string LaidIntoPicture(const FieldSpec& f, std::string_view value) {
  // A choice is a value of its own: no picture to lay it into.
  if (!f.choices.empty()) return std::string(value);
  // Only a value as long as the picture can be judged position by position.
  if (value.find_first_not_of(' ') == std::string_view::npos || value.size() >= f.picture.size())
    return std::string(value);
  const bfentry::entry::PStr picture(f.picture);
  bfentry::entry::PStr text(value);
  const uint16_t options = static_cast<uint16_t>((IsNumberPicture(f.picture) ? bfentry::entry::foNumberStyle : 0) |
                                                 (f.numeric ? bfentry::entry::foNumeric : 0));
  bfentry::entry::FormatValue(picture, text, text, options);
  return std::string(text.View());
}

// A byte for a one-line message: a control byte (a carriage return in a
// value read from a file, say) by its number, so the message stays one line.
static std::string QuotedByte(uint8_t b) {
  if (b < 0x20 || b == 0x7F) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "the control character 0x%02X", b);
    return buf;
  }
  return "'" + std::string(1, static_cast<char>(b)) + "'";
}

std::string PictureRefusal(const FieldSpec& f, std::string_view value) {
  if (value.size() > f.picture.size()) return "";
  const bfentry::entry::PStr picture(f.picture);
  const bfentry::entry::PStr text(LaidIntoPicture(f, value));
  if (Blank(f, text.View())) return "";
  // A number picture's literals move with the number (a separator gives
  // way to a blank, a currency sign floats): only its edit positions are
  // fixed.  A text picture's literals stand where the picture has them.
  const bool number = IsNumberPicture(f.picture);
  for (int i = 1; i <= picture.Length(); ++i) {
    const uint8_t p = picture[i];
    uint8_t ch = i <= text.Length() ? text[i] : ' ';
    if (number && !bfentry::entry::IsEditChar(p)) continue;
    const bool fits = bfentry::entry::IsEditChar(p) ? bfentry::entry::CharFits(p, ch, false) : ch == p;
    if (fits) continue;
    std::string why = "position " + std::to_string(i) + " of the picture " + f.picture;
    why += bfentry::entry::IsEditChar(p) ? " does not take " + QuotedByte(text[i])
                                : " must be " + QuotedByte(p);
    return why;
  }
  return "";
}

std::string DateFieldRefusal(const FieldSpec& f, std::string_view value) {
  if (!f.date || Blank(f, value)) return "";
  return bfentry::entry::DateRefusal(value, *f.date, f.earliest, f.latest).value_or("");
}

std::optional<Invalid> FirstInvalid(const Description& d, const std::vector<std::string>& values) {
  for (size_t i = 0; i < d.fields.size() && i < values.size(); ++i) {
    const FieldSpec& f = d.fields[i];
    // What the user cannot change cannot be put right either.
    if (f.protect || f.skipped) continue;
    if (f.required && Blank(f, values[i])) return Invalid{i, bfentry::entry::kMsgRequired};
    if (std::string why = PictureRefusal(f, values[i]); !why.empty()) {
      why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
      return Invalid{i, why + "."};
    }
    if (std::string why = DateFieldRefusal(f, values[i]); !why.empty()) return Invalid{i, why};
    if (!PatternAccepts(f, values[i])) return Invalid{i, f.message};
  }
  return std::nullopt;
}

RunResult RunForm(const Description& d, const std::vector<std::string>& initial,
                  bool several_records) {
  // The screen shows, and typing adds to, the page the texts and values
  // were read into.
  bfentry::con::Get().SetPage(FormPageShared());
  // One variable per field for the record on screen; 255 characters hold
  // any picture.  The engine keeps pointers into them: the vector never
  // grows after the fields are added.
  std::vector<bfentry::entry::ShortString<255>> values(d.fields.size());
  bfentry::entry::EntryScreen screen;
  g_session = Session{&d, several_records, 0, 1, &screen, &values, &initial,
                      bfentry::con::Get().ShowsColour() ? d.colours : kColourless};
  RunResult result;
  std::vector<std::vector<std::string>>& records = result.records;
  records.push_back(initial);
  size_t& at = g_session.record;
  auto load = [&](size_t r) {
    at = r;
    g_session.records = records.size();
    for (size_t i = 0; i < values.size(); ++i) values[i].Assign(records[r][i]);
    UpdateRequired();
    ShowStatus();
  };

  PaintFrame(d);
  BuildScreen(screen, d, values);
  load(0);

  uint16_t start = 0;
  for (;;) {
    const uint8_t code = bfentry::entry::EditScreen(screen, start, false);
    start = screen.CurFieldNum;
    records[at] = ShownValues();
    // No field the cursor can go to gives cmdNone at once, every time: the
    // reader refuses such descriptions, and this keeps the loop from spinning.
    if (code == bfentry::entry::cmdNone) break;
    if (code == bfentry::entry::cmdQuit) {
      if (!several_records) break;
      size_t touched = 0;
      for (const auto& r : records) touched += Untouched(r) ? 0 : 1;
      if (touched == 0 ||
          Confirm("Discard " + std::to_string(touched) + (touched == 1 ? " record" : " records") +
                  "? (y/n)"))
        break;
      continue;
    }
    if (code == bfentry::entry::cmdDone) {
      // Untouched records go; every other one must pass every check.
      if (several_records)
        for (size_t r = records.size(); r-- > 0;)
          if (Untouched(records[r])) records.erase(records.begin() + static_cast<std::ptrdiff_t>(r));
      std::optional<Invalid> bad;
      size_t bad_record = 0;
      for (; bad_record < records.size() && !bad; ++bad_record) bad = FirstInvalid(d, records[bad_record]);
      if (!bad) {
        result.done = true;
        break;
      }
      if (records.empty()) records.push_back(initial);
      load(bad_record - 1);
      start = static_cast<uint16_t>(bad->field);
      ShowLine(kErrorRow, bad->message, g_session.colours.error);
      if (screen.BeepOnError) bfentry::entry::Beep();
      continue;
    }
    if (code == bfentry::entry::cmdUser0) {  // Enter on a protected field: on to the next
      start = static_cast<uint16_t>((screen.CurFieldNum + 1) % screen.FieldCount);
      continue;
    }
    if (!several_records) continue;
    const bool untouched = Untouched(records[at]);
    if (code == kCmdDeleteRecord) {
      if (!untouched && !Confirm("Delete this record? (y/n)")) continue;
      records.erase(records.begin() + static_cast<std::ptrdiff_t>(at));
      if (records.empty()) records.push_back(initial);
      load(std::min(at, records.size() - 1));
      start = 0;
    } else if (code == bfentry::entry::cmdNextRecord) {
      // A fresh record after the last is made only from one that holds
      // something; an untouched one stays the last.
      if (at + 1 == records.size() && untouched) continue;
      if (at + 1 == records.size()) records.push_back(initial);
      load(at + 1);
      start = 0;
    } else if (code == bfentry::entry::cmdPrevRecord && at > 0) {
      // An untouched last record is dropped when left.
      if (untouched && at + 1 == records.size()) records.pop_back();
      load(at - 1);
      start = 0;
    }
  }
  bfentry::entry::DisposeEntryScreen(screen);
  for (auto& record : records)
    for (size_t i = 0; i < record.size(); ++i) record[i] = OutputValue(d.fields[i], record[i]);
  if (!result.done) records.clear();
  return result;
}

}  // namespace entry_form
