// SPDX-License-Identifier: MIT
#include "tools/entry-form/runner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "console/console.h"
#include "console/keyboard.h"
#include "entry/alerts.h"
#include "entry/date.h"
#include "entry/form.h"
#include "entry/picture.h"
#include "entry/screen.h"
#include "tools/entry-form/key_help.h"
#include "tools/entry-form/text.h"

namespace entry_form {

namespace {

constexpr int kDeleteRecordKey = 1;  // kDeleteRecord's user_key()
constexpr int kMessageCol = 2;
// Columns 2 to 79: the record count on the status row ends at column 79.
constexpr size_t kMessageWidth = bfentry::con::Console::kCols - kMessageCol;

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

namespace {

// One run of a description's screen: the form, the records, and which one
// is on screen.  The form's hooks reach it through `this`; it stays put
// while the form runs.  Texts cross to the form as UTF-8 and come back into
// the form's bytes through the same page, so they are the bytes they were.
class Session {
 public:
  Session(const Description& d, const std::vector<std::string>& initial, bool several)
      : d_(d), initial_(initial), several_(several),
        colours_(bfentry::con::Get().ShowsColour() ? d.colours : kColourless),
        form_(Style(colours_, d.wrap)) {
    if (!d.title.empty())
      form_.AddText(kTitleRow, 1,
                    FormToUtf8(bfentry::con::Centre(d.title, bfentry::con::Console::kCols)),
                    colours_.title);
    for (size_t i = 0; i < d.fields.size(); ++i) form_.Add(Spec(i));
    // The status line is the bindings' help.
    UseFormKeyTable(d.keys);
    for (const FormKey& k : FormKeys(several)) form_.Bind({k.key}, k.command, k.help);
    // After every edit the form accepted: the error row is blank again
    // already; the help gives way to the status, and a record just touched
    // holds the user in its required fields.
    form_.OnEdited([this](const std::string&) {
      ShowStatus();
      if (several_) UpdateRequired();
    });
    form_.OnHelp([this](const std::string& name) { Help(name); });
    form_.OnError([this](int, const std::string& message) {
      Show(kErrorRow, FormBytes(message), colours_.error);
    });
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  RunResult Run();

 private:
  static bfentry::FormStyle Style(const Colours& c, Wrap wrap) {
    return {.colours = {.prompt = c.prompt, .field = c.field, .selected = c.selected,
                        .control = c.control, .skipped = c.skipped, .error = c.error,
                        .help = c.help},
            .wrap = static_cast<bfentry::Wrap>(wrap),
            .error_row = kErrorRow, .help_row = kStatusRow, .message_col = kMessageCol};
  }

  bfentry::FieldSpec Spec(size_t i) {
    const FieldSpec& f = d_.fields[i];
    std::vector<std::string> choices;
    for (const std::string& c : f.choices) choices.push_back(FormToUtf8(c));
    bfentry::FieldSpec s{
        .name = f.name, .prompt = FormToUtf8(f.prompt),
        .picture = f.choices.empty() ? FormToUtf8(f.picture) : "", .choices = std::move(choices),
        .multi = f.multi, .row = f.row, .col = f.col, .field_col = f.field_col,
        .width = f.width == static_cast<int>(f.picture.size()) ? 0 : f.width,
        .numeric = f.numeric, .decimals = f.decimals, .required = f.required, .masked = f.masked,
        .protect = f.protect, .skip = f.skipped, .clear_first = f.clear_first,
        .trim = !f.masked,  // a masked value is a secret: its blanks are part of it
        .auto_advance = f.auto_advance,
        .pad = static_cast<char>(f.pad)};  // a byte of the form's page, as the screen's
    if (f.has_pattern || f.date)
      s.validate = [this, i](const std::string& value) { return Check(i, value); };
    return s;
  }

  // The checks of leaving a field: a date's, then the pattern.  A blank
  // value is left to `required`.
  std::optional<std::string> Check(size_t i, const std::string& utf8) const {
    const FieldSpec& f = d_.fields[i];
    const std::string value = FormBytes(utf8);
    if (const std::string why = DateFieldRefusal(f, value); !why.empty()) return FormToUtf8(why);
    if (PatternAccepts(f, value)) return std::nullopt;
    return FormToUtf8(f.message);
  }

  // A text the form gives back, in the form's bytes again.  Everything on
  // the form went to it through the form's page, so it converts; a text
  // that would not is kept as it came rather than lost.
  static std::string FormBytes(const std::string& utf8) {
    return Utf8ToForm(utf8, true).value_or(utf8);
  }

  // The form's bytes on `row`, from the message column to column 79.
  void Show(int row, std::string_view bytes, uint8_t attr) const {
    form_.ShowMessage(row, FormToUtf8(bytes.substr(0, kMessageWidth)), attr);
  }

  void ShowStatus() const {
    // With several records the keys are two blanks apart, to leave room
    // for the count; with one they are the bindings' help.
    std::string line =
        several_ ? "F10: done  Esc: cancel  F1: help  F8: delete  PgDn/PgUp" : form_.KeyHelp();
    if (several_) {
      const std::string count = "Record " + std::to_string(at_ + 1) + " of " +
                                std::to_string(records_.size());
      // The count ends at column 79; it is never pushed off by the keys.
      line.resize(std::max(line.size() + 2, kMessageWidth - std::min(kMessageWidth, count.size())),
                  ' ');
      line += count;
    }
    Show(kStatusRow, line, colours_.status);
  }

  void Help(const std::string& name) const {
    const int i = FindField(d_, name);
    if (i < 0) return;
    const std::string& help = d_.fields[static_cast<size_t>(i)].help;
    const std::string_view line = help.empty() ? "No help for this field." : std::string_view(help);
    const bool choice_fields = std::any_of(d_.fields.begin(), d_.fields.end(),
                                           [](const FieldSpec& f) { return !f.choices.empty(); });
    ShowKeysAndHelp(line, colours_, several_, choice_fields);
    // The help stays on the bottom row until the user has got past it.
    Show(kStatusRow, line, colours_.help);
  }

  // The record on screen, as its fields hold it now.
  std::vector<std::string> Shown() const {
    std::vector<std::string> v;
    for (const FieldSpec& f : d_.fields) {
      v.push_back(FormBytes(form_.value(f.name)));
    }
    return v;
  }

  bool Untouched(const std::vector<std::string>& record) const {
    for (size_t i = 0; i < record.size(); ++i)
      if (OutputValue(d_.fields[i], record[i]) != OutputValue(d_.fields[i], initial_[i]))
        return false;
    return true;
  }

  // A required field holds the user in it only in a record that has been
  // touched: an untouched one (a fresh record after the last) may be left
  // in any direction, and is dropped.  With one record there is nothing to
  // drop.
  void UpdateRequired() {
    const bool hold = !several_ || !Untouched(Shown());
    for (const FieldSpec& f : d_.fields)
      if (f.required) form_.SetRequired(f.name, hold);
  }

  void Load(size_t record) {
    at_ = record;
    for (size_t i = 0; i < d_.fields.size(); ++i)
      form_.SetValue(d_.fields[i].name, FormToUtf8(records_[record][i]));
    UpdateRequired();
    ShowStatus();
  }

  void FocusAt(size_t field) { form_.Focus(d_.fields[field].name); }

  const Description& d_;
  const std::vector<std::string>& initial_;
  const bool several_;
  const Colours colours_;
  bfentry::Form form_;
  std::vector<std::vector<std::string>> records_;
  size_t at_ = 0;  // the record on screen
};

RunResult Session::Run() {
  using bfentry::Outcome;
  RunResult result;
  records_.push_back(initial_);
  Load(0);
  for (;;) {
    const Outcome outcome = form_.Run();
    records_[at_] = Shown();
    // No field the cursor can go to ends every run at once: the reader
    // refuses such descriptions, and this keeps the loop from spinning.
    if (outcome == Outcome::kNothingToEdit) break;
    if (outcome == Outcome::kCancelled) {
      if (!several_) break;
      ShowStatus();  // Esc accepted no edit, so the help may still be in view
      size_t touched = 0;
      for (const auto& r : records_) touched += Untouched(r) ? 0 : 1;
      if (touched == 0 ||
          form_.Ask("Discard " + std::to_string(touched) + (touched == 1 ? " record" : " records") +
                    "? (y/n)"))
        break;
      continue;
    }
    if (outcome == Outcome::kDone) {
      // Untouched records go; every other one must pass every check.
      if (several_)
        for (size_t r = records_.size(); r-- > 0;)
          if (Untouched(records_[r])) records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(r));
      std::optional<Invalid> bad;
      size_t bad_record = 0;
      for (; bad_record < records_.size() && !bad; ++bad_record) bad = FirstInvalid(d_, records_[bad_record]);
      if (!bad) {
        result.done = true;
        break;
      }
      if (records_.empty()) records_.push_back(initial_);
      Load(bad_record - 1);
      FocusAt(bad->field);
      Show(kErrorRow, bad->message, colours_.error);
      bfentry::entry::Beep();
      continue;
    }
    const bool user_key = outcome == Outcome::kUserKey;
    if (user_key && form_.user_key() == 0) {  // Enter on a protected field: on to the next
      FocusAt((static_cast<size_t>(FindField(d_, form_.current())) + 1) % d_.fields.size());
      continue;
    }
    if (!several_) continue;
    const bool untouched = Untouched(records_[at_]);
    if (user_key && form_.user_key() == kDeleteRecordKey) {
      if (!untouched && !form_.Ask("Delete this record? (y/n)")) continue;
      records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at_));
      if (records_.empty()) records_.push_back(initial_);
      Load(std::min(at_, records_.size() - 1));
      FocusAt(0);
    } else if (outcome == Outcome::kNextRecord) {
      // A fresh record after the last is made only from one that holds
      // something; an untouched one stays the last.
      if (at_ + 1 == records_.size() && untouched) continue;
      if (at_ + 1 == records_.size()) records_.push_back(initial_);
      Load(at_ + 1);
      FocusAt(0);
    } else if (outcome == Outcome::kPreviousRecord && at_ > 0) {
      // An untouched last record is dropped when left.
      if (untouched && at_ + 1 == records_.size()) records_.pop_back();
      Load(at_ - 1);
      FocusAt(0);
    }
  }
  for (auto& record : records_)
    for (size_t i = 0; i < record.size(); ++i) record[i] = OutputValue(d_.fields[i], record[i]);
  if (result.done) result.records = std::move(records_);
  return result;
}

}  // namespace

RunResult RunForm(const Description& d, const std::vector<std::string>& initial,
                  bool several_records) {
  bfentry::con::Console& c = bfentry::con::Get();
  // The screen shows, and typing adds to, the page the texts and values
  // were read into.  Colours reach the screen as given only with the
  // monochrome mapping off.  Ctrl-Break is a key (cancel, or no to a
  // question), never a way out that skips giving the terminal back.
  c.SetPage(FormPageShared());
  c.SetMonoMapping(false);
  c.SetBreakCheck(false);
  Session session(d, initial, several_records);
  return session.Run();
}

}  // namespace entry_form
