// SPDX-License-Identifier: MIT
// bfentry::Form on the memory console: layout, UTF-8 in and out, numbers,
// hooks, outcomes, errors as exceptions, and the engine left as found.
#include "entry/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/code_page.h"
#include "console/testing.h"
#include "entry/state.h"
#include "support/memory_fixture.h"

namespace {

using bfentry::Error;
using bfentry::FieldSpec;
using bfentry::Form;
using bfentry::Outcome;
using bfentry::con::KeyWord;

constexpr KeyWord kEsc = 0x011B, kEnter = 0x1C0D, kCtrlEnter = 0x1C0A, kPgDn = 0x5100,
                  kF1 = 0x3B00, kF10 = 0x4400, kShiftTab = 0x0F00;

class FormTest : public testing_support::MemoryConsoleTest {};

// The error a call throws, or a failure when it throws none.
template <typename F>
Error Thrown(F&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e;
  }
  ADD_FAILURE() << "no bfentry::Error thrown";
  return Error(0, "");
}

TEST_F(FormTest, ComputedPositionsFollowTheLongestPromptAndGivenOnesStay) {
  Form form;
  form.Add({.name = "a", .prompt = "Name", .picture = "XXXX", .value = "Ada"})
      .Add({.name = "b", .prompt = "Postcode", .picture = "99999"})
      .Add({.name = "c", .prompt = "At", .picture = "X", .value = "z", .row = 10, .col = 40,
            .field_col = 50});
  console.Type("\n");
  EXPECT_EQ(form.Run(), Outcome::kDone);
  // Rows from 3; fields two columns after the longest prompt (2 + 8 + 2).
  EXPECT_EQ(console.RowText(3).substr(0, 16), " Name      Ada  ");
  EXPECT_EQ(console.RowText(4).substr(0, 8), " Postcod");
  EXPECT_EQ(console.RowText(10).substr(39, 11), "At        z");
  EXPECT_EQ(console.CellAt(4, 12).attr, bfentry::Colours{}.field);
}

TEST_F(FormTest, TextsCrossAsUtf8AndShowAsCodePageBytes) {
  Form form;
  form.Add({.name = "size", .prompt = "Größe", .picture = "XXXXXXXX", .value = "José"});
  form.AddText(1, 2, "Café ½", 0x0F);
  console.Type("\x1A");  // Ctrl-Z (nothing bound): the field as it was
  console.PushKeys({0x0F09});
  console.Type("\n");
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(console.RowText(1).substr(1, 6), "Caf\x82 \xAB");
  EXPECT_EQ(console.RowText(3).substr(1, 5), "Gr\x94\xE1" "e");
  EXPECT_EQ(form.value("size"), "José");

  // A character typed as its code page byte comes back as UTF-8.
  console.Type("\x19\x81" "ber\n");  // Ctrl-Y clears the field, then "über"
  form.Run();
  EXPECT_EQ(form.value("size"), "über");

  // On a growing page the same texts take bytes of their own, at the run,
  // so the page may be set after the fields are added.
  console.SetPage(std::shared_ptr<bfentry::con::CodePage>(bfentry::con::CodePage::Growing()));
  form.SetValue("size", "Łódź");
  console.Type("\n");
  form.Run();
  const bfentry::con::CodePage& page = console.Page();
  std::u32string shown;
  for (int col = 2; col <= 6; ++col) shown += page.ToUnicode(console.CellAt(3, col).ch);
  EXPECT_EQ(shown, U"Größe");
  EXPECT_EQ(form.value("size"), "Łódź");
}

