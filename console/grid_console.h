// SPDX-License-Identifier: MIT
// The in-memory 80x25 cell grid that both backends share: direct writes,
// text output at the cursor, clearing, attributes, cursor position and
// shape, the keyboard flags byte, the heap, the status line texts and the
// terminal's size.  Backends add keys, the speaker, delays, exit and (for a
// terminal) getting the grid on screen; the library's own compose the
// frame a terminal of the size set shows through grid_frame.h, which is
// not installed.
//
// A backend derived from it has five hooks (protected): Bell, which it may
// override, and four it calls: SetStartupAttr once its screen's colour is
// known, SetTerminalSize whenever it learns the size, KeyTaken for every
// key it hands to the program, RefuseUnstorable for a typed character its
// page lacks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console.h"

namespace bfentry::con {

// The library's backends reach the frame composed of the grid through
// this (grid_frame.h, not installed).
struct GridFrame;

class GridConsole : public Console {
 public:
  GridConsole();

  void WriteText(int row, int col, std::string_view bytes, uint8_t attr) override;
  void WriteRepeat(int row, int col, uint8_t ch, int count, uint8_t attr) override;
  Cell CellAt(int row, int col) const override;
  void PutChar(uint8_t ch) override;
  void ClearScreen() override;
  void SetTextAttr(uint8_t attr) override { text_attr_ = attr; }
  uint8_t TextAttr() const override { return text_attr_; }
  void NormVideo() override { text_attr_ = startup_attr_; }
  void SetMonoMapping(bool on) override { mono_mapping_ = on; }
  uint8_t MapAttr(uint8_t attr) const override;
  void GotoXY(int col, int row) override;
  int WhereX() const override { return cur_col_; }
  int WhereY() const override { return cur_row_; }
  uint16_t CursorShape() const override { return shape_; }
  void SetCursorShape(uint16_t raw) override { shape_ = raw; }
  void CursorNormal() override { shape_ = normal_shape_; }
  bool BreakCheck() const override { return break_check_; }
  void SetBreakCheck(bool on) override { break_check_ = on; }
  uint8_t KbdFlags() const override { return kbd_flags_; }
  void SetKbdFlags(uint8_t flags) override { kbd_flags_ = flags; }
  void* Allocate(size_t size) override;
  void Free(void* block, size_t size) override;

  void SetStatusLine(std::string_view text) override {
    status_.assign(text);
    status_source_ = nullptr;
    status_stale_ = false;
  }
  void SetStatusSource(StatusSource source) override {
    if (source == status_source_) return;
    status_source_ = source;
    status_stale_ = true;
  }
  void StatusChanged() override { status_stale_ = status_source_ != nullptr; }
  void ShowRefusal(std::string_view reason) override { refusal_.assign(reason); }
  std::string StatusLineText() const override;
  std::string_view RefusedCharacter() const override { return refused_; }
  bool HasStatusLine() const override;
  void SetNoticeExit(const NoticeExit& way_out) override;

  // Why a typed character that code page 437 lacks is refused.
  static constexpr std::string_view kUnstorableReason = "Not a character this form can store";

  // The terminal's size in cells, as the backend last learned it (80x25
  // until told).
  int TerminalRows() const { return term_rows_; }
  int TerminalCols() const { return term_cols_; }

  // Whether the adapter is monochrome: only then does MapAttr change colours.
  void SetMonochrome(bool mono) { monochrome_ = mono; }

  // Test and backend helpers.
  std::string RowText(int row) const;     // the 80 characters of a row
  std::string RowAttrs(int row) const;    // the 80 attributes of a row
  const std::array<Cell, kCols * kRows>& Cells() const { return cells_; }

 protected:
  // The bell: for BEL written through PutChar, a refused character and,
  // on the library's backends, a key dropped while the size notice shows.
  // An 800 Hz tone of no length, so a backend that sounds tones need not
  // override it; the memory console records it as Tone{800, 0}.
  virtual void Bell() { ToneOn(800); Delay(0); ToneOff(); }
  // The attribute NormVideo gives back: the colour the screen had at start
  // (7, light grey on black, unless a backend learns otherwise).
  void SetStartupAttr(uint8_t a) { startup_attr_ = a; }
  // The terminal is `rows` x `cols` cells from now on (TerminalRows,
  // TerminalCols, HasStatusLine follow).
  void SetTerminalSize(int rows, int cols) {
    term_rows_ = rows;
    term_cols_ = cols;
  }
  // Called for each key as it is handed to the program (from ReadKey): a
  // refusal shown ends, and RefusedCharacter is cleared, or for
  // kRefusedCharKey set to `refused`, the page's reason in UTF-8.
  void KeyTaken(KeyWord key = 0, std::string_view refused = {});
  // A typed character that the code page lacks is refused as a refused key
  // is: the bell and kUnstorableReason on the status line; the program
  // never sees it.
  void RefuseUnstorable() {
    Bell();
    ShowRefusal(kUnstorableReason);
  }

 private:
  friend struct GridFrame;
  // Written only through Put and PutRun, which mark the cells that change.
  std::array<Cell, kCols * kRows> cells_;
  void Put(int row, int col, uint8_t ch, uint8_t attr);
  // `count` cells of row `row` from column `col` on (1-based, clipped to
  // the screen), the i-th (0-based) char_at(i) in `attr`.
  template <typename CharAt>
  void PutRun(int row, int col, int64_t count, uint8_t attr, CharAt char_at);
  // The next row, scrolling the screen up a row from the bottom one.
  void LineFeed();

  int cur_row_ = 1, cur_col_ = 1;
  uint8_t text_attr_ = 0x07;
  uint8_t startup_attr_ = 0x07;
  uint16_t shape_ = kCursorUnderline;
  uint16_t normal_shape_ = kCursorUnderline;
  bool break_check_ = true;
  bool mono_mapping_ = true;
  bool monochrome_ = false;
  uint8_t kbd_flags_ = 0;
  // The program's line as last set or made; made again from the source
  // only where the status row shows.
  const std::string& ProgramStatus() const;
  mutable std::string status_;
  std::string refusal_;
  std::string refused_;  // why the last key read was kRefusedCharKey, in page bytes
  StatusSource status_source_ = nullptr;
  mutable bool status_stale_ = false;
  KeyWord exit_keys_[2] = {0, 0};
  int exit_count_ = 0;
  int exit_matched_ = 0;  // keys of the way out typed so far
  void (*exit_leave_)() = nullptr;
  int term_rows_ = kRows, term_cols_ = kCols;
  // The cells written since the last compose (so composing copies only
  // those; the first compose draws everything), the layout and the frame
  // it composed last.  Held apart so that this header need not show them;
  // a copy of the console copies them too.
  struct Composition;
  class CompositionBox {
   public:
    CompositionBox();
    CompositionBox(const CompositionBox& other);
    CompositionBox& operator=(const CompositionBox& other);
    ~CompositionBox();
    Composition* operator->() const { return p_.get(); }
    Composition& operator*() const { return *p_; }

   private:
    std::unique_ptr<Composition> p_;  // never null
  };
  CompositionBox comp_;
};

}  // namespace bfentry::con
