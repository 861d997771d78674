// SPDX-License-Identifier: MIT
// What a bfentry::Form keeps, shared by the two files that make it up: form.cpp
// (adding fields, texts and bindings; reading and setting values between
// runs) and form_run.cpp (a run on the engine: the screen built from the
// fields, the engine's hooks, the key table and the message rows).  Not
// installed.
//
// Texts are kept as UTF-8 and put into the console's code page when a run
// begins, so the page may be set (or grow) between Add and Run.  Every
// check that refuses throws Error(kFormError) through Refuse.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "entry/form.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace bfentry {

namespace form_detail {

// The longest picture a field's variable holds, in characters.
constexpr int kMaxPicture = 254;

// `name` in double quotes, for messages.
std::string Quoted(std::string_view name);
[[noreturn]] void Refuse(const std::string& message);

// UTF-8 into bytes of the console's code page, one a cell (a growing page
// takes bytes for characters it meets first).  Control characters pass as
// themselves, so a value may hold what Ctrl-P enters; nothing, with the
// reason in `why`, for a character the page cannot hold or bytes that are
// not UTF-8.
std::optional<std::string> ToPage(std::string_view utf8, std::string& why);
// Code page bytes as UTF-8; the inverse of ToPage.
std::string FromPage(std::string_view bytes);
// ToPage, refusing with "`what`: why" where it gives nothing.
std::string PageOrRefuse(std::string_view utf8, const std::string& what);

void SetOption(uint16_t& options, uint16_t bit, bool on);

}  // namespace form_detail

struct Form::Impl {
  struct Field {
    FieldSpec spec;                     // spec.value is the value now, UTF-8
    std::string prompt, picture, help;  // code page bytes, while a run goes on
    std::vector<std::string> choices;   // likewise; a choice field's picture is an X-run
    entry::ShortString<255> var;        // what the engine edits; holds any picture

    // The texts in the current page, checked as Add checks them.
    void Convert();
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

  // The form that may be changed: not moved from and not running.
  static Impl& Live(const std::unique_ptr<Impl>& impl);
  Field& Find(std::string_view name) const;  // refuses an unknown name
  size_t Index(const Field& field) const;    // `field` is one of `fields`

  static bool OnScreen(int row, int col);
  // A message row written and remembered for the runs to come (blank
  // forgets it); `bytes` in the code page, cut at the screen's edge.
  void ShowLine(int row, std::string_view bytes, uint8_t attr) const;
  void Paint(int row, std::string_view bytes, uint8_t attr) const;
  // One key as a run reads it: the engine's key hook or the console, then
  // on_key, which may drop it.
  con::KeyWord ReadAnswer(con::Console& console) const;
  // The next key from `source` (the console's ReadKey where it is null)
  // that on_key keeps, as on_key turns it; without on_key, the key itself.
  con::KeyWord NextKept(entry::KeyHook source, con::Console& console) const;

  // The engine's hooks, which take no form: they reach `running`.
  static void ShowError(entry::EntryScreen&, uint8_t number, const entry::PStr& message);
  static void AfterEdit(entry::EntryScreen& screen);
  static void ShowHelp(uint16_t, const void*, uint16_t help_index);
  static bool Validate(const entry::EntryField& field, uint8_t& number, entry::PStr& message);
  static con::KeyWord ReadKey();
  static void ThrowFatal(uint8_t number, const entry::PStr& message);

  void Build(entry::EntryScreen& screen) const;
  // Puts `list` into the engine's key table; the first binding it has no
  // room for or that clashes with a sequence there, or nullptr.
  static const Binding* Apply(const std::vector<Binding>& list);

  // Everything a run changes outside the form, given back however it ends.
  class RunScope;
};

}  // namespace bfentry
