// SPDX-License-Identifier: MIT
#include "entry/form.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>

#include "console/console.h"
#include "console/code_page.h"
#include "entry/choice_field.h"
#include "entry/edit_loop.h"
#include "entry/keys.h"
#include "entry/picture.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace bfentry {

namespace {

using entry::engine;

constexpr int kMaxPicture = 254;

// Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on a literal
// plus a string at -O3.
std::string Quoted(std::string_view name) {
  std::string s;
  s.reserve(name.size() + 2);
  s += '"';
  s += name;
  s += '"';
  return s;
}

[[noreturn]] void Refuse(const std::string& message) { throw Error(Error::kFormError, message); }

bool IsControl(uint8_t b) { return b < 0x20 || b == 0x7F; }

// UTF-8 into bytes of the console's code page, one a cell (a growing page
// takes bytes for characters it meets first).  Control characters pass as
// themselves, so a value may hold what Ctrl-P enters; nothing, with the
// reason in `why`, for a character the page cannot hold or bytes that are
// not UTF-8.
std::optional<std::string> ToPage(std::string_view utf8, std::string& why) {
  con::CodePage& page = con::CurrentPage();
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    size_t end = i;
    while (end < utf8.size() && !IsControl(static_cast<uint8_t>(utf8[end]))) ++end;
    if (end > i) {
      std::optional<std::string> bytes = page.FromUtf8(utf8.substr(i, end - i), &why);
      if (!bytes) return std::nullopt;
      out += *bytes;
    }
    if (end < utf8.size()) out.push_back(utf8[end++]);
    i = end;
  }
  return out;
}

// Code page bytes as UTF-8; the inverse of ToPage.
std::string FromPage(std::string_view bytes) {
  const con::CodePage& page = con::CurrentPage();
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = i;
    while (end < bytes.size() && !IsControl(static_cast<uint8_t>(bytes[end]))) ++end;
    out += page.ToUtf8(bytes.substr(i, end - i));
    if (end < bytes.size()) out.push_back(bytes[end++]);
    i = end;
  }
  return out;
}

void SetOption(uint16_t& options, uint16_t bit, bool on) {
  options = static_cast<uint16_t>(on ? options | bit : options & ~bit);
}

std::string PageOrRefuse(std::string_view utf8, const std::string& what) {
  std::string why;
  std::optional<std::string> bytes = ToPage(utf8, why);
  if (!bytes) Refuse(what + ": " + why);
  return *bytes;
}

}  // namespace

struct Form::Impl {
  // Texts are kept as UTF-8 and put into the console's code page when a
  // run begins, so the page may be set (or grow) between Add and Run.
  struct Field {
    FieldSpec spec;                     // spec.value is the value now, UTF-8
    std::string prompt, picture, help;  // code page bytes, while a run goes on
    std::vector<std::string> choices;   // likewise; a choice field's picture is an X-run
    entry::ShortString<255> var;        // what the engine edits; holds any picture

    // The texts in the current page, checked as Add checks them.
    void Convert() {
      const std::string what = "field " + Quoted(spec.name);
      prompt = PageOrRefuse(spec.prompt, what + "'s prompt");
      picture = PageOrRefuse(spec.picture, what + "'s picture");
      choices.clear();
      if (!spec.choices.empty()) {
        if (!picture.empty()) Refuse(what + " has choices: its picture is made from them");
        for (const std::string& c : spec.choices)
          choices.push_back(PageOrRefuse(c, what + "'s choice"));
        if (const std::string fault = entry::ChoiceListFault(choices, spec.multi); !fault.empty())
          Refuse(what + ": " + fault);
        picture.assign(
            static_cast<size_t>(entry::LongestChoiceValue(entry::ChoiceList{choices, spec.multi})),
            'X');
      }
      help = PageOrRefuse(spec.help, what + "'s help");
      const std::string value = PageOrRefuse(spec.value, what + "'s value");
      const int length = static_cast<int>(picture.size());
      if (length < 1 || length > kMaxPicture)
        Refuse(what + "'s picture has " + std::to_string(length) + " characters, not 1 to " +
               std::to_string(kMaxPicture));
      if (spec.width < 0 || spec.width > length)
        Refuse(what + " is " + std::to_string(spec.width) + " wide; its picture allows 0 to " +
               std::to_string(length));
      if (value.size() > picture.size()) Refuse(what + "'s value is longer than its picture");
      var.Assign(value);
    }
  };
  struct Text {
    int row, col;
    std::string utf8, bytes;
    uint8_t attr;
  };