TEST_F(FormTest, NumbersComeBackAsNumbersWhateverThePictureAdds) {
  Form form;
  form.Add({.name = "amount", .prompt = "Amount", .picture = "99,999.99", .numeric = true})
      .Add({.name = "count", .prompt = "Count", .picture = "9999", .numeric = true})
      .Add({.name = "note", .prompt = "Note", .picture = "XXXX", .value = "abc"})
      .Add({.name = "whole", .prompt = "Whole", .picture = "99999", .value = "-42"})
      .Add({.name = "blank", .prompt = "Blank", .picture = "999"});
  console.Type("123450\t\n");  // calculator style: the digits come in from the right
  form.Run();
  EXPECT_EQ(form.value("amount"), " 1,234.50");
  EXPECT_EQ(form.number("amount"), 1234.5);
  EXPECT_EQ(form.number("count"), 0.0);  // the number editor commits a visited blank as 0
  EXPECT_EQ(form.number("blank"), std::nullopt);
  EXPECT_EQ(form.number("whole"), -42.0);
  EXPECT_EQ(Thrown([&] { form.number("note"); }).number(), Error::kFormError);
  form.SetValue("count", "17");
  EXPECT_EQ(form.number("count"), 17.0);
}

TEST_F(FormTest, ValidationRefusesWithItsMessageAndKeepsTheCursorInTheField) {
  Form form;
  std::vector<std::string> seen;
  form.Add({.name = "code",
            .prompt = "Code",
            .picture = "XXX",
            .validate = [&](const std::string& v) -> std::optional<std::string> {
              seen.push_back(v);
              if (v.rfind("A", 0) != 0) return "Must start with Ä.";
              return std::nullopt;
            }});
  form.Add({.name = "next", .prompt = "Next", .picture = "X"});
  console.Type("xyz\t");
  console.PushKey(0x1519);  // Ctrl-Y: clear
  console.Type("ABC\tq\n");
  EXPECT_EQ(form.Run(), Outcome::kDone);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), "xyz");
  EXPECT_EQ(seen.back(), "ABC");
  EXPECT_EQ(form.value("code"), "ABC");
  EXPECT_EQ(form.value("next"), "q");
  // The error row is blank again once the edit was accepted.
  EXPECT_EQ(console.RowText(24).find_first_not_of(' '), std::string::npos);

  // Shown on the error row, in the code page, until the user gets past it.
  Form shown;
  shown.Add({.name = "code", .picture = "XXX", .validate = [](const std::string&) {
               return std::optional<std::string>("Nein, Ä!");
             }});
  shown.Add({.name = "other", .picture = "X"});
  console.Type("x\t");
  EXPECT_THROW(shown.Run(), bfentry::con::ScriptExhausted);
  EXPECT_EQ(console.RowText(24).substr(1, 8), "Nein, \x8E!");
}

TEST_F(FormTest, HooksReachTheProgramWithoutGlobals) {
  Form form;
  form.Add({.name = "first", .prompt = "First", .picture = "XXX", .clear_first = true,
            .help = "Your initials."})
      .Add({.name = "second", .prompt = "Second", .picture = "XX", .error_number = 7,
            .validate = [](const std::string& v) {
              return v.rfind('!', 0) == 0 ? std::optional<std::string>("No!") : std::nullopt;
            }});
  console.PushKey(kF1);
  console.Type("ab\t!\t");
  console.PushKey(kF10);
  EXPECT_THROW(form.Run(), bfentry::con::ScriptExhausted);  // F10 is not bound by default
  EXPECT_EQ(console.RowText(25).substr(1, 14), "Your initials.");

  std::vector<std::string> helped;
  std::vector<std::pair<int, std::string>> errors;
  int keys = 0;
  form.OnHelp([&](const std::string& name) { helped.push_back(name); });
  form.OnError([&](int n, const std::string& m) { errors.emplace_back(n, m); });
  // F10 as Ctrl-Enter; 'q' never reaches the field.
  form.OnKey([&](bfentry::KeyCode k) -> std::optional<bfentry::KeyCode> {
    ++keys;
    if (k == kF10) return kCtrlEnter;
    if ((k & 0xFF) == 'q') return std::nullopt;
    return k;
  });
  console.Type("ab\t");
  console.PushKey(kF1);
  console.Type("q!\t");
  console.PushKeys({kF10, 0x1519, kF10});  // refused; Ctrl-Y clears it
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(helped, std::vector<std::string>{"second"});
  EXPECT_EQ(errors, (std::vector<std::pair<int, std::string>>{{7, "No!"}}));
  EXPECT_EQ(keys, 10);
  EXPECT_EQ(form.value("first"), "ab");
  EXPECT_EQ(form.value("second"), "");

  // After each accepted edit, with the value already readable; Focus
  // chooses where the next run starts.
  std::vector<std::string> edited;
  form.OnEdited([&](const std::string& name) { edited.push_back(name + "=" + form.value(name)); });
  form.OnKey(nullptr);
  form.Focus("second");
  console.Type("z\t");
  console.PushKey(kShiftTab);
  console.Type("\n");
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(edited, (std::vector<std::string>{"second=z", "first=ab"}));
}

