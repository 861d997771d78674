// SPDX-License-Identifier: MIT
// bfentry::testing: a program's screens run headless, for its own tests.
//
//   bfentry::testing::Terminal term;        // installed as the console
//   term.Type("Ada").Press(keys::kTab).Type("36").Press(keys::kCtrlEnter);
//   form.Run();                              // reads the scripted keys
//   EXPECT_EQ(term.Row(3), " Name   Ada");
//
// A Terminal is an 80x25 screen in memory with a script of keys: what the
// program reads comes from the script, in order, and nothing waits or
// sleeps.  When the program asks for a key the script no longer has, the
// read throws OutOfScript, whose message shows the screen as it was, so a
// test that typed too little fails with the screen in its log instead of
// hanging.  Texts cross as UTF-8, through the console's code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "keyboard.h"
#include "memory_console.h"

namespace bfentry::testing {

// The named keys: keys::kF10, keys::kTab, keys::kEsc, keys::kPgDn, ...
namespace keys = con::pckey;

// One key of a script: a named key word, or a character as typed ('D').
struct Key {
  Key(con::KeyWord named) : word(named) {}                      // NOLINT: named keys
  Key(char ch) : word(con::CharKey(static_cast<uint8_t>(ch))) {}  // NOLINT: characters
  con::KeyWord word;
};

// The key word of Ctrl and a letter: Ctrl('K') is Ctrl-K.
inline Key Ctrl(char letter) {
  return Key(con::CharKey(static_cast<uint8_t>(static_cast<uint8_t>(letter) & 0x1F)));
}

// The script ran out: the program asked for a key after the last one.
// what() holds the screen's 25 rows as the program left them.
class OutOfScript : public con::ScriptExhausted {
 public:
  explicit OutOfScript(std::string screen);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& screen() const { return screen_; }

 private:
  std::string screen_, message_;
};

class Terminal {
 public:
  // Installs the terminal as the current console, 80x25, on code page 437;
  // the destructor puts back the console that was current before.
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Adds UTF-8 text to the script, a key a character, as a keyboard types
  // it: control characters as their keys ("\t" Tab, "\n" Ctrl-Enter, "\r"
  // Enter, "\x1b" Esc), other characters as bytes of the console's code
  // page (a growing page takes one for a character it has not met); a
  // character the page cannot hold arrives as the terminal delivers it, a
  // refusal the program never reads.  Paste delivers the same keys as one
  // paste.
  Terminal& Type(std::string_view utf8);
  Terminal& Paste(std::string_view utf8);
  // Adds keys to the script: Press(keys::kF10), Press({Ctrl('K'), 'D'}).
  Terminal& Press(Key key);
  Terminal& Press(std::initializer_list<Key> keys);
  // The terminal becomes rows x cols once the keys scripted before it have
  // been read (a smaller one folds the screen or shows the size notice).
  Terminal& Resize(int rows, int cols);
  // Keys, resizes and refusals still in the script.
  size_t Pending() const;

  // The program's screen (80x25, rows and columns 1-based): a row as UTF-8
  // without its trailing blanks, every row one a line, a cell's attribute
  // (background high nibble, foreground low).
  std::string Row(int row) const;
  std::string Text() const;
  uint8_t Attr(int row, int col) const;
  // What the terminal shows now, at its own size (the size notice, a
  // folded screen): every row one a line, without trailing blanks.
  std::string Shown();
  // The cursor's position on the program's screen, 1-based.
  int CursorRow() const;
  int CursorCol() const;

  // The memory console underneath, for what the above does not cover
  // (tones, exits, a code page: console().SetPage(...)).
  con::MemoryConsole& console();

 private:
  class Console;
  std::unique_ptr<Console> console_;
  con::Console* previous_;
};

}  // namespace bfentry::testing