  struct Binding {
    std::vector<KeyCode> keys;  // one or two
    Command command;
    std::string help;
  };

  FormStyle style;
  std::vector<Binding> bindings;
  // Each field on the heap of its own: the engine keeps a pointer to its
  // value, which must not move while a run goes on.
  std::vector<std::unique_ptr<Field>> fields;
  std::vector<Text> texts;
  std::function<std::optional<KeyCode>(KeyCode)> on_key;
  std::function<void(const std::string&)> on_help;
  std::function<void(int, const std::string&)> on_error;
  std::function<void(const std::string&)> on_edited;
  uint16_t start = 0;  // the field the next run starts at
  int command = 0;
  entry::EntryScreen* screen = nullptr;  // while a run goes on
  // What the form last wrote on each message row (UTF-8), painted again by
  // every run after its texts; a row written blank is left out.
  struct Line {
    std::string utf8;
    uint8_t attr;
  };
  mutable std::map<int, Line> lines;

  // What the engine's hooks reach: the one form running, as the engine runs
  // one screen at a time.
  static Impl* running;
  entry::KeyHook previous_key_hook = nullptr;

  Field& Find(std::string_view name) const {
    for (const auto& f : fields)
      if (f->spec.name == name) return *f;
    Refuse("no field named " + Quoted(name));
  }

  static bool OnScreen(int row, int col) {
    return row >= 1 && row <= con::Console::kRows && col >= 1 && col <= con::Console::kCols;
  }

  void ShowLine(int row, std::string_view bytes, uint8_t attr) const {
    if (!OnScreen(row, style.message_col)) return;
    if (bytes.empty())
      lines.erase(row);
    else
      lines[row] = Line{FromPage(bytes), attr};
    Paint(row, bytes, attr);
  }

  void Paint(int row, std::string_view bytes, uint8_t attr) const {
    con::Console& c = con::Get();
    const int width = con::Console::kCols - style.message_col + 1;
    const std::string_view shown = bytes.substr(0, static_cast<size_t>(width));
    c.WriteText(row, style.message_col, shown, attr);
    c.WriteRepeat(row, style.message_col + static_cast<int>(shown.size()), ' ',
                  width - static_cast<int>(shown.size()), style.colours.prompt);
  }

  static void ShowError(entry::EntryScreen&, uint8_t number, const entry::PStr& message) {
    Impl& f = *running;
    if (f.on_error)
      f.on_error(number, FromPage(message.View()));
    else
      f.ShowLine(f.style.error_row, message.View(), f.style.colours.error);
  }

