// SPDX-License-Identifier: MIT
// The console: the text screen, keyboard, cursor, speaker, heap and exit
// services that the engine and the form rely on.  Rows and columns are
// 1-based; attributes are PC text attributes (background high nibble,
// foreground low nibble, bit 7 blink); characters are bytes of the console's
// code page (code_page.h): code page 437 unless the program sets another.
//
// The screen is an 80x25 grid of cells held in memory (`GridConsole`), like
// video memory: direct writes change cells and never move the cursor.  Two
// backends derive from it: `TerminalConsole` (a real Unix terminal) and
// `MemoryConsole` (scripted keys, recorded beeps; what tests drive).
//
// Exactly one console is current at a time (`con::Get()`); the engine and the
// form reach the platform only through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace bfentry::con {

class CodePage;

// The code page 437 page consoles start with, shared by all of them (it never
// grows, so sharing it changes nothing).
std::shared_ptr<CodePage> Cp437Page();

using KeyWord = uint16_t;  // scan code high byte, character low byte

// The key word of a typed character the console's page refuses (see
// Console::RefusedCharacter): an extended key no keyboard has, so a key
// table never binds it and an editor takes it for no command.
constexpr KeyWord kRefusedCharKey = 0xFE00;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(Cell a, Cell b) { return a.ch == b.ch && a.attr == b.attr; }
};

// Cells are compared as bytes (memcmp), whole rows at a time.
static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);

// Whether `n` cells at `a` and `b` are equal.
inline bool SameCells(const Cell* a, const Cell* b, size_t n) {
  return std::memcmp(a, b, n * sizeof(Cell)) == 0;
}

// Raw cursor shapes, as start/end scan lines on a PC (high byte start, low
// byte end; bit 0x2000 hides the cursor).  A raw value read can be set again.
enum : uint16_t {
  kCursorUnderline = 0x0607,
  kCursorThick = 0x0407,
  kCursorBlock = 0x0007,
  kCursorHidden = 0x2000,
};

// BIOS keyboard flags bits the editors use.
enum : uint8_t { kFlagNumLock = 0x20, kFlagInsert = 0x80 };

class Console {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  virtual ~Console() = default;

  // --- Direct writes: cells get characters in `attr`; the cursor does not
  // move; nothing scrolls; what falls outside the screen is clipped.
  virtual void WriteText(int row, int col, std::string_view bytes, uint8_t attr) = 0;
  virtual void WriteRepeat(int row, int col, uint8_t ch, int count, uint8_t attr) = 0;
  virtual Cell CellAt(int row, int col) const = 0;

  // --- Text output at the cursor in the current attribute: CR to column 1,
  // LF to the next row (scrolling at the bottom), BS one column left, BEL a
  // tone; other bytes become cells; output wraps to the next row.
  virtual void PutChar(uint8_t ch) = 0;
  void Write(std::string_view bytes) {
    for (char c : bytes) PutChar(static_cast<uint8_t>(c));
  }

  // --- Clearing and attributes.  ClearScreen blanks every cell in the
  // current attribute and puts the cursor at (1, 1).
  virtual void ClearScreen() = 0;
  virtual void SetTextAttr(uint8_t attr) = 0;
  virtual uint8_t TextAttr() const = 0;
  // Back to the attribute found at the cursor when the program started.
  virtual void NormVideo() = 0;
  // Monochrome colour mapping used by the engine's colour setters; when off,
  // attributes pass unchanged.
  virtual void SetMonoMapping(bool on) = 0;
  virtual uint8_t MapAttr(uint8_t attr) const = 0;

  // --- Cursor.  A position outside the screen is ignored.
  virtual void GotoXY(int col, int row) = 0;
  virtual int WhereX() const = 0;  // cursor column
  virtual int WhereY() const = 0;  // cursor row
  virtual uint16_t CursorShape() const = 0;
  virtual void SetCursorShape(uint16_t raw) = 0;
  void CursorUnderline() { SetCursorShape(kCursorUnderline); }
  void CursorThick() { SetCursorShape(kCursorThick); }
  void CursorBlock() { SetCursorShape(kCursorBlock); }
  void CursorHidden() { SetCursorShape(kCursorHidden); }
  // The shape the console had at start-up ("normal cursor").
  virtual void CursorNormal() = 0;

  // --- Screen size, as reported to the engine (the logical screen: 80x25).
  virtual int ScreenCols() const { return kCols; }
  virtual int ScreenRows() const { return kRows; }

  // --- Keyboard.  KeyPressed consumes nothing.  ReadKey waits for a key and
  // returns its key word.  WaitForInput blocks until KeyPressed might turn
  // true (no CPU while waiting); callers that poll KeyPressed use it in
  // their loop.  The memory backend ends the run (throws ScriptExhausted)
  // when its scripted keys have run out.
  virtual bool KeyPressed() = 0;
  virtual KeyWord ReadKey() = 0;
  virtual void WaitForInput() = 0;
  // Whether the key ReadKey returned last was part of a paste (a bracketed
  // paste on a terminal).  Editors do not let a pasted character carry the
  // cursor on to another field.
  virtual bool LastKeyPasted() const { return false; }
  // Drops the pasted keys already here that follow the one ReadKey returned
  // last, up to the end of its paste; how many.  An editor whose field a
  // paste has filled drops the rest so, in one step, not a key at a time.
  virtual size_t DropPastedKeys() { return 0; }
  // Whether the next key ReadKey returns is a pasted character already
  // here, with nothing before it.  A paste comes in runs of characters (as
  // much as the terminal sent at once); an editor draws its field once it
  // has taken a run, not again for every character of it.
  virtual bool PastedKeyWaiting() const { return false; }