TEST_F(FormTest, OutcomesNameHowTheRunEnded) {
  struct Case {
    KeyWord key;
    Outcome outcome;
    int command;
  };
  for (const Case& c : {Case{kEsc, Outcome::kCancelled, 44}, Case{kPgDn, Outcome::kNextRecord, 26},
                        Case{kCtrlEnter, Outcome::kDone, 43}}) {
    Form form;
    form.Add({.name = "a", .picture = "X"});
    console.PushKey(c.key);
    EXPECT_EQ(form.Run(), c.outcome) << c.command;
    EXPECT_EQ(form.command(), c.command);
  }

  Form guarded;
  guarded.Add({.name = "id", .picture = "XXX", .value = "B-1", .protect = true})
      .Add({.name = "x", .picture = "X"});
  console.PushKey(kEnter);
  EXPECT_EQ(guarded.Run(), Outcome::kUserKey);
  EXPECT_EQ(guarded.user_key(), 0);
  // The next run goes on where this one ended.
  console.Type("\tz\n");
  EXPECT_EQ(guarded.Run(), Outcome::kDone);
  EXPECT_EQ(guarded.value("x"), "z");
  EXPECT_EQ(guarded.user_key(), -1);

  Form shown_only;
  shown_only.Add({.name = "a", .picture = "X", .skip = true});
  EXPECT_EQ(shown_only.Run(), Outcome::kNothingToEdit);
}

TEST_F(FormTest, BoundKeysActOnlyWhileTheFormRunsAndCarryTheirHelp) {
  Form form;
  form.Add({.name = "a", .picture = "XXX"});
  form.Bind({kF10}, bfentry::Command::kDone, "F10: done")
      .Bind({0x4200}, bfentry::Command::kUser3, "F8: delete")
      .Bind({kEsc}, bfentry::Command::kCancel, "");
  EXPECT_EQ(form.KeyHelp(), "F10: done   F8: delete");
  const auto table = bfentry::entry::engine.KeyCommandTable;

  console.Type("hi");
  console.PushKey(kF10);
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(form.value("a"), "hi");
  console.PushKey(0x4200);
  EXPECT_EQ(form.Run(), Outcome::kUserKey);
  EXPECT_EQ(form.user_key(), 3);
  EXPECT_EQ(bfentry::entry::engine.KeyCommandTable, table);

  // Esc is bound alone, so no sequence may begin with it.
  EXPECT_EQ(Thrown([&] { form.Bind({kEsc, 'x'}, bfentry::Command::kDone, "x"); }).number(),
            Error::kFormError);
  EXPECT_EQ(Thrown([&] { form.Bind({}, bfentry::Command::kDone, ""); }).number(),
            Error::kFormError);
  EXPECT_EQ(form.KeyHelp(), "F10: done   F8: delete");
  EXPECT_EQ(bfentry::entry::engine.KeyCommandTable, table);
}

