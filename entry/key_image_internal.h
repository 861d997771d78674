// SPDX-License-Identifier: MIT
// Building a key table image at compile time, shared by the engine's
// tables: a binding names its keys with Ctrl(), Char(), Ext() and Seq(), and
// BuildImage lays the bindings out as [count][key bytes][command] entries
// and the terminator.  Each table checks PrefixFree and its size with
// static_assert, so no table can break the reader's rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "keys.h"

namespace bfentry::entry::keyimage {

// One key of a binding as the table stores it: a character is one byte, an
// extended key two (0, then its scan code).
struct KeyBytes {
  uint8_t bytes[4] = {};
  int length = 0;
};

// Ctrl plus a capital letter or one of @ [ \ ] ^ _: its control code 0..31.
consteval KeyBytes Ctrl(char c) {
  if (c < '@' || c > '_') throw "Ctrl() takes '@'..'_'";
  return {{static_cast<uint8_t>(c - '@')}, 1};
}
// A key that types a character.
consteval KeyBytes Char(uint8_t c) { return {{c}, 1}; }
// An extended key by its scan code.
consteval KeyBytes Ext(uint8_t scan) { return {{0, scan}, 2}; }
// Two keys, the second written as typed after the first ("Ctrl-K D"): the
// reader folds a second letter to its control code, so that is what the
// table holds (Ctrl-K D, Ctrl-K d and Ctrl-K Ctrl-D read alike).
consteval KeyBytes Seq(KeyBytes first, char second) {
  if (first.length != 1 || second < 'A' || second > 'Z') throw "Seq() takes a key and a letter";
  return {{first.bytes[0], static_cast<uint8_t>(second - '@')}, 2};
}

// Keys whose character is a control code.
inline constexpr KeyBytes kBackspace = Ctrl('H'), kTab = Ctrl('I'), kCtrlEnter = Ctrl('J');
inline constexpr KeyBytes kEnter = Ctrl('M'), kEsc = Ctrl('[');
inline constexpr KeyBytes kCtrlBackspace = Char(0x7F);

// Scan codes of the extended keys (the PC's).  Ctrl-Break is the key word
// 0x0000.
enum Scan : uint8_t {
  kCtrlBreak = 0x00, kAltBackspace = 0x0E, kShiftTab = 0x0F, kAltR = 0x13,
  kAltD = 0x20, kAltF = 0x21, kAltB = 0x30, kF1 = 0x3B,
  kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
  kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53,
  kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76,
  kCtrlHome = 0x77, kCtrlPgUp = 0x84,
  // Pseudo-keys: no keyboard or key source here sends them, so their
  // bindings never match, yet they are part of the default image.
  kPseudoEnter = 0xEC, kPseudoHelp = 0xED, kPseudoQuit = 0xEE, kPseudoMouse = 0xEF,
};

struct Binding {
  KeyBytes keys;
  CommandCode command;
};

// Bytes of the image: [count = key bytes + 1][key bytes][command] per
// binding, then the 0 that ends the table.
template <size_t N>
constexpr size_t ImageSize(const Binding (&bindings)[N]) {
  size_t n = 1;
  for (const Binding& b : bindings) n += static_cast<size_t>(b.keys.length) + 2;
  return n;
}

template <size_t Size, size_t N>
constexpr std::array<uint8_t, Size> BuildImage(const Binding (&bindings)[N]) {
  std::array<uint8_t, Size> image{};
  size_t p = 0;
  for (const Binding& b : bindings) {
    image[p++] = static_cast<uint8_t>(b.keys.length + 1);
    for (int i = 0; i < b.keys.length; ++i) image[p++] = b.keys.bytes[i];
    image[p++] = b.command;
  }
  image[p] = 0;
  return image;
}

// The reader and AddCommand rely on no binding's keys beginning another's.
template <size_t N>
constexpr bool PrefixFree(const Binding (&bindings)[N]) {
  for (const Binding& a : bindings)
    for (const Binding& b : bindings) {
      if (&a == &b || a.keys.length > b.keys.length) continue;
      int i = 0;
      while (i < a.keys.length && a.keys.bytes[i] == b.keys.bytes[i]) ++i;
      if (i == a.keys.length) return false;
    }
  return true;
}

}  // namespace bfentry::entry::keyimage