  // Whether the screen shows colours.  Not where the terminal has none, nor
  // where the user asked for none (NO_COLOR set and not empty): there only
  // bright, reverse video (a background), blink and underline (foreground
  // 1, blue, on black, as on the PC's monochrome adapter) show, so a program
  // picks attributes that keep its fields findable without colour.
  virtual bool ShowsColour() const { return true; }

  // Break checking: off means Ctrl-Break does not stop the program and
  // arrives as key word 0x0000.
  virtual bool BreakCheck() const = 0;
  virtual void SetBreakCheck(bool on) = 0;

  // BIOS keyboard flags byte (Num Lock 0x20, Insert 0x80).
  virtual uint8_t KbdFlags() const = 0;
  virtual void SetKbdFlags(uint8_t flags) = 0;

  // --- Speaker: the tone lasts until switched off.
  virtual void ToneOn(unsigned hertz) = 0;
  virtual void ToneOff() = 0;
  virtual void Delay(unsigned ms) = 0;

  // --- Heap.  Allocate returns nullptr on failure (never stops the
  // program); Free of nullptr does nothing.
  virtual void* Allocate(size_t size) = 0;
  virtual void Free(void* block, size_t size) = 0;

  // --- Mouse: the system takes none; Hide returns the earlier visibility.
  virtual bool MouseHide() { return false; }
  virtual void MouseRestore(bool /*was_visible*/) {}

  // --- Ends the program with `code` after giving the terminal back.
  [[noreturn]] virtual void Exit(int code) = 0;

  // Sends what changed to the real screen (a no-op in memory).  Backends
  // flush by themselves before every wait for a key and every delay.
  virtual void Flush() {}

  // --- Status line: a row of the console's own just below the 80x25
  // screen, where the terminal is taller than 25 rows; it is not part of the
  // grid and no write reaches it.  SetStatusLine sets the line the program
  // keeps there; ShowRefusal shows the reason a key was refused in its place
  // until the next key is read (the bell is the caller's).  StatusLineText is
  // what the row shows now, the refusal included, and "" while the terminal
  // has no status row.
  virtual void SetStatusLine(std::string_view /*cp437_text*/) {}
  // The program's line built only when it shows: `source` makes it, and is
  // called when the status row shows and the line has not been made since
  // the source was set or StatusChanged said that what it shows changed.
  // SetStatusLine replaces the source with a fixed text.
  using StatusSource = std::string (*)();
  virtual void SetStatusSource(StatusSource /*source*/) {}
  virtual void StatusChanged() {}
  virtual void ShowRefusal(std::string_view /*cp437_reason*/) {}
  virtual std::string StatusLineText() const { return {}; }
  virtual bool HasStatusLine() const { return false; }

  // --- The size notice's way out.  While the size notice hides the form,
  // keys do not reach the program, except this one way out: a key, or two
  // keys typed one after the other (the second compared as the key reader
  // folds it, so Ctrl-K D, Ctrl-K d and Ctrl-K Ctrl-D match alike).  Typed
  // there, it calls `leave`, which ends the program and does not return.
  // The notice ends with `hint` ("press Esc to cancel").  Without a way
  // out (count 0) the notice only asks for a larger window.
  struct NoticeExit {
    KeyWord keys[2] = {0, 0};
    int count = 0;
    std::string_view hint;  // code page 437, kept by the console
    void (*leave)() = nullptr;
  };
  virtual void SetNoticeExit(const NoticeExit& /*way_out*/) {}

  // --- A typed character the page refuses.  On a growing page (a character
  // of two columns or none, or one too many) the program gets the key word
  // kRefusedCharKey, and RefusedCharacter() then says why in the page's
  // bytes, until the next key is read, so that the program shows it where it
  // shows its messages.  Code page 437 refuses what it lacks itself (the
  // bell and ShowRefusal); the program never sees it.
  virtual std::string_view RefusedCharacter() const { return {}; }

  // --- Code page: what each byte of the grid stands for.  The console turns
  // cells into the terminal's characters and typed characters into bytes
  // through it, and the engine asks it what the picture classes and case
  // conversion ask of a byte.  Every console starts with code page 437; a
  // program that speaks UTF-8 sets a growing page before it draws anything
  // (bytes already on the grid keep their values, not their characters).
  // Null sets code page 437 back.
  CodePage& Page() const { return *page_; }
  void SetPage(std::shared_ptr<CodePage> page) {
    page_ = page ? std::move(page) : Cp437Page();
    PageChanged();
  }

 protected:
  // The page was set: a backend that caches glyphs or decodes keys through
  // it takes the new one.
  virtual void PageChanged() {}

 private:
  std::shared_ptr<CodePage> page_ = Cp437Page();
};

// The current console.  `Install` makes `c` current and returns the previous
// one; the program installs its terminal console at start, tests a memory one.
Console& Get();
Console* Install(Console* c);
// The current console's page.  While none is installed, the page set with
// SetPageWithoutConsole, code page 437 unless a program set another: the
// engine's picture functions work without a screen, and a program that
// checks values before it opens its console checks them on the page it
// will give that console.  Null sets code page 437 back.
CodePage& CurrentPage();
void SetPageWithoutConsole(std::shared_ptr<CodePage> page);

// Text utilities: `s` padded with spaces to `width` (longer unchanged);
// centred in `width`, the odd extra space on the right.
std::string PadRight(std::string_view s, int width);
std::string Centre(std::string_view s, int width);

}  // namespace bfentry::con