// A second key given as a letter, in either case, is bound as the key
// reader delivers it: Ctrl-K D, Ctrl-K d and Ctrl-K Ctrl-D all reach it.
// Ctrl-K D is also the default table's "done", so a binding stored unfolded
// would leave those keys ending the run as kDone.
TEST(FormOnTestingTerminal, ASecondKeyBoundAsALetterIsReachedInEitherCase) {
  using bfentry::testing::Ctrl;
  using bfentry::testing::Key;
  bfentry::entry::ResetEngineState();
  const auto table = bfentry::entry::engine.KeyCommandTable;
  bfentry::testing::Terminal term;
  Form form;
  form.Add({.name = "a", .picture = "XXX"});
  form.Bind({0x250B, 'D'}, bfentry::Command::kUser2, "Ctrl-K D: mine")
      .Bind({0x250B, 's'}, bfentry::Command::kUser1, "Ctrl-K S: save");
  const struct {
    Key second;
    int user_key;
  } cases[] = {{'D', 2}, {'d', 2}, {Ctrl('D'), 2}, {'S', 1}, {'s', 1}, {Ctrl('S'), 1}};
  for (const auto& c : cases) {
    term.Press({Ctrl('K'), c.second});
    EXPECT_EQ(form.Run(), Outcome::kUserKey) << c.second.word;
    EXPECT_EQ(form.user_key(), c.user_key) << c.second.word;
  }
  EXPECT_EQ(bfentry::entry::engine.KeyCommandTable, table);
  // The same sequence given in the other case is the same binding.
  form.Bind({0x250B, 'd'}, bfentry::Command::kCancel, "");
  term.Press({Ctrl('K'), 'D'});
  EXPECT_EQ(form.Run(), Outcome::kCancelled);
}

TEST_F(FormTest, AFullFieldMovesOnUnlessItSaysOtherwise) {
  for (const bool advance : {true, false}) {
    Form form;
    form.Add({.name = "a", .picture = "XX", .auto_advance = advance})
        .Add({.name = "b", .picture = "X"});
    console.Type("abc\n");
    EXPECT_EQ(form.Run(), Outcome::kDone);
    // Kept in the field, the cursor stays on its last position.
    EXPECT_EQ(form.value("a"), advance ? "ab" : "ac") << advance;
    EXPECT_EQ(form.value("b"), advance ? "c" : "") << advance;
  }
}

TEST_F(FormTest, ChoiceFieldsHoldOnlyTheirChoices) {
  Form form;
  form.Add({.name = "size", .prompt = "Größe", .choices = {"Klein", "Groß", "Riesig"}})
      .Add({.name = "extras", .prompt = "Extras", .choices = {"Käse", "Öl"}, .multi = true});
  form.SetValue("extras", "Käse, Öl");
  console.Type("g\n");  // typing picks the choice it begins
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(form.value("size"), "Groß");
  EXPECT_EQ(form.value("extras"), "Käse, Öl");
  form.SetValue("size", "Riesig");
  EXPECT_EQ(Thrown([&] { form.SetValue("size", "Riesiger!"); }).number(), Error::kFormError);
  EXPECT_EQ(form.value("size"), "Riesig");
  EXPECT_NE(std::string(Thrown([&] {
              form.Add({.name = "bad", .choices = {"a", "a"}});
            }).what()).find("field \"bad\": "),
            std::string::npos);
  EXPECT_EQ(Thrown([&] { form.Add({.name = "both", .picture = "X", .choices = {"a"}}); }).number(),
            Error::kFormError);
}

