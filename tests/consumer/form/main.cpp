// SPDX-License-Identifier: MIT
// form-entry: a three-field form on bfentry::Form, then its values on
// standard output.  In a terminal it is yours to fill in; --scripted plays
// a session of its own on bfentry::testing's headless terminal instead.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <bfentry/console/terminal_console.h>  // bfentry::con::OpenTerminalConsole
#include <bfentry/console/testing.h>           // bfentry::testing::Terminal
#include <bfentry/entry/form.h>                // bfentry::Form

namespace {

// "MM/DD/YYYY" as the picture lays it out; blank is left to `required`.
std::optional<std::string> CheckDate(const std::string& date) {
  if (date.find_first_not_of(" /") == std::string::npos) return std::nullopt;
  const int month = std::stoi("0" + date.substr(0, 2)), day = std::stoi("0" + date.substr(3, 2));
  if (month < 1 || month > 12) return "The month is 01 to 12.";
  if (day < 1 || day > 31) return "The day is 01 to 31.";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const bool scripted = argc > 1 && std::string_view(argv[1]) == "--scripted";
  std::unique_ptr<bfentry::testing::Terminal> headless;
  std::unique_ptr<bfentry::con::GridConsole> terminal;
  if (scripted) {
    namespace keys = bfentry::testing::keys;
    using bfentry::testing::Ctrl;
    headless = std::make_unique<bfentry::testing::Terminal>();
    headless->Type("José Ñúñez\t13/01/2027\t");          // refused: the cursor stays
    headless->Press(Ctrl('Y')).Type("12/31/2026\t");      // cleared, typed again
    headless->Type("123450").Press(keys::kCtrlEnter);   // the digits come in from the right
  } else {
    std::string error;
    terminal = bfentry::con::OpenTerminalConsole(error);
    if (!terminal) { std::cerr << "form-entry: " << error << '\n'; return 1; }
    bfentry::con::Install(terminal.get());
  }

  bfentry::Form form;
  form.AddText(1, 2, "New payment", 0x0F);
  form.Add({.name = "name", .prompt = "Name", .picture = "XXXXXXXXXXXXXXXXXXXX", .required = true});
  form.Add({.name = "date", .prompt = "Date", .picture = "99/99/9999", .validate = CheckDate});
  form.Add({.name = "amount", .prompt = "Amount", .picture = "99,999.99", .numeric = true});
  std::string refused;
  form.OnError([&](int, const std::string& message) { refused = message; });

  // A field past the screen's edge is a mistake of the program's: an
  // exception, not the end of the program.
  int misuse = 0;
  try {
    bfentry::Form wrong;
    wrong.Add({.name = "wide", .picture = "XXXXXXXXXX", .field_col = 75});
    wrong.Run();
  } catch (const bfentry::Error& e) {
    misuse = e.number();
  }

  const bfentry::Outcome outcome = form.Run();
  bfentry::con::Install(nullptr);
  terminal.reset();  // gives the terminal back before printing

  const std::optional<double> amount = form.number("amount");
  std::cout << "name=[" << form.value("name") << "] amount=[" << amount.value_or(0)
            << "] date=[" << form.value("date") << "] refused=[" << refused
            << "] misuse=" << misuse << " done=" << (outcome == bfentry::Outcome::kDone) << '\n';
}
