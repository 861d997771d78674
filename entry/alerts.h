// SPDX-License-Identifier: MIT
// Alerts: the beep, and the two reporting rules every engine error follows.
// An error goes to the screen's ErrorHook when one is installed, otherwise
// the user hears the beep (engine.BeepFrequency Hz for engine.BeepDuration
// ms).  Fatal errors (while a screen is built) end the program with exit
// code 1, unless engine.FatalErrorHandler throws first; see EntryFatalError
// in screen.h.
#pragma once

#include <cstdint>

#include "pstring.h"

namespace bfentry::entry {

struct EntryScreen;

// Engine error numbers and messages.
inline constexpr uint8_t kErrNotInitialised = 0;
inline constexpr uint8_t kErrTooManyFields = 1;
inline constexpr uint8_t kErrOutOfRange = 2;
inline constexpr uint8_t kErrNoMemory = 3;
inline constexpr uint8_t kErrRequired = 6;
inline constexpr uint8_t kErrIllegalChar = 9;
inline constexpr const char* kMsgTooManyFields = "Too many edit fields.";
inline constexpr const char* kMsgOutOfRange = "Number is out of range.";
inline constexpr const char* kMsgNoMemory = "Insufficient memory";
inline constexpr const char* kMsgRequired = "Field is required.";
inline constexpr const char* kMsgIllegalChar = "Illegal character entered.";

// Tone on, delay, tone off, through the console.
void Beep();

// Recoverable report: the hook (even with an empty message) or the beep;
// the caller carries on.
void ReportError(EntryScreen& screen, uint8_t number, const PStr& message);

// A key that brought a character the console's page refuses
// (con::kRefusedCharKey) is reported as error kErrIllegalChar with the
// console's reason as its message; true when `key` was one.  An editor
// calls it for a key that is no command, before it refuses the key.
bool ReportRefusedCharacter(EntryScreen& screen, uint16_t key);

}  // namespace bfentry::entry
