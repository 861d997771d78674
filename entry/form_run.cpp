// SPDX-License-Identifier: MIT
// A form's run on the engine: the screen built from the fields, the hooks
// the engine calls while the user edits, the bindings put into the key
// table, the message rows, and everything given back when the run ends.
#include "entry/form.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "entry/choice_field.h"
#include "entry/edit_loop.h"
#include "entry/form_impl.h"
#include "entry/keys.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace bfentry {

using entry::engine;
using namespace form_detail;

Form::Impl* Form::Impl::running = nullptr;

bool Form::Impl::OnScreen(int row, int col) {
  return row >= 1 && row <= con::Console::kRows && col >= 1 && col <= con::Console::kCols;
}

void Form::Impl::ShowLine(int row, std::string_view bytes, uint8_t attr) const {
  if (!OnScreen(row, style.message_col)) return;
  if (bytes.empty())
    lines.erase(row);
  else
    lines[row] = Line{FromPage(bytes), attr};
  Paint(row, bytes, attr);
}

void Form::Impl::Paint(int row, std::string_view bytes, uint8_t attr) const {
  con::Console& c = con::Get();
  const int width = con::Console::kCols - style.message_col + 1;
  const std::string_view shown = bytes.substr(0, static_cast<size_t>(width));
  c.WriteText(row, style.message_col, shown, attr);
  c.WriteRepeat(row, style.message_col + static_cast<int>(shown.size()), ' ',
                width - static_cast<int>(shown.size()), style.colours.prompt);
}

void Form::Impl::ShowError(entry::EntryScreen&, uint8_t number, const entry::PStr& message) {
  Impl& f = *running;
  if (f.on_error)
    f.on_error(number, FromPage(message.View()));
  else
    f.ShowLine(f.style.error_row, message.View(), f.style.colours.error);
}

// After every edit the engine accepted: an error stays in view exactly
// until the user has got past it.
void Form::Impl::AfterEdit(entry::EntryScreen& screen) {
  Impl& f = *running;
  f.ShowLine(f.style.error_row, "", f.style.colours.prompt);
  if (!screen.CurField || screen.CurField->HelpIndex < 1 ||
      screen.CurField->HelpIndex > f.fields.size())
    return;
  Field& edited = *f.fields[screen.CurField->HelpIndex - 1u];
  edited.spec.value = FromPage(edited.var.View());
  // Esc and Ctrl-Break leave the field as it was: no edit to report.
  if (f.on_edited && engine.CurrentCommand != entry::cmdQuit) f.on_edited(edited.spec.name);
}

// The help index of a field is its place in the form plus one.
void Form::Impl::ShowHelp(uint16_t, const void*, uint16_t help_index) {
  Impl& f = *running;
  if (help_index < 1 || help_index > f.fields.size()) return;
  const Field& field = *f.fields[help_index - 1u];
  if (f.on_help)
    f.on_help(field.spec.name);
  else
    f.ShowLine(f.style.help_row, field.help, f.style.colours.help);
}

bool Form::Impl::Validate(const entry::EntryField& field, uint8_t& number, entry::PStr& message) {
  const Field& f = *running->fields.at(field.HelpIndex - 1u);
  const std::optional<std::string> refusal = f.spec.validate(FromPage(field.EditBuf->View()));
  if (!refusal) return true;
  number = static_cast<uint8_t>(std::clamp(f.spec.error_number, 0, 255));
  std::string why;
  // A message the code page lacks is still a refusal; it shows what it can.
  std::optional<std::string> bytes = ToPage(*refusal, why);
  message.Assign(bytes ? *bytes : std::string("Invalid value."));
  return false;
}

con::KeyWord Form::Impl::NextKept(entry::KeyHook source, con::Console& console) const {
  for (;;) {
    const con::KeyWord key = source ? source() : console.ReadKey();
    if (!on_key) return key;
    if (const std::optional<KeyCode> kept = on_key(key)) return *kept;
  }
}

con::KeyWord Form::Impl::ReadAnswer(con::Console& console) const {
  if (running == this) return entry::ReadKeyFromHook();  // on_key is in the hook
  return NextKept(engine.GetKeyHook, console);
}

// Installed only while a form with an on_key runs; the key source it
// stands in for is the hook the run found.
con::KeyWord Form::Impl::ReadKey() {
  return running->NextKept(running->previous_key_hook, con::Get());
}

// The engine's misuse, as an exception; Run() says which field.
void Form::Impl::ThrowFatal(uint8_t number, const entry::PStr& message) {
  throw Error(number, message.Empty() ? std::string("screen not initialised")
                                      : FromPage(message.View()));
}

