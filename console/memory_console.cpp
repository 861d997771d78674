// SPDX-License-Identifier: MIT
#include "console/memory_console.h"

#include <cstdlib>
#include <optional>

#include "console/code_page.h"
#include "console/cp437.h"

namespace bfentry::con {

KeyWord CharKey(uint8_t ch) {
  // US layout scan codes for the printable ASCII range and the controls
  // that have a key of their own.
  static const uint8_t kScan[128] = {
      0x00, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,
      0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
      0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
      0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
      0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
  };
  uint8_t scan = ch < 128 ? kScan[ch] : 0;
  return static_cast<KeyWord>(scan << 8 | ch);
}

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
    if (TerminalShort()) ComposeFrame();
    if (keys_.empty()) return;
    const ScriptedKey& k = keys_.front();
    if (k.rows > 0) {
      SetTerminalSize(k.rows, k.cols);
    } else if (FormHidden()) {
      if (!k.unstorable && NoticeWayOutKey(k.key)) {
        keys_.pop_front();
        LeaveFromNotice();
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

void MemoryConsole::Delay(unsigned ms) {
  if (TerminalShort()) ComposeFrame();
  delays_.push_back(ms);
  if (tone_on_) tone_ms_ += ms;
}

void MemoryConsole::Exit(int code) {
  if (real_exit_) std::exit(code);
  throw ExitCalled(code);
}

void* MemoryConsole::Allocate(size_t size) {
  if (alloc_budget_ == 0) return nullptr;
  if (alloc_budget_ > 0) --alloc_budget_;
  return GridConsole::Allocate(size);
}

}  // namespace bfentry::con
