// SPDX-License-Identifier: MIT
#include "console/memory_console.h"

#include <cstdlib>
#include <optional>

#include "console/code_page.h"
#include "console/cp437.h"
#include "console/grid_frame.h"

namespace bfentry::con {

void MemoryConsole::Type(std::string_view text) {
  for (char c : text) PushKey(CharKey(static_cast<uint8_t>(c)));
}

void MemoryConsole::TypeUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> cp = DecodeUtf8(text, i);
    if (!cp) {
      ++i;
      continue;
    }
    std::string why;
    if (std::optional<uint8_t> byte = Page().Take(*cp, &why)) PushKey(CharKey(*byte));
    else if (Page().growing()) keys_.push_back({kRefusedCharKey, false, 0, 0, false, why});
    else PushUnstorable();
  }
}

void MemoryConsole::Paste(std::string_view text) {
  for (char c : text) keys_.push_back({CharKey(static_cast<uint8_t>(c)), true, 0, 0});
}

void MemoryConsole::Settle() {
  for (;;) {
    if (GridFrame::TerminalShort(*this)) GridFrame::Compose(*this);
    if (keys_.empty()) return;
    const ScriptedKey& k = keys_.front();
    if (k.rows > 0) {
      SetTerminalSize(k.rows, k.cols);
    } else if (GridFrame::FormHidden(*this)) {
      if (!k.unstorable && GridFrame::NoticeWayOutKey(*this, k.key)) {
        keys_.pop_front();
        GridFrame::LeaveFromNotice(*this);
      }
      Bell();
    } else if (k.unstorable) {
      RefuseUnstorable();
    } else {
      return;
    }
    keys_.pop_front();
  }
}

bool MemoryConsole::KeyPressed() {
  Settle();
  return !keys_.empty();
}

KeyWord MemoryConsole::ReadKey() {
  Settle();
  // ReadKey waits as WaitForInput does, so a console that hands out keys
  // as the run goes (a test's scripted steps) feeds it too.
  if (keys_.empty()) WaitForInput();
  Settle();
  if (keys_.empty()) throw ScriptExhausted();
  ScriptedKey k = keys_.front();
  keys_.pop_front();
  last_pasted_ = k.pasted;
  KeyTaken(k.key, k.reason);
  return k.key;
}

size_t MemoryConsole::DropPastedKeys() {
  size_t n = 0;
  while (!keys_.empty() && keys_.front().pasted && keys_.front().rows == 0 &&
         !keys_.front().unstorable) {
    keys_.pop_front();
    ++n;
  }
  return n;
}

void MemoryConsole::WaitForInput() {
  Settle();
  if (keys_.empty()) throw ScriptExhausted();
}

void MemoryConsole::ToneOn(unsigned hertz) {
  // A tone still sounding is recorded before its pitch and time are overwritten.
  if (tone_on_) ToneOff();
  tone_on_ = true;
  tone_hz_ = hertz;
  tone_ms_ = 0;
}

void MemoryConsole::ToneOff() {
  if (!tone_on_) return;
  tones_.push_back(Tone{tone_hz_, tone_ms_});
  tone_on_ = false;
}

void MemoryConsole::Flush() {
  if (GridFrame::TerminalShort(*this)) GridFrame::Compose(*this);
}

void MemoryConsole::Delay(unsigned ms) {
  if (GridFrame::TerminalShort(*this)) GridFrame::Compose(*this);
  delays_.push_back(ms);
  if (tone_on_) tone_ms_ += ms;
}

void MemoryConsole::Exit(int code) {
  if (real_exit_) std::exit(code);
  throw ExitCalled(code);
}

void* MemoryConsole::Allocate(size_t size) {
  // With a budget of 2, two calls pass and count it down to 0; every later one returns null. A
  // negative budget is never counted down.
  if (alloc_budget_ == 0) return nullptr;
  if (alloc_budget_ > 0) --alloc_budget_;
  return GridConsole::Allocate(size);
}

}  // namespace bfentry::con