const Form::Impl::Binding* Form::Impl::Apply(const std::vector<Binding>& list) {
  for (const Binding& b : list) {
    const auto n = static_cast<int>(b.keys.size());
    if (!entry::AddCommand(static_cast<uint8_t>(b.command), n, b.keys[0], n > 1 ? b.keys[1] : 0))
      return &b;
  }
  return nullptr;
}

class Form::Impl::RunScope {
 public:
  RunScope(Impl& form, entry::EntryScreen& screen)
      : form_(form), screen_(screen), saved_(engine) {
    con::Console& c = con::Get();
    break_check_ = c.BreakCheck();
    // Ctrl-Break is a key (cancel), never a way out that skips giving the
    // terminal back.
    c.SetBreakCheck(false);
    running = &form;
    form.screen = &screen;
    form.previous_key_hook = engine.GetKeyHook;
  }
  ~RunScope() {
    form_.screen = nullptr;
    entry::DisposeEntryScreen(screen_);
    // What the user committed is kept however the run ended.
    for (auto& f : form_.fields) f->spec.value = FromPage(f->var.View());
    // The defaults the fields were added with, the hooks and the handler go
    // back; what the user changed while editing (insert mode) stays.
    const bool insert = engine.InsertMode;
    engine.KeyCommandTable = saved_.KeyCommandTable;
    engine.FieldOptions = saved_.FieldOptions;
    engine.GetKeyHook = saved_.GetKeyHook;
    engine.HelpRoutine = saved_.HelpRoutine;
    engine.FatalErrorHandler = saved_.FatalErrorHandler;
    engine.InsertMode = insert;
    con::Get().SetBreakCheck(break_check_);
    running = nullptr;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  Impl& form_;
  entry::EntryScreen& screen_;
  struct Saved {
    explicit Saved(const entry::EngineState& e)
        : KeyCommandTable(e.KeyCommandTable), FieldOptions(e.FieldOptions),
          GetKeyHook(e.GetKeyHook), HelpRoutine(e.HelpRoutine),
          FatalErrorHandler(e.FatalErrorHandler) {}
    std::array<uint8_t, entry::kKeyTableCapacity + 1> KeyCommandTable;
    uint16_t FieldOptions;
    entry::KeyHook GetKeyHook;
    entry::HelpProc HelpRoutine;
    entry::FatalHandler FatalErrorHandler;
  } saved_;
  bool break_check_ = false;
};

void Form::Impl::Build(entry::EntryScreen& screen) const {
  entry::InitEntryScreen(screen);
  entry::SetWrapMode(screen, static_cast<uint8_t>(style.wrap));
  screen.BeepOnError = style.beep_on_error;
  screen.ErrorHook = &ShowError;
  screen.PostEditHook = &AfterEdit;

  size_t longest = 0;
  for (const auto& f : fields) longest = std::max(longest, f->prompt.size());
  const uint16_t defaults = engine.FieldOptions;
  int next_row = style.first_row;
  for (size_t i = 0; i < fields.size(); ++i) {
    Field& f = *fields[i];
    const FieldSpec& s = f.spec;
    const int row = s.row > 0 ? s.row : next_row;
    next_row = row + 1;
    const int col = s.col > 0 ? s.col : style.prompt_col;
    const int field_col =
        s.field_col > 0 ? s.field_col : col + static_cast<int>(longest) + style.prompt_gap;
    // Positions beyond what the engine's fields hold are its error 2, as an
    // off-screen one is.
    auto position = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)); };

    uint16_t options = defaults;
    SetOption(options, entry::foNumeric, s.numeric);
    SetOption(options, entry::foRequired, s.required);
    SetOption(options, entry::foClearFirst, s.clear_first);
    engine.FieldOptions = options;
    try {
      if (!f.choices.empty())
        entry::AddChoiceField(screen, f.prompt, position(row), position(col), position(row),
                              position(field_col), static_cast<uint8_t>(s.width),
                              static_cast<uint16_t>(i + 1), f.choices, s.multi, f.var.Var());
      else
        entry::AddStringField(screen, f.prompt, position(row), position(col), f.picture,
                              position(row), position(field_col), static_cast<uint8_t>(s.width),
                              static_cast<uint16_t>(i + 1), s.validate ? &Validate : nullptr,
                              f.var.Var());
    } catch (const Error& e) {
      throw Error(e.number(), "field " + Quoted(s.name) + " (row " + std::to_string(row) +
                                  ", column " + std::to_string(field_col) + ", " +
                                  std::to_string(s.width > 0 ? s.width : static_cast<int>(f.picture.size())) +
                                  " wide): " + e.what());
    }
    entry::EntryField& added = *screen.LastField;
    if (!f.choices.empty() && s.validate) added.ValidateProc = &Validate;
    added.PromptAttr = style.colours.prompt;
    added.FieldAttr = style.colours.field;
    added.SelFieldAttr = style.colours.selected;
    added.CtrlAttr = style.colours.control;
    added.SkipPromptAttr = added.SkipFieldAttr = style.colours.skipped;
    SetOption(added.Options, entry::foMasked, s.masked);
    SetOption(added.Options, entry::foTrim, s.trim);
    SetOption(added.Options, entry::foLeaveLeft | entry::foLeaveRight, s.auto_advance);
    SetOption(added.Options, entry::foProtected, s.protect);
    SetOption(added.Options, entry::foSkip, s.skip);
    added.PadChar = static_cast<uint8_t>(s.pad);
    added.Decimals = static_cast<uint8_t>(std::clamp(s.decimals, 0, 255));
  }
  engine.FieldOptions = defaults;
}

