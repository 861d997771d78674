// SPDX-License-Identifier: MIT
// bfentry::Form: an entry screen described by value and run in one call.
//
//   bfentry::Form form;
//   form.Add({.name = "name", .prompt = "Name", .picture = "XXXXXXXXXXXXXXXXXXXX"});
//   form.Add({.name = "age", .prompt = "Age", .picture = "999", .numeric = true});
//   if (form.Run() == bfentry::Outcome::kDone) use(form.value("name"), form.number("age"));
//
// The form owns everything it runs on: the engine's screen and fields, the
// variables the fields edit, the hooks.  Texts cross this interface as
// UTF-8.  On the screen every character is one byte of the console's code
// page (con::Console::SetPage): code page 437 unless the program sets a
// growing page, which takes a byte for each character it meets.  Texts are
// put into the page when a run begins, so the page may be set after the
// fields are added; a character the page cannot hold is refused with an
// Error.  Control characters (U+0001-U+001F, U+007F) pass as themselves.
//
// Engine-wide state.  The engine keeps one key table, one set of defaults
// and one key source for the whole program, so one form at a time runs:
// Run() inside another form's Run() (from a hook) throws Error.  Forms run
// one after another freely.  While it runs, a form sets the engine's key
// hook, help routine and fatal-error handler, and gives the previous ones
// back when Run() returns or throws; other engine settings (the key table,
// currency and decimal characters, insert mode) are used as found.
//
// Console.  Run() draws on the console current at the time (con::Install):
// a terminal, or the memory console of bfentry::testing.  A form holds no
// console resources between runs, so it may outlive the console.
//
// Errors.  Misuse throws bfentry::Error, never ends the program: a field
// the screen cannot hold, an unknown field name, a value the field cannot
// take, a text the code page lacks.  An Error leaves the form as it was
// before the call that threw.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bfentry {

// A PC key word: scan code in the high byte, character in the low byte.
using KeyCode = uint16_t;