TEST_F(FormTest, MisuseThrowsErrorAndTheFormStaysUsable) {
  Form form;
  form.Add({.name = "a", .picture = "XXX"});
  struct Case {
    const char* what;
    FieldSpec spec;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"repeated name", {.name = "a", .picture = "X"}, "two fields named \"a\""},
      {"no name", {.picture = "X"}, "needs a name"},
      {"no picture", {.name = "b"}, "0 characters"},
      {"picture too long", {.name = "b", .picture = std::string(255, 'X')}, "255 characters"},
      {"width", {.name = "b", .picture = "XX", .width = 3}, "3 wide"},
      {"value too long", {.name = "b", .picture = "XX", .value = "abc"}, "longer than its picture"},
      {"not in the code page", {.name = "b", .prompt = "中", .picture = "X"}, "prompt: 中 is not in this form's character set"},
      {"not UTF-8", {.name = "b", .picture = "X", .value = "\xFF"}, "not UTF-8"},
  };
  for (const Case& c : cases) {
    const Error e = Thrown([&] { form.Add(c.spec); });
    EXPECT_EQ(e.number(), Error::kFormError) << c.what;
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
  }
  EXPECT_EQ(form.names(), std::vector<std::string>{"a"});
  EXPECT_NE(std::string(Thrown([&] { form.value("zz"); }).what()).find("no field named \"zz\""),
            std::string::npos);
  EXPECT_EQ(Thrown([&] { form.SetValue("a", "toolong"); }).number(), Error::kFormError);
  EXPECT_EQ(Thrown([] { Form().Run(); }).number(), Error::kFormError);

  // The engine's own refusal, through its fatal handler: a field past the
  // screen's edge.  The program goes on, and so does the engine.
  form.Add({.name = "wide", .picture = "XXXXXXXXXX", .field_col = 75});
  const Error off = Thrown([&] { form.Run(); });
  EXPECT_EQ(off.number(), 2);
  EXPECT_STREQ(off.what(),
               "field \"wide\" (row 4, column 75, 10 wide): Number is out of range.");
  EXPECT_EQ(bfentry::entry::engine.FatalErrorHandler, nullptr);

  Form fine;
  fine.Add({.name = "a", .picture = "X"});
  console.Type("k\n");
  EXPECT_EQ(fine.Run(), Outcome::kDone);
  EXPECT_EQ(fine.value("a"), "k");
}

TEST_F(FormTest, OneFormRunsAtATimeAndTheEngineIsGivenBack) {
  Form inner;
  inner.Add({.name = "i", .picture = "X"});
  Form outer;
  std::string refused;
  outer.Add({.name = "o", .picture = "X", .validate = [&](const std::string&) {
               try {
                 inner.Run();
               } catch (const Error& e) {
                 refused = e.what();
               }
               return std::nullopt;
             }});
  console.Type("a\t\n");
  EXPECT_EQ(outer.Run(), Outcome::kDone);
  EXPECT_NE(refused.find("another form is running"), std::string::npos) << refused;

  // A run that ends by an exception (the script ran out) gives the engine
  // back too, and the next form runs.
  const auto help_before = bfentry::entry::engine.HelpRoutine;
  const auto hook_before = bfentry::entry::engine.GetKeyHook;
  inner.OnKey([](bfentry::KeyCode k) { return std::optional<bfentry::KeyCode>(k); });
  EXPECT_THROW(inner.Run(), bfentry::con::ScriptExhausted);
  EXPECT_EQ(bfentry::entry::engine.HelpRoutine, help_before);
  EXPECT_EQ(bfentry::entry::engine.GetKeyHook, hook_before);
  EXPECT_EQ(bfentry::entry::engine.FatalErrorHandler, nullptr);
  console.Type("b\n");
  EXPECT_EQ(inner.Run(), Outcome::kDone);
  EXPECT_EQ(inner.value("i"), "b");
}

TEST_F(FormTest, AMovedFormKeepsItsFieldsAndHooks) {
  Form first;
  int checked = 0;
  first.Add({.name = "a", .picture = "XX", .value = "hi", .clear_first = true, .validate = [&](const std::string&) {
               ++checked;
               return std::optional<std::string>();
             }});
  Form second = std::move(first);
  console.Type("x\n");
  EXPECT_EQ(second.Run(), Outcome::kDone);
  EXPECT_EQ(second.value("a"), "x");
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(Thrown([&] { first.Run(); }).number(), Error::kFormError);  // NOLINT: moved from
}

// Row 24 as it was when a key was read.
std::string g_row24;
KeyWord ReadKeySeeingRow24() {
  auto& console = static_cast<bfentry::con::MemoryConsole&>(bfentry::con::Get());
  g_row24 = console.RowText(24);
  return console.ReadKey();
}

