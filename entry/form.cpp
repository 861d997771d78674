// SPDX-License-Identifier: MIT
// A form's fields, texts and bindings, and its values read and set between
// runs; the run itself is in form_run.cpp.
#include "entry/form.h"

#include <algorithm>
#include <charconv>

#include "console/code_page.h"
#include "entry/choice_field.h"
#include "entry/form_impl.h"
#include "entry/keys.h"
#include "entry/picture.h"

namespace bfentry {

namespace form_detail {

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

namespace {

bool IsControl(uint8_t b) { return b < 0x20 || b == 0x7F; }

}  // namespace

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

}  // namespace form_detail

using entry::engine;
using namespace form_detail;

void Form::Impl::Field::Convert() {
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

Form::Impl& Form::Impl::Live(const std::unique_ptr<Impl>& impl) {
  if (!impl) Refuse("the form was moved from");
  if (running == impl.get()) Refuse("the form is running: change it between runs");
  return *impl;
}

Form::Impl::Field& Form::Impl::Find(std::string_view name) const {
  for (const auto& f : fields)
    if (f->spec.name == name) return *f;
  Refuse("no field named " + Quoted(name));
}

size_t Form::Impl::Index(const Field& field) const {
  size_t i = 0;
  while (fields[i].get() != &field) ++i;
  return i;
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
