// SPDX-License-Identifier: MIT
// Engine-wide state: everything the engine keeps outside the screens and
// fields, in one place.  `ResetEngineState()` puts every member back to its
// start-up value (tests call it before each case so none depends on order).
// The members keep the engine's own names.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "../console/console.h"
#include "pstring.h"

namespace bfentry::entry {

struct EntryScreen;
struct EntryField;

using KeyWord = con::KeyWord;
using KeyHook = KeyWord (*)();
// Help routine: (kind, context, help index); the editors pass 4 and nullptr.
using HelpProc = void (*)(uint16_t kind, const void* context, uint16_t help_index);
// A program's own answer to misuse while a screen is built (see
// EntryFatalError): given the error's number and text, it may throw, and
// the screen is then as it was before the call that failed.  If it
// returns, the engine ends the program as it does without one.
using FatalHandler = void (*)(uint8_t number, const PStr& message);

// Size of the key table area and the zero byte after it that is never written.
inline constexpr int kKeyTableCapacity = 240;

struct EngineState {
  // --- keys
  std::array<uint8_t, kKeyTableCapacity + 1> KeyCommandTable{};  // [240] stays 0
  KeyHook GetKeyHook = nullptr;  // nullptr until reset: the console's ReadKey
  // True while ReadCommand waits for a further key of a begun sequence
  // (Ctrl-K, then D); SequenceFirstKey is the key that began it.  A key hook
  // reads them to show the wait.
  bool SequencePending = false;
  KeyWord SequenceFirstKey = 0;

  // --- defaults copied into each new field
  uint16_t FieldOptions = 0x0268;
  uint16_t Options2 = 0;
  uint8_t PromptAttr = 7, FieldAttr = 7, SelFieldAttr = 7, CtrlAttr = 7;
  uint8_t SkipPromptAttr = 7, SkipFieldAttr = 7;
  uint8_t PadChar = ' ';

  // --- editors
  bool InsertMode = true;
  uint8_t CurrentCommand = 0;
  HelpProc HelpRoutine = nullptr;

  // --- drawing
  uint8_t MaskChar = 0x07;
  bool ShowCtrlChars = true;

  // --- alerts
  uint16_t BeepFrequency = 700;
  uint16_t BeepDuration = 100;
  FatalHandler FatalErrorHandler = nullptr;  // none: misuse ends the program

  // --- pictures
  PStr CurrencyLeft = PStr("$");  // at most 5 characters
  PStr CurrencyRight;             // at most 5 characters
  uint8_t DecimalChar = '.';
  uint8_t SeparatorChar = ',';
  std::array<std::bitset<256>, 8> UserCharSets;  // every set full at start
  std::array<uint8_t, 8> UserCharCase{};         // 0 none, 1 upper, 2 lower
  std::array<uint8_t, 8> LiteralSubst{};         // entry k holds byte k + 1
};

// The one engine state of the program.
extern EngineState engine;

// Puts every member of `engine` back to its start-up value: the default key
// table image, the console's read-key as key hook, the default colours and
// options, insert mode on, and the picture settings.
void ResetEngineState();

// The key source as the editors use it: `engine.GetKeyHook` or, when that is
// empty, the console's read-key operation.
KeyWord ReadKeyFromHook();

}  // namespace bfentry::entry