  // After every edit the engine accepted: an error stays in view exactly
  // until the user has got past it.
  static void AfterEdit(entry::EntryScreen& screen) {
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
  static void ShowHelp(uint16_t, const void*, uint16_t help_index) {
    Impl& f = *running;
    if (help_index < 1 || help_index > f.fields.size()) return;
    const Field& field = *f.fields[help_index - 1u];
    if (f.on_help)
      f.on_help(field.spec.name);
    else
      f.ShowLine(f.style.help_row, field.help, f.style.colours.help);
  }

  static bool Validate(const entry::EntryField& field, uint8_t& number, entry::PStr& message) {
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

  // One key as a run reads it: the engine's key hook or the console, then
  // on_key, which may drop it.
  con::KeyWord ReadAnswer(con::Console& console) const {
    if (running == this) return entry::ReadKeyFromHook();  // on_key is in the hook
    for (;;) {
      const con::KeyWord key = engine.GetKeyHook ? engine.GetKeyHook() : console.ReadKey();
      if (!on_key) return key;
      if (const std::optional<KeyCode> kept = on_key(key)) return *kept;
    }
  }

  size_t Index(const Field& field) const {
    size_t i = 0;
    while (fields[i].get() != &field) ++i;
    return i;
  }

  static con::KeyWord ReadKey() {
    for (;;) {
      Impl& f = *running;
      const con::KeyWord key = f.previous_key_hook ? f.previous_key_hook() : con::Get().ReadKey();
      if (const std::optional<KeyCode> kept = f.on_key(key)) return *kept;
    }
  }

  // The engine's misuse, as an exception; Run() says which field.
  static void ThrowFatal(uint8_t number, const entry::PStr& message) {
    throw Error(number, message.Empty() ? std::string("screen not initialised")
                                        : FromPage(message.View()));
  }

  void Build(entry::EntryScreen& screen) const;

  // Puts `list` into the engine's key table; the first binding it has no
  // room for or that clashes with a sequence there, or nullptr.
  static const Binding* Apply(const std::vector<Binding>& list) {
    for (const Binding& b : list) {
      const auto n = static_cast<int>(b.keys.size());
      if (!entry::AddCommand(static_cast<uint8_t>(b.command), n, b.keys[0], n > 1 ? b.keys[1] : 0))
        return &b;
    }
    return nullptr;
  }

  // Everything a run changes outside the form, given back however it ends.
  class RunScope {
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

  static Impl& Live(const std::unique_ptr<Impl>& impl) {
    if (!impl) Refuse("the form was moved from");
    if (running == impl.get()) Refuse("the form is running: change it between runs");
    return *impl;
  }
};

Form::Impl* Form::Impl::running = nullptr;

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

Form::Form(FormStyle style) : impl_(std::make_unique<Impl>()) { impl_->style = style; }
Form::~Form() = default;
Form::Form(Form&&) noexcept = default;
Form& Form::operator=(Form&&) noexcept = default;

Form& Form::Add(FieldSpec spec) {
  Impl& form = Impl::Live(impl_);
  if (spec.name.empty()) Refuse("a field needs a name");
  for (const auto& f : form.fields)
    if (f->spec.name == spec.name) Refuse("two fields named " + Quoted(spec.name));
  auto field = std::make_unique<Impl::Field>();
  field->spec = std::move(spec);
  field->Convert();
  form.fields.push_back(std::move(field));
  return *this;
}

Form& Form::AddText(int row, int col, std::string_view utf8, uint8_t attr) {
  Impl& form = Impl::Live(impl_);
  if (row < 1 || row > con::Console::kRows || col < 1 || col > con::Console::kCols)
    Refuse("text at row " + std::to_string(row) + ", column " + std::to_string(col) +
           " is off the 80x25 screen");
  std::string bytes = PageOrRefuse(utf8, "text");
  form.texts.push_back({row, col, std::string(utf8), std::move(bytes), attr});
  return *this;
}

Form& Form::Bind(std::initializer_list<KeyCode> keys, Command command, std::string help) {
  Impl& form = Impl::Live(impl_);
  if (keys.size() < 1 || keys.size() > 2)
    Refuse("a binding takes one key or two, not " + std::to_string(keys.size()));
  // A second key is kept as the reader delivers it, so {Ctrl-K, 'D'} and
  // {Ctrl-K, 'd'} both bind what the user types as Ctrl-K D.
  std::vector<KeyCode> typed(keys);
  if (typed.size() == 2) typed[1] = entry::TypedSecondKey(typed[1]);
  std::vector<Impl::Binding> trial = form.bindings;
  trial.push_back({std::move(typed), command, std::move(help)});
  // Tried on the key table as it stands, then the table is put back: the
  // bindings go in only while a run goes on.
  const auto table = engine.KeyCommandTable;
  const Impl::Binding* refused = Impl::Apply(trial);
  engine.KeyCommandTable = table;
  if (refused)
    Refuse("the binding \"" + refused->help +
           "\" begins or is begun by a key sequence bound already, or the key table is full");
  form.bindings = std::move(trial);
  return *this;
}

std::string Form::KeyHelp() const {
  std::string out;
  if (!impl_) return out;
  for (const Impl::Binding& b : impl_->bindings) {
    if (b.help.empty()) continue;
    if (!out.empty()) out += "   ";
    out += b.help;
  }
  return out;
}

void Form::OnEdited(std::function<void(const std::string&)> hook) {
  Impl::Live(impl_).on_edited = std::move(hook);
}

void Form::Focus(std::string_view name) {
  Impl& form = Impl::Live(impl_);
  const Impl::Field& wanted = form.Find(name);
  for (size_t i = 0; i < form.fields.size(); ++i)
    if (form.fields[i].get() == &wanted) form.start = static_cast<uint16_t>(i);
}

void Form::OnKey(std::function<std::optional<KeyCode>(KeyCode)> hook) {
  Impl::Live(impl_).on_key = std::move(hook);
}
void Form::OnHelp(std::function<void(const std::string&)> hook) {
  Impl::Live(impl_).on_help = std::move(hook);
}
void Form::OnError(std::function<void(int, const std::string&)> hook) {
  Impl::Live(impl_).on_error = std::move(hook);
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

std::string Form::current() const {
  if (!impl_) Refuse("the form was moved from");
  const Impl& form = *impl_;
  if (form.fields.empty()) return {};
  size_t at = form.start;
  if (Impl::running == &form && form.screen) at = form.screen->CurFieldNum;
  return form.fields[at < form.fields.size() ? at : 0]->spec.name;
}

void Form::SetRequired(std::string_view name, bool required) {
  if (!impl_) Refuse("the form was moved from");
  Impl& form = *impl_;
  Impl::Field& field = form.Find(name);
  field.spec.required = required;
  if (Impl::running != &form || !form.screen) return;
  // The engine checks the bit each time the user leaves the field.
  const size_t help_index = form.Index(field) + 1;
  for (entry::EntryField* f = form.screen->FirstField; f; f = f->Next)
    if (f->HelpIndex == help_index) SetOption(f->Options, entry::foRequired, required);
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

int Form::command() const { return impl_ ? impl_->command : 0; }

int Form::user_key() const {
  const int c = command();
  return c >= entry::cmdUser0 && c <= entry::cmdUser10 ? c - entry::cmdUser0 : -1;
}

std::string Form::value(std::string_view name) const {
  if (!impl_) Refuse("the form was moved from");
  return impl_->Find(name).spec.value;
}

std::optional<double> Form::number(std::string_view name) const {
  if (!impl_) Refuse("the form was moved from");
  const FieldSpec& f = impl_->Find(name).spec;
  const std::string left = FromPage(engine.CurrencyLeft.View());
  const std::string right = FromPage(engine.CurrencyRight.View());
  const auto is_literal = [&](char c) {
    return f.picture.find(c) != std::string::npos && !entry::IsEditChar(static_cast<uint8_t>(c));
  };
  std::string digits;
  std::string_view rest = f.value;
  while (!rest.empty()) {
    if (!left.empty() && rest.substr(0, left.size()) == left) {
      rest.remove_prefix(left.size());
      continue;
    }
    if (!right.empty() && rest.substr(0, right.size()) == right) {
      rest.remove_prefix(right.size());
      continue;
    }
    const char c = rest.front();
    rest.remove_prefix(1);
    // The decimal character first: the picture's point is one of its
    // literals too.
    if (c == static_cast<char>(engine.DecimalChar)) digits.push_back('.');
    else if ((c >= '0' && c <= '9') || c == '-') digits.push_back(c);
    else if (c == ' ' || c == static_cast<char>(engine.SeparatorChar) || is_literal(c)) continue;
    else Refuse("field " + Quoted(name) + " holds \"" + f.value + "\", not a number");
  }
  if (digits.empty()) return std::nullopt;
  double n = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, n);
  if (error != std::errc() || at != end)
    Refuse("field " + Quoted(name) + " holds \"" + f.value + "\", not a number");
  return n;
}

void Form::SetValue(std::string_view name, std::string_view utf8) {
  Impl::Field& f = Impl::Live(impl_).Find(name);
  // Checked as Add checks a value, on a copy, so a refusal changes nothing.
  Impl::Field trial;
  trial.spec = f.spec;
  trial.spec.value = std::string(utf8);
  trial.Convert();
  f.spec.value = std::move(trial.spec.value);
}

std::vector<std::string> Form::names() const {
  std::vector<std::string> out;
  if (impl_)
    for (const auto& f : impl_->fields) out.push_back(f->spec.name);
  return out;
}

}  // namespace bfentry
