// SPDX-License-Identifier: MIT
// The in-memory console that tests drive: the 80x25 grid of GridConsole, a
// scripted queue of key words and terminal resizes, and records of tones,
// delays and exits.  Nothing sleeps.  When the scripted keys have run out,
// ReadKey and WaitForInput throw ScriptExhausted, which ends the run with a
// clear failure instead of hanging.
//
// It shows what a terminal of the size set would (the frame GridFrame
// composes, grid_frame.h, for the library's own tests).  While that size
// may fold a row or hide the form, the frame is composed where a terminal
// flushes (before every key is looked for and every delay), otherwise only
// when asked for.  As on a terminal, a key that comes while the size notice
// shows is dropped with the bell, the notice's way out excepted.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <stdexcept>
#include <vector>

#include "grid_console.h"
#include "keyboard.h"

namespace bfentry::con {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("scripted keys ran out") {}
};

// Thrown by MemoryConsole::Exit unless exits are set to be real, so a test can
// see the code the program tried to end with.
struct ExitCalled : std::runtime_error {
  explicit ExitCalled(int c) : std::runtime_error("program exit"), code(c) {}
  int code;
};

struct Tone {
  unsigned hertz;
  unsigned ms;  // delay time spent while the tone was on
  friend bool operator==(const Tone& a, const Tone& b) {
    return a.hertz == b.hertz && a.ms == b.ms;
  }
};

class MemoryConsole : public GridConsole {
 public:
  MemoryConsole() = default;

  // Keys to be read, in order.
  void PushKey(KeyWord k) { keys_.push_back({k, false, 0, 0}); }
  void PushKeys(std::initializer_list<KeyWord> ks) {
    for (KeyWord k : ks) PushKey(k);
  }
  // The terminal becomes `rows` x `cols` once the keys scripted so far have
  // been read.
  void PushResize(int rows, int cols) { keys_.push_back({0, false, rows, cols}); }
  // A character typed that code page 437 lacks (as a terminal decodes Ł).
  void PushUnstorable() { keys_.push_back({0, false, 0, 0, true}); }
  // The terminal is `rows` x `cols` from now on.
  using GridConsole::SetTerminalSize;

  // Plain characters typed as keys with their US scan codes.
  void Type(std::string_view text);
  // UTF-8 text typed a character at a time, through the console's page as
  // a terminal's keys come: each character its byte's key, or refused as
  // the page refuses it (kRefusedCharKey on a growing page).
  void TypeUtf8(std::string_view text);
  // The same characters as a paste brings them (LastKeyPasted is true).
  void Paste(std::string_view text);
  size_t PendingKeys() const { return keys_.size(); }  // resizes and refused characters included

  bool KeyPressed() override;
  KeyWord ReadKey() override;
  void WaitForInput() override;
  bool LastKeyPasted() const override { return last_pasted_; }
  bool ShowsColour() const override { return shows_colour_; }
  // A screen without colour, as NO_COLOR or a terminal without any gives.
  void SetShowsColour(bool shows) { shows_colour_ = shows; }
  size_t DropPastedKeys() override;
  bool PastedKeyWaiting() const override {
    return !keys_.empty() && keys_.front().pasted && keys_.front().rows == 0 &&
           !keys_.front().unstorable;
  }

  void ToneOn(unsigned hertz) override;
  void ToneOff() override;
  void Delay(unsigned ms) override;
  // Composes what the terminal would show where its size folds a row or
  // hides the form, as a terminal's flush does.
  void Flush() override;

  // With `real` set, Exit calls std::exit (for death tests); otherwise it
  // throws ExitCalled.
  void SetRealExit(bool real) { real_exit_ = real; }
  [[noreturn]] void Exit(int code) override;

  // Allocation fails once `n` more allocations have succeeded (-1: never).
  void FailAllocationsAfter(int n) { alloc_budget_ = n; }
  void* Allocate(size_t size) override;

  const std::vector<Tone>& Tones() const { return tones_; }
  const std::vector<unsigned>& Delays() const { return delays_; }
  void ClearRecords() { tones_.clear(); delays_.clear(); }

 protected:
  void Bell() override { ToneOn(800); ToneOff(); }

 private:
  struct ScriptedKey {
    KeyWord key;
    bool pasted;
    int rows = 0, cols = 0;  // a resize instead of a key, when rows > 0
    bool unstorable = false;  // a character the console refuses instead of a key
    std::string reason = {};  // kRefusedCharKey's
  };
  // Takes resizes, refused characters and keys the hidden form must not
  // get off the front.
  void Settle();
  std::deque<ScriptedKey> keys_;
  bool last_pasted_ = false;
  bool shows_colour_ = true;
  std::vector<Tone> tones_;
  std::vector<unsigned> delays_;
  bool tone_on_ = false;
  unsigned tone_hz_ = 0, tone_ms_ = 0;
  bool real_exit_ = false;
  int alloc_budget_ = -1;
};

}  // namespace bfentry::con
