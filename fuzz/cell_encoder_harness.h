// SPDX-License-Identifier: MIT
// Differential check of the cell encoder against libvterm: a byte string
// drives random writes, attribute changes, cursor moves, resizes and
// flushes on a physical frame; after every flush the encoder's bytes go
// into libvterm, whose screen must then equal the frame cell for cell
// (glyph, colours, bold, blink, reverse; a blank only by its background,
// and its blink where the terminal may show that, unless the entry colours
// its cursor with the cell under it) with the
// cursor where the frame has it.  Shared by the libFuzzer target and the
// unit test that runs it on seeded random inputs.
//
// Left out of what libvterm can model: the entries' own sequences for
// cursor shape and visibility (the backend's, not the encoder's); whether
// a terminal without bce (screen, tmux) erases in the default background
// (libvterm always erases in the pen's, so the encoder only erases in a
// default pen there, where both agree); the Linux console's cursor colour
// itself (checked instead as an exact cell, foreground included, under the
// cursor).
#pragma once

#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "console/attr_map.h"
#include "console/cell_encoder.h"
#include "console/cp437.h"
#include "console/terminfo.h"

namespace cell_encoder_harness {

// vt100 and vt220: no colours, and entries whose strings carry delays;
// rxvt-unicode: blink shows on blanks.
inline constexpr const char* kTerms[] = {"xterm-256color", "xterm", "screen", "tmux-256color",
                                         "linux", "vt100", "vt220", "rxvt-unicode-256color"};
inline constexpr int kTermCount = sizeof kTerms / sizeof kTerms[0];

// The entry for kTerms[index], read once; utf8 off gives the ASCII stand-ins.
inline const bfentry::con::TermCaps* Caps(int index, bool utf8) {
  static std::map<int, std::unique_ptr<bfentry::con::TermCaps>> cache;
  int key = index * 2 + (utf8 ? 1 : 0);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  bfentry::con::TerminfoEntry entry;
  std::string error;
  if (!bfentry::con::ReadTerminfo(kTerms[index], entry, error)) return nullptr;
  entry.caps.utf8 = utf8;
  entry.caps.exact_cursor_cell = std::string(kTerms[index]) == "linux";
  auto caps = std::make_unique<bfentry::con::TermCaps>(entry.caps);
  const bfentry::con::TermCaps* p = caps.get();
  cache[key] = std::move(caps);
  return p;
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool more() const { return p_ < end_; }
  int Next() { return p_ < end_ ? *p_++ : 0; }
  int Below(int n) { return n <= 0 ? 0 : Next() % n; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// The screen's colours as the test reads them: -1 the default, else the
// palette index; -2 anything else (which the encoder never asks for).
inline int ColourKey(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

inline bool BlankGlyph(uint32_t cp) { return cp == 0 || cp == ' ' || cp == 0xA0; }

inline std::string Describe(const std::string& term, int row, int col, const char* what,
                            int want, int got) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s: cell (%d,%d): %s: want %d, got %d", term.c_str(), row, col,
                what, want, got);
  return buf;
}

// Bytes with escapes and controls spelled out, for the failure message.
inline std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char buf[8];
    if (c == 0x1b) out += "\\e";
    else if (c < 0x20 || c == 0x7f) { std::snprintf(buf, sizeof buf, "\\x%02x", c); out += buf; }
    else out += static_cast<char>(c);
  }
  return out;
}