TEST_F(FormTest, RequiredMayChangeBetweenRunsAndWhileOneGoesOn) {
  Form form;
  form.Add({.name = "a", .picture = "X"}).Add({.name = "b", .picture = "X"});
  std::vector<std::string> errors;
  form.OnError([&](int, const std::string& m) { errors.push_back(m); });
  // b is required once a holds something: from a hook, in the same run.
  form.OnEdited([&form](const std::string& name) {
    if (name == "a") form.SetRequired("b", !form.value("a").empty());
  });
  console.Type("x");  // a full: on to b
  console.PushKey(kShiftTab);  // tries to leave b blank
  console.Type("y\n");
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(errors, std::vector<std::string>{"Field is required."});
  EXPECT_EQ(form.value("b"), "y");

  // Between runs: no longer required, b may be left blank.
  form.OnEdited(nullptr);
  form.SetRequired("b", false);
  form.SetValue("b", "");
  form.Focus("b");
  console.Type("\n");
  EXPECT_EQ(form.Run(), Outcome::kDone);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(Thrown([&] { form.SetRequired("zz", true); }).number(), Error::kFormError);
}

TEST_F(FormTest, AskShowsTheQuestionAndReadsOneKey) {
  Form form;
  form.Add({.name = "a", .picture = "X"});
  // F2 answers as 'y' would: Ask reads through on_key, as a run does.
  form.OnKey([](bfentry::KeyCode k) -> std::optional<bfentry::KeyCode> {
    return k == 0x3C00 ? KeyWord{0x1579} : k;
  });
  bfentry::entry::engine.GetKeyHook = &ReadKeySeeingRow24;
  const struct {
    KeyWord key;
    bool yes;
  } cases[] = {{0x1579, true}, {0x1559, true}, {0x316E, false}, {kEsc, false}, {0x0000, false},
               {0x3C00, true}};
  for (const auto& c : cases) {
    console.PushKey(c.key);
    EXPECT_EQ(form.Ask("Löschen? (y/n)"), c.yes) << c.key;
    EXPECT_EQ(g_row24.substr(0, 16), " L\x94schen? (y/n) ") << c.key;
    EXPECT_EQ(console.WhereX(), 16);
    EXPECT_EQ(console.RowText(24).find_first_not_of(' '), std::string::npos);
  }
  EXPECT_EQ(console.PendingKeys(), 0u);
  Form silent(bfentry::FormStyle{.error_row = 0});
  EXPECT_EQ(Thrown([&] { silent.Ask("Sure?"); }).number(), Error::kFormError);
}

// Without a console, or with a question the code page lacks, nothing is
// asked or run, and the error row keeps what it showed.
TEST_F(FormTest, AskAndRunRefuseWhatTheyCannotShow) {
  Form form;
  form.Add({.name = "a", .picture = "X"});
  form.ShowMessage(24, "kept", 0x0C);
  EXPECT_EQ(Thrown([&] { form.Ask("5 \u20AC?"); }).number(), Error::kFormError);  // no euro in 437
  EXPECT_EQ(console.RowText(24).substr(0, 6), " kept ");
  bfentry::con::Console* installed = bfentry::con::Install(nullptr);
  const Error ask = Thrown([&] { form.Ask("Sure?"); });
  const Error run = Thrown([&] { form.Run(); });
  bfentry::con::Install(installed);
  EXPECT_EQ(ask.number(), Error::kFormError);
  EXPECT_STREQ(ask.what(), "no console is installed");
  EXPECT_STREQ(run.what(), "no console is installed");
  EXPECT_EQ(console.RowText(24).substr(0, 6), " kept ");
  console.PushKey(0x1579);
  EXPECT_TRUE(form.Ask("Sure?"));  // the form is usable again with a console
}

