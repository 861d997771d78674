// SPDX-License-Identifier: MIT
// The terminal's capabilities as read from its terminfo entry, copied into
// plain values so that the cell encoder and the tests need no terminfo state.
// Parameterised strings are compiled, where they are plain text around
// decimal parameters (all common terminals), into a template that expands
// without the terminfo interpreter; any other string goes through it.
// Delays ($<5>, $<2*>, $<20/>) never stay in a string: each is acted on as
// tputs would at the terminal's speed (pad characters after the string) or
// dropped where tputs would not delay.
#pragma once

#include <string>
#include <string_view>

namespace bfentry::con {

class CodePage;

// One parameterised capability (up to two parameters).
struct ParamCap {
  std::string text;  // the terminfo string; empty when the terminal lacks it
  // `text` with byte 1 / 2 where parameter 1 / 2 goes in decimal, plus
  // `offset`; empty when the string needs the interpreter.
  std::string tmpl;
  int offset[2] = {0, 0};
  // With a template: its size without the markers, and how many times each
  // parameter appears (so a size needs no expansion).
  int fixed = 0;
  int uses[2] = {0, 0};
  // The pad characters `text`'s delays stand for, sent after its expansion.
  std::string pad;
  bool present() const { return !text.empty(); }
};

// When and how tputs acts on a delay: with pad characters, as many as the
// terminal takes in the time at its speed (one per 9 bits: 8 and a stop
// bit); a delay marked mandatory (/) always, any other only where the
// terminal has no flow control (xon) and runs at or above the speed that
// needs padding (pb).
struct DelayRule {
  unsigned baud = 0;        // the terminal's output speed; 0 unknown: no delay is acted on
  bool xon = false;
  int padding_baud = -1;    // pb; -1 absent (every speed pads)
  char pad_byte = '\0';     // terminfo's pad, else NUL
  bool no_pad = false;      // npc: the terminal takes no pad characters
};

// `text` without its delays; the pad characters they stand for are appended
// to `pad`.  A "$<" that is no delay (not followed by a digit or '.', or
// never closed) stays, as tputs prints it.
std::string StripDelays(std::string_view text, const DelayRule& rule, std::string& pad);

// The output speed in bits per second of a termios speed constant; 0 for
// one not known.
unsigned BaudOf(unsigned long speed_constant);

// What the cell encoder needs.  Rows and columns passed to capabilities are
// 0-based, as terminfo takes them.
struct TermCaps {
  ParamCap cup, hpa, vpa, cuf, cub, cud, cuu, ech;
  std::string cuf1, cub1, cud1, cuu1, cr, el, clear;
  bool bce = false;   // erasing fills with the current background
  bool am = true;     // writing the last column wraps
  bool xenl = true;   // ... only at the next character (so the bottom-right cell can be written)
  bool sgr = true;    // attributes as ECMA-48 SGR (ESC [ ... m), combined in one sequence
  int colours = 8;    // 0 (none), 8, or 16 and more (bright foregrounds as 90-97)
  bool utf8 = true;   // glyphs as UTF-8, else as ASCII stand-ins
  // The terminal may draw blink as a bright background (rxvt-unicode, the
  // Linux console, PuTTY; tmux and screen pass it on to whichever terminal
  // they run in): a blank shows it, and erasing, which gives no blink
  // everywhere but not alike, never makes a blinking blank.
  bool blink_shows = false;
  // The terminal colours its cursor with the foreground of the cell under
  // it (the Linux console): that cell must be shown exactly.
  bool exact_cursor_cell = false;
  // The code page the cells' bytes are in (the console's, which outlives
  // the encoding); null: code page 437.
  const CodePage* page = nullptr;
};

// The rest of the entry the terminal backend uses.
struct TerminfoEntry {
  TermCaps caps;
  std::string civis, cnorm, smkx, rmkx, smcup, rmcup, kbs;
  std::string Se;  // ncurses' extension: the cursor back to the user's shape
};

// Reads the entry for `term`; false (with `error`) when there is none or it
// cannot position the cursor or clear the screen.  `baud` is the terminal's
// output speed, for its delays (0: unknown, no delay is acted on).
bool ReadTerminfo(const char* term, TerminfoEntry& entry, std::string& error,
                  unsigned baud = 0);

// Whether the terminal named `term` may draw blink as a bright background.
bool BlinkMayShowAsBackground(const char* term);

// Builds a ParamCap from a terminfo string (exposed for tests), its delays
// taken out by `rule`.
ParamCap CompileParam(std::string text, const DelayRule& rule = {});

// The capability with its parameters filled in.
std::string Expand(const ParamCap& cap, int p1, int p2 = 0);
// The size of Expand's result, without building it when the capability
// has a template.
size_t ExpandedSize(const ParamCap& cap, int p1, int p2 = 0);
void AppendExpanded(std::string& out, const ParamCap& cap, int p1, int p2 = 0);

}  // namespace bfentry::con
