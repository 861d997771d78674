// SPDX-License-Identifier: MIT
// hello-entry: a screen of two fields, then their values on standard output.
// In a terminal it is yours to fill in; --scripted types its own keys on the
// in-memory console instead.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <bfentry/console/console.h>           // bfentry::con::Install
#include <bfentry/console/memory_console.h>    // bfentry::con::MemoryConsole
#include <bfentry/console/terminal_console.h>  // bfentry::con::OpenTerminalConsole
#include <bfentry/entry/edit_loop.h>           // bfentry::entry::EditScreen
#include <bfentry/entry/pstring.h>             // bfentry::entry::ShortString
#include <bfentry/entry/screen.h>              // bfentry::entry::InitEntryScreen, AddStringField

int main(int argc, char** argv) {
  bfentry::con::MemoryConsole memory;
  std::unique_ptr<bfentry::con::GridConsole> terminal;
  if (argc > 1 && std::string_view(argv[1]) == "--scripted") {
    memory.Type("Ada Lovelace\t36\n");  // two fields, then Ctrl-Enter (done)
    bfentry::con::Install(&memory);
  } else {
    std::string error;
    terminal = bfentry::con::OpenTerminalConsole(error);
    if (!terminal) { std::cerr << "hello-entry: " << error << '\n'; return 1; }
    bfentry::con::Install(terminal.get());
  }

  bfentry::entry::ShortString<20> name;  // the variables are yours; the fields fill them
  bfentry::entry::ShortString<3> age;
  bfentry::entry::EntryScreen screen;
  bfentry::entry::InitEntryScreen(screen);
  bfentry::entry::AddStringField(screen, "Name", 2, 2, "XXXXXXXXXXXXXXXXXXXX", 2, 8, 0, 0, nullptr,
                        name.Var());
  bfentry::entry::AddStringField(screen, "Age", 3, 2, "999", 3, 8, 0, 0, nullptr, age.Var());
  const int code = bfentry::entry::EditScreen(screen, 0, false);
  bfentry::entry::DisposeEntryScreen(screen);
  bfentry::con::Install(nullptr);
  terminal.reset();  // gives the terminal back before printing

  // A ShortString reads back as a std::string_view of its characters.
  std::cout << "name=[" << name.View() << "] age=[" << age.View() << "] exit=" << code << '\n';
}