Outcome Form::Run(bool read_only) {
  if (!impl_) Refuse("the form was moved from");
  if (Impl::running)
    Refuse("another form is running; the engine runs one form at a time");
  Impl& form = *impl_;
  if (form.fields.empty()) Refuse("the form has no field");
  con::Console* console = con::Install(nullptr);
  con::Install(console);
  if (!console) Refuse("no console is installed");

  entry::EntryScreen screen;
  uint8_t code = 0;
  {
    for (auto& f : form.fields) f->Convert();
    for (Impl::Text& t : form.texts) t.bytes = PageOrRefuse(t.utf8, "text");
    Impl::RunScope scope(form, screen);
    engine.FatalErrorHandler = &Impl::ThrowFatal;
    form.Build(screen);
    engine.HelpRoutine = &Impl::ShowHelp;
    if (const Impl::Binding* b = Impl::Apply(form.bindings))
      Refuse("the key table has no room for the binding \"" + b->help + "\"");
    if (form.on_key) engine.GetKeyHook = &Impl::ReadKey;

    console->SetTextAttr(form.style.colours.prompt);
    console->ClearScreen();
    for (const Impl::Text& t : form.texts) console->WriteText(t.row, t.col, t.bytes, t.attr);
    for (const auto& [row, line] : form.lines) {
      std::string why;
      // A page set since may lack the text: the row stays blank.
      if (const std::optional<std::string> bytes = ToPage(line.utf8, why))
        form.Paint(row, *bytes, line.attr);
    }

    const uint16_t start = form.start < form.fields.size() ? form.start : 0;
    code = entry::EditScreen(screen, start, read_only);
    form.start = screen.CurFieldNum;
  }
  form.command = code;
  switch (code) {
    case entry::cmdDone: return Outcome::kDone;
    case entry::cmdQuit: return Outcome::kCancelled;
    case entry::cmdNextRecord: return Outcome::kNextRecord;
    case entry::cmdPrevRecord: return Outcome::kPreviousRecord;
    case entry::cmdNone: return Outcome::kNothingToEdit;
    default: return Outcome::kUserKey;
  }
}

void Form::ShowMessage(int row, std::string_view utf8, uint8_t attr) const {
  if (!impl_) Refuse("the form was moved from");
  impl_->ShowLine(row, PageOrRefuse(utf8, "the message"), attr);
}

bool Form::Ask(std::string_view question) {
  if (!impl_) Refuse("the form was moved from");
  const Impl& form = *impl_;
  const FormStyle& style = form.style;
  if (!Impl::OnScreen(style.error_row, style.message_col))
    Refuse("the form has no error row to ask on");
  const std::string bytes = PageOrRefuse(question, "the question");
  con::Console* console = con::Install(nullptr);
  con::Install(console);
  if (!console) Refuse("no console is installed");

  form.ShowLine(style.error_row, bytes, style.colours.error);
  const int width = con::Console::kCols - style.message_col + 1;
  console->GotoXY(style.message_col + std::min(static_cast<int>(bytes.size()), width - 1),
                  style.error_row);
  // Ctrl-Break is an answer (no), as it is a key while the form runs.
  const bool break_check = console->BreakCheck();
  console->SetBreakCheck(false);
  con::KeyWord key = 0;
  try {
    key = form.ReadAnswer(*console);
  } catch (...) {
    console->SetBreakCheck(break_check);
    throw;
  }
  console->SetBreakCheck(break_check);
  form.ShowLine(style.error_row, "", style.colours.prompt);
  const auto ch = static_cast<uint8_t>(key & 0xFF);
  return ch == 'y' || ch == 'Y';
}

}  // namespace bfentry