// A message shown between runs (or by the form itself) is still there once
// the next run has cleared the screen; a field left blank is not.
TEST_F(FormTest, MessagesStayOnTheirRowsAcrossRuns) {
  Form form;
  form.Add({.name = "a", .picture = "X"}).Add({.name = "b", .picture = "X"});
  form.ShowMessage(25, "Gespeichert.", 0x0A);
  form.ShowMessage(23, "gone", 0x0A);
  form.ShowMessage(23, "", 0x07);
  console.PushKey(kEsc);
  EXPECT_EQ(form.Run(), Outcome::kCancelled);
  EXPECT_EQ(console.RowText(25).substr(0, 14), " Gespeichert. ");
  EXPECT_EQ(console.CellAt(25, 2).attr, 0x0A);
  EXPECT_EQ(console.RowText(23).find_first_not_of(' '), std::string::npos);
}

TEST_F(FormTest, CurrentNamesTheFieldBeingEditedOrNextToBe) {
  Form form;
  form.Add({.name = "a", .picture = "X"}).Add({.name = "b", .picture = "X"});
  EXPECT_EQ(form.current(), "a");
  std::vector<std::string> seen;
  form.OnEdited([&](const std::string&) { seen.push_back(form.current()); });
  console.Type("\t");
  console.PushKey(kEsc);
  EXPECT_EQ(form.Run(), Outcome::kCancelled);
  EXPECT_EQ(seen, std::vector<std::string>{"a"});  // the field just left, before the move
  EXPECT_EQ(form.current(), "b");
  form.Focus("a");
  EXPECT_EQ(form.current(), "a");
}

// Esc leaves the field as it was: nothing edited, nothing reported.
TEST_F(FormTest, EscReportsNoEdit) {
  Form form;
  form.Add({.name = "a", .picture = "XX", .value = "ok"});
  std::vector<std::string> edited;
  form.OnEdited([&](const std::string& name) { edited.push_back(name); });
  console.Type("zz");
  console.PushKey(kEsc);
  EXPECT_EQ(form.Run(), Outcome::kCancelled);
  EXPECT_TRUE(edited.empty());
  EXPECT_EQ(form.value("a"), "ok");
}

// A choice field is checked as a text field is.
TEST_F(FormTest, ChoiceFieldsAreValidatedToo) {
  Form form;
  std::vector<std::string> errors;
  form.Add({.name = "size", .choices = {"Klein", "Groß"}, .validate = [](const std::string& v) {
              // As the field shows it: padded to the longest choice.
              return v == "Groß " ? std::optional<std::string>("Ausverkauft.") : std::nullopt;
            }});
  form.Add({.name = "note", .picture = "X"});
  form.OnError([&](int, const std::string& m) { errors.push_back(m); });
  console.Type("g\t");
  console.PushKey(kEsc);
  EXPECT_EQ(form.Run(), Outcome::kCancelled);
  EXPECT_EQ(errors, std::vector<std::string>{"Ausverkauft."});
  EXPECT_EQ(form.value("size"), "");
}

// The headless terminal of bfentry::testing under a form: a session that
// types too little fails with the form's screen in its message.
TEST(FormOnTestingTerminal, ARunOutScriptShowsTheForm) {
  bfentry::entry::ResetEngineState();
  bfentry::testing::Terminal term;
  Form form;
  form.Add({.name = "city", .prompt = "Stadt", .picture = "XXXXXXXXXX", .value = "Köln"});
  term.Type("\x1a");
  try {
    form.Run();
    ADD_FAILURE() << "no exception";
  } catch (const bfentry::testing::OutOfScript& e) {
    EXPECT_NE(std::string(e.what()).find("\n Stadt  Köln\n"), std::string::npos) << e.what();
  }
  EXPECT_EQ(form.value("city"), "Köln");
  term.Press(bfentry::testing::keys::kEsc);
  EXPECT_EQ(form.Run(), Outcome::kCancelled);
  EXPECT_EQ(term.Row(3), " Stadt  Köln");
  EXPECT_EQ(term.Attr(3, 9), bfentry::Colours{}.field);  // no longer being edited
}

}  // namespace