// "" when libvterm shows `frame`, else what differs first.
inline std::string Compare(VTerm* vt, const bfentry::con::PhysicalFrame& frame, const bfentry::con::TermCaps& caps,
                           const std::string& term) {
  VTermScreen* screen = vterm_obtain_screen(vt);
  VTermState* state = vterm_obtain_state(vt);
  VTermPos cursor;
  vterm_state_get_cursorpos(state, &cursor);
  if (frame.cursor_row > 0 &&
      (cursor.row != frame.cursor_row - 1 || cursor.col != frame.cursor_col - 1)) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "%s: cursor at (%d,%d), want (%d,%d)", term.c_str(),
                  cursor.row, cursor.col, frame.cursor_row - 1, frame.cursor_col - 1);
    return buf;
  }
  for (int r = 0; r < frame.rows; ++r) {
    for (int c = 0; c < frame.cols; ++c) {
      const bfentry::con::Cell want = frame.cells[static_cast<size_t>(r * frame.cols + c)];
      VTermScreenCell got{};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &got);
      bfentry::con::TermColour t = bfentry::con::MapPcAttr(want.attr, caps.colours);
      int fg = t.terminal_default ? -1 : t.fg, bg = t.terminal_default ? -1 : t.bg;
      int got_fg = ColourKey(got.fg, true), got_bg = ColourKey(got.bg, false);
      char32_t cp = caps.utf8 ? bfentry::con::Cp437ToUnicode(want.ch)
                              : static_cast<char32_t>(want.ch == 0 ? ' ' : bfentry::con::Cp437AsciiFallback(want.ch));
      bool exact = caps.exact_cursor_cell && r == frame.cursor_row - 1 && c == frame.cursor_col - 1;
      bool blank = want.ch == 0x00 || want.ch == 0x20 || want.ch == 0xFF;
      if (blank && !exact && !t.reverse) {
        if (!BlankGlyph(got.chars[0]))
          return Describe(term, r, c, "blank, glyph", ' ', static_cast<int>(got.chars[0]));
        int shown_bg = got.attrs.reverse ? got_fg : got_bg;
        if (shown_bg != bg) return Describe(term, r, c, "blank, background", bg, shown_bg);
        if (caps.blink_shows && got.attrs.blink != t.blink)
          return Describe(term, r, c, "blank, blink", t.blink, got.attrs.blink);
        continue;
      }
      uint32_t got_cp = got.chars[0] == 0 ? ' ' : got.chars[0];
      if (got_cp != cp) return Describe(term, r, c, "glyph", static_cast<int>(cp), static_cast<int>(got_cp));
      if (got_fg != fg) return Describe(term, r, c, "foreground", fg, got_fg);
      if (got_bg != bg) return Describe(term, r, c, "background", bg, got_bg);
      if (got.attrs.bold != t.bold) return Describe(term, r, c, "bold", t.bold, got.attrs.bold);
      if (got.attrs.blink != t.blink) return Describe(term, r, c, "blink", t.blink, got.attrs.blink);
      if (got.attrs.reverse != t.reverse)
        return Describe(term, r, c, "reverse", t.reverse, got.attrs.reverse);
    }
  }
  return {};
}

inline uint8_t PickAttr(Reader& in) {
  // Mostly the attributes a form uses (labels, fields, the edited field's
  // blinking bright white, the start-up attribute), sometimes any.
  static constexpr uint8_t kCommon[] = {0x07, 0x08, 0x0F, 0x1F, 0x17, 0x70, 0x8F, 0x4E, 0x30, 0x0E};
  int v = in.Next();
  if (v < 200) return kCommon[v % (sizeof kCommon)];
  return static_cast<uint8_t>(in.Next());
}

inline uint8_t PickChar(Reader& in) {
  static constexpr uint8_t kCommon[] = {' ', ' ', ' ', 0x00, 0xFF, 'a', 'Z', '0', '_', '.', 0xC4, 0xB3, 0xDB, 0x01};
  int v = in.Next();
  if (v < 200) return kCommon[v % (sizeof kCommon)];
  return static_cast<uint8_t>(in.Next());
}

// Cell (row, col), 0-based.
inline bfentry::con::Cell& At(bfentry::con::PhysicalFrame& f, int row, int col) {
  return f.cells[static_cast<size_t>(row * f.cols + col)];
}