// Misuse of the form or the engine.  number() is the engine's error number
// (1 too many fields, 2 out of range: a field off the screen, 3 no memory)
// or kFormError for what the form itself refuses; what() says which field
// and why, in one line.
class Error : public std::runtime_error {
 public:
  static constexpr int kFormError = -1;
  Error(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
  int number() const noexcept { return number_; }

 private:
  int number_;
};

// One field.  Members are listed in the order designated initializers must
// follow; everything but name and picture may be left out.
struct FieldSpec {
  std::string name{};     // how the program names the field; unique in its form
  std::string prompt{};   // UTF-8, shown before the field; may be empty
  std::string picture{};  // UTF-8, 1..254 characters: the engine's picture language
  std::string value{};    // UTF-8, the value the field starts with
  // A choice field: its value is one of these (UTF-8), or with multi any
  // set of them in list order joined by ", ", and nothing else; the picture
  // is left empty (the form makes one as long as the longest value).
  std::vector<std::string> choices{};
  bool multi = false;
  // Screen positions, 1-based; 0 computes them: the row after the field
  // before (the first field on FormStyle::first_row), the prompt in
  // FormStyle::prompt_col, the field after the form's longest prompt.
  int row = 0, col = 0, field_col = 0;
  int width = 0;  // cells shown, 1..picture length (fewer scroll sideways); 0: all
  bool numeric = false;   // edited by the calculator-style number editor
  int decimals = 0;       // decimal places of a number picture without a point
  bool required = false;  // may not be left blank
  bool masked = false;    // shown as the mask character (a password)
  bool protect = false;   // shown, never changed; Enter on it ends Run() (kUserKey 0)
  bool skip = false;      // shown, never current
  bool clear_first = false;  // the first character typed replaces the value
  bool trim = true;       // leading and trailing blanks go as the user leaves the field
  // Filling the last position moves on to the next field, and Left and
  // Right leave the field at its edges; false keeps the cursor in it.
  bool auto_advance = true;
  char pad = ' ';         // shown in the field's free cells
  std::string help{};       // UTF-8, shown on the help row by F1
  int error_number = 100;  // given to OnError's hook with validate's message
  // Checks a finished edit, of a choice field too: given the new value
  // (UTF-8, as the field shows it: a number in its picture's layout),
  // returns nothing to accept it or the message (UTF-8) to refuse it with;
  // the cursor then stays in the field and the value is not kept.
  std::function<std::optional<std::string>(const std::string& value)> validate{};
};

// PC attributes: background in the high nibble, foreground in the low one.
struct Colours {
  uint8_t prompt = 0x07;    // light grey on black; also the screen's background
  uint8_t field = 0x17;     // light grey on blue
  uint8_t selected = 0x70;  // black on light grey: the field being edited
  uint8_t control = 0x1C;   // light red on blue: control characters in a value
  uint8_t skipped = 0x08;   // dark grey on black: prompt and value of a skip field
  uint8_t error = 0x0C;     // light red on black
  uint8_t help = 0x0B;      // light cyan on black
};

// How moving past the first or last field behaves.
enum class Wrap : uint8_t {
  kStop = 0,    // the cursor stays
  kAround = 1,  // on to the other end
  kRecord = 2,  // Run() ends with kNextRecord or kPreviousRecord
};

// The whole form's look and manner.
struct FormStyle {
  Colours colours{};
  Wrap wrap = Wrap::kStop;
  bool beep_on_error = true;
  int first_row = 3, prompt_col = 2;
  int prompt_gap = 2;  // columns between the longest prompt and computed field columns
  // Rows (1-based) of the error and help messages, written from
  // message_col to the end of the row; 0 shows none there.  The error row
  // is blanked after every edit the form accepts, with an on_error hook
  // too, so an error stays in view exactly until the user has got past it.
  int error_row = 24, help_row = 25, message_col = 2;
};

// How a run ended.
enum class Outcome : uint8_t {
  kDone,            // Ctrl-Enter, Ctrl-K D or F10 (as bound), every required field filled
  kCancelled,       // Esc, Ctrl-Break
  kNextRecord,      // PgDn, or Wrap::kRecord past the last field
  kPreviousRecord,  // PgUp, or Wrap::kRecord before the first field
  kUserKey,         // a key bound to a user command (user_key() says which)
  kNothingToEdit,   // no field can be current (all protected or skipped)
};

// What a key bound by Form::Bind does: the engine's commands a program
// most often puts on keys of its own.
enum class Command : uint8_t {
  kHelp = 17,            // shows the current field's help
  kNextField = 18,       // as Tab
  kPreviousField = 19,   // as Shift-Tab
  kNextRecord = 26,      // ends Run() with kNextRecord
  kPreviousRecord = 27,  // ends Run() with kPreviousRecord
  kFirstField = 28,
  kLastField = 29,
  kUser1 = 33,  // kUser1..kUser10 end Run() with kUserKey, user_key() 1..10
  kUser2, kUser3, kUser4, kUser5, kUser6, kUser7, kUser8, kUser9, kUser10,
  kDone = 43,    // ends Run() with kDone once every required field is filled
  kCancel = 44,  // ends Run() with kCancelled
};

class Form {
 public:
  explicit Form(FormStyle style = {});
  ~Form();
  Form(Form&&) noexcept;
  Form& operator=(Form&&) noexcept;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Adds a field after the others.  Throws Error (kFormError) for an empty
  // or repeated name, a picture empty or longer than 254 characters (or
  // given to a choice field), a list of choices with one empty or twice, a
  // width out of 0..picture length, a prompt, picture, help or value the
  // current code page cannot hold, or a value longer than the picture.
  // Run() checks the texts again in the page it runs on, and where the
  // field lies, when every computed position is known.
  Form& Add(FieldSpec spec);

  // Static text painted on every run: a title, a line of key hints.
  // `utf8` is cut at the screen's edge.  Throws Error for text the code
  // page lacks or a position off the 80x25 screen.
  Form& AddText(int row, int col, std::string_view utf8, uint8_t attr);

  // Binds one key, or two typed one after the other ({0x250B, 'D'} is
  // Ctrl-K D), to `command` for this form's runs, beside the engine's key
  // table as the run finds it (a binding of the same keys replaces the
  // table's), with the words the key help shows for it ("F10: done").  A
  // second key that is a letter (either case) or "[", "\", "]", "^", "_" is
  // stored as its control code, as the user's keys are read: {0x250B, 'D'},
  // {0x250B, 'd'} and {0x250B, 0x0004} are one binding, reached by Ctrl-K D,
  // Ctrl-K d and Ctrl-K Ctrl-D alike.  The first key is stored as given.
  // Throws Error for no key or more than two, keys that begin or are begun
  // by a binding already there, or a key table without room.
  Form& Bind(std::initializer_list<KeyCode> keys, Command command, std::string help);
  // The bindings' help, in the order they were bound, three blanks
  // between them: "F10: done   Esc: cancel", for a status or help row.
  std::string KeyHelp() const;

