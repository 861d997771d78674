// SPDX-License-Identifier: MIT
// hello-entry: a screen of two fields, then their values on standard output.
// In a terminal it is yours to fill in; --scripted types its own keys on the
// in-memory console instead.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <bfentry/console/console.h>           // con::Install
#include <bfentry/console/memory_console.h>    // con::MemoryConsole
#include <bfentry/console/terminal_console.h>  // con::OpenTerminalConsole
#include <bfentry/entry/edit_loop.h>           // entry::EditScreen
#include <bfentry/entry/pstring.h>             // entry::ShortString
#include <bfentry/entry/screen.h>              // entry::InitEntryScreen, AddStringField

int main(int argc, char** argv) {
  con::MemoryConsole memory;
  std::unique_ptr<con::GridConsole> terminal;
  if (argc > 1 && std::string_view(argv[1]) == "--scripted") {
    memory.Type("Ada Lovelace\t36\n");  // two fields, then Ctrl-Enter (done)
    con::Install(&memory);
  } else {
    std::string error;
    terminal = con::OpenTerminalConsole(error);
    if (!terminal) { std::cerr << "hello-entry: " << error << '\n'; return 1; }
    con::Install(terminal.get());
  }

  entry::ShortString<20> name;  // the variables are yours; the fields fill them
  entry::ShortString<3> age;
  entry::EntryScreen screen;
  entry::InitEntryScreen(screen);
  entry::AddStringField(screen, "Name", 2, 2, "XXXXXXXXXXXXXXXXXXXX", 2, 8, 0, 0, nullptr,
                        name.Var());
  entry::AddStringField(screen, "Age", 3, 2, "999", 3, 8, 0, 0, nullptr, age.Var());
  const int code = entry::EditScreen(screen, 0, false);
  entry::DisposeEntryScreen(screen);
  con::Install(nullptr);
  terminal.reset();  // gives the terminal back before printing

  // A ShortString reads back as a std::string_view of its characters.
  std::cout << "name=[" << name.View() << "] age=[" << age.View() << "] exit=" << code << '\n';
}