// Runs one input; "" when every flush left libvterm equal to the frame.
inline std::string Run(const uint8_t* data, size_t size) {
  Reader in(data, size);
  int head = in.Next();
  int index = head % kTermCount;
  bool utf8 = (head / kTermCount) % 4 != 3;
  const bfentry::con::TermCaps* caps = Caps(index, utf8);
  if (caps == nullptr) return std::string("no terminfo entry for ") + kTerms[index];
  const std::string term = std::string(kTerms[index]) + (utf8 ? "" : " (ASCII)");

  bfentry::con::PhysicalFrame frame;
  frame.rows = 25;
  frame.cols = 80;
  frame.cells.assign(25 * 80, bfentry::con::Cell{});
  frame.cursor_row = frame.cursor_col = 1;
  frame.changed.assign(25, bfentry::con::ColumnSpan{});
  bfentry::con::TermScreen shown;
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt(vterm_new(frame.rows, frame.cols), vterm_free);
  vterm_set_utf8(vt.get(), 1);
  vterm_screen_reset(vterm_obtain_screen(vt.get()), 1);

  // Every cell written since the last flush is marked changed, as the grid
  // marks them (a cell written back as it was included); only those are
  // encoded, as in the backend.
  auto mark = [&](int row, int from, int to) { frame.Mark(row, from, std::min(to, frame.cols)); };
  auto flush = [&]() -> std::string {
    std::string bytes;
    bfentry::con::EncodeChanges(*caps, frame, shown, bytes);
    frame.ClearChanges();
    vterm_input_write(vt.get(), bytes.data(), bytes.size());
    std::string error = Compare(vt.get(), frame, *caps, term);
    if (!error.empty()) error += "; after the bytes " + Escaped(bytes);
    return error;
  };

  int steps = 0;
  while (in.more() && steps++ < 400) {
    int op = in.Below(9);
    int row = in.Below(frame.rows), col = in.Below(frame.cols);
    switch (op) {
      case 0:
      case 1: {  // text, or a field of blanks, in one attribute
        int len = 1 + in.Below(24);
        uint8_t attr = PickAttr(in);
        for (int i = 0; i < len && col + i < frame.cols; ++i)
          At(frame, row, col + i) = bfentry::con::Cell{op == 0 ? PickChar(in) : static_cast<uint8_t>(' '), attr};
        mark(row, col, col + len);
        break;
      }
      case 2: {  // a run changes colour, its characters stay
        int len = 1 + in.Below(30);
        uint8_t attr = PickAttr(in);
        for (int i = 0; i < len && col + i < frame.cols; ++i) At(frame, row, col + i).attr = attr;
        mark(row, col, col + len);
        break;
      }
      case 3:  // now and then no cursor at all (the size notice)
        frame.cursor_row = in.Below(8) == 0 ? 0 : row + 1;
        frame.cursor_col = frame.cursor_row == 0 ? 0 : col + 1;
        break;
      case 4:
      case 5: {  // typing: a character at the cursor, which moves on
        if (frame.cursor_row == 0) break;
        uint8_t ch = op == 4 ? PickChar(in) : static_cast<uint8_t>(' ');
        At(frame, frame.cursor_row - 1, frame.cursor_col - 1) = bfentry::con::Cell{ch, PickAttr(in)};
        mark(frame.cursor_row - 1, frame.cursor_col - 1, frame.cursor_col);
        if (frame.cursor_col < frame.cols) ++frame.cursor_col;
        break;
      }
      case 6: {  // resize, keeping what still fits
        // At least two columns: on a one-column screen libvterm keeps a
        // pending wrap across a CR that does not move the cursor.
        int rows = 1 + in.Below(40), cols = 2 + in.Below(120);
        bfentry::con::PhysicalFrame next;
        next.rows = rows;
        next.cols = cols;
        next.cells.assign(static_cast<size_t>(rows * cols), bfentry::con::Cell{});
        next.changed.assign(static_cast<size_t>(rows), bfentry::con::ColumnSpan{});
        for (int r = 0; r < rows && r < frame.rows; ++r)
          for (int c = 0; c < cols && c < frame.cols; ++c) At(next, r, c) = At(frame, r, c);
        next.cursor_row = std::min(frame.cursor_row, rows);  // 0 stays 0
        next.cursor_col = std::min(frame.cursor_col, cols);
        frame = std::move(next);
        vterm_set_size(vt.get(), rows, cols);
        // Terminals differ in what a resize keeps (reflowed lines, cells
        // filled in the pen's colour): the backend redraws from nothing.
        shown.Forget();
        break;
      }
      case 7: {  // a whole row copied over another (a redrawn page)
        int from = in.Below(frame.rows);
        for (int c = 0; c < frame.cols; ++c) At(frame, row, c) = At(frame, from, c);
        mark(row, 0, frame.cols);
        break;
      }
      default: {
        std::string error = flush();
        if (!error.empty()) return error;
        break;
      }
    }
  }
  return flush();
}

}  // namespace cell_encoder_harness