  // Hooks; each replaces the one before, and an empty function removes it.
  // on_key sees every key before the engine: it returns the key to act on
  // (the same or another) or nothing to drop it.  on_help replaces showing
  // FieldSpec::help on F1: it gets the current field's name.  on_error
  // replaces showing an error's message on the error row: it gets the error
  // number (the engine's, or FieldSpec::error_number) and the message.
  void OnKey(std::function<std::optional<KeyCode>(KeyCode key)> hook);
  void OnHelp(std::function<void(const std::string& field)> hook);
  void OnError(std::function<void(int number, const std::string& message)> hook);
  // on_edited runs after every edit the form accepts, with the name of the
  // field just left; value() already reads the new value there.  Esc and
  // Ctrl-Break accept nothing: the field keeps its value and the hook does
  // not run.
  void OnEdited(std::function<void(const std::string& field)> hook);

  // The next run starts at this field (after a check of the program's own
  // found it wrong, say).  Throws Error for an unknown name.
  void Focus(std::string_view name);
  // The field being edited while the form runs; between runs the one the
  // next run starts at (where the last one ended, or as Focus chose).
  std::string current() const;

  // Makes the field required or not, as FieldSpec::required does.  Also from
  // a hook while the form runs: it holds from the next time the user tries
  // to leave the field (a program may make fields required only once the
  // user has begun a record, say).  Throws Error for an unknown name.
  void SetRequired(std::string_view name, bool required);

  // Writes `utf8` on `row` as the form writes its messages: from
  // FormStyle::message_col to the end of the row, the rest of it blanked in
  // the prompt colour.  For hooks (an on_error that words its messages
  // itself, a status line), or between runs; it draws on the current
  // console at once.  What the form writes on a row (these messages, its
  // error and help, Ask) stays there: a run paints it again after the
  // texts, until the row is written again.  Throws Error for text the code
  // page cannot hold; a row off the screen draws nothing.
  void ShowMessage(int row, std::string_view utf8, uint8_t attr) const;

  // Asks a yes/no question on the error row in the error colour, the cursor
  // after it, and reads one key (through on_key, as a run does): true for y
  // or Y, false for any other (Esc, n, Ctrl-Break).  The row is blank
  // again afterwards.  Between runs ("Discard 2 records? (y/n)" after
  // kCancelled) or from a hook.  Throws Error for text the code page
  // cannot hold, a form without an error row, or no console installed.
  bool Ask(std::string_view question);

  // Clears the screen, paints the texts and runs the fields from the
  // current one (the first at the start, afterwards where the last run
  // ended), until the user leaves the form.  With read_only the fields are
  // shown and visited, never changed.  Values the user committed are kept
  // whatever the outcome, an exception included.  Throws Error when the
  // form has no field, when a field does not fit the 80x25 screen (engine
  // error 2), when a text does not fit the code page, when no console is
  // installed, or when another form is running; an exception from a hook
  // or the console (a test's script running out) passes through.  Either
  // way the engine's hooks and handler are as Run() found them.
  Outcome Run(bool read_only = false);

  // Where the last run ended: the engine's command code (43 done, 44 quit,
  // 32-42 user commands; 0 before the first run) and, for kUserKey, the
  // user command's number 0..10 (0 is also Enter on a protected field).
  // user_key() is -1 after any other outcome.
  int command() const;
  int user_key() const;

  // The field's value as UTF-8, exactly as the field holds it (a text field
  // trims its blanks as the user leaves it; a number keeps the layout of its
  // picture, "  1,234.50").  Throws Error for an unknown name.
  std::string value(std::string_view name) const;
  // The field's value as a number: its digits, sign and decimal point, the
  // picture's separators and currency left out.  Nothing for a blank value;
  // Error for one that is not a number or an unknown name.
  std::optional<double> number(std::string_view name) const;
  // Sets the field's value, as FieldSpec::value does; value() reads it back
  // as set until a run has the user change it (a run shows a value shorter
  // than the picture laid into it: a number aligned, literals in place).
  // Throws Error as Add does for values, and for an unknown name.
  void SetValue(std::string_view name, std::string_view utf8);

  // The fields' names in the order they were added.
  std::vector<std::string> names() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bfentry
