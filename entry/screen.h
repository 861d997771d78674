// SPDX-License-Identifier: MIT
// Entry screens and their fields: the two records the whole engine works
// on, the engine-wide defaults every new field copies (in engine state) and
// their setters, adding a string field, the string converter, the fatal
// error path and disposal.
//
// A screen is made usable by InitEntryScreen, filled by AddStringField,
// run by EditScreen any number of times and emptied by DisposeEntryScreen.
// The screen owns its fields and each field its prompt, picture and
// EditBuf; the variables that fields edit stay the caller's.
#pragma once

#include <cstdint>
#include <string_view>

#include "pstring.h"
#include "state.h"

namespace bfentry::entry {

// FieldOptions bits.
enum : uint16_t {
  foOwnInsert = 0x0001,     // the field has its own insert state (0x0002)
  foOwnOvertype = 0x0002,   // with 0x0001: that state is overtype
  foClearFirst = 0x0004,    // first typed character clears the field
  foTrim = 0x0008,          // trim blanks when committed
  foCursorAtEnd = 0x0010,   // editing starts at the end of the value
  foLeaveRight = 0x0020,    // moving past the end leaves forwards
  foLeaveLeft = 0x0040,     // moving before the start leaves backwards
  foMasked = 0x0080,        // value shown as MaskChar
  foNumberStyle = 0x0100,   // pad on the left (number pictures)
  foPushOut = 0x0200,       // inserting may push out the run's last char
  foNumLock = 0x0400,       // Num Lock on while edited
  foSkip = 0x0800,          // never current; skipped-field colours
  foRequired = 0x1000,      // may not be left blank
  foProtected = 0x2000,     // view only; Enter gives cmdUser0
  foChoice = 0x4000,        // choice field (set by AddChoiceField; Choices holds the list)
  foNumeric = 0x8000,       // edited by the numeric editor
};

// Options2 bits.
enum : uint16_t {
  o2NoLeaveBack = 0x0001,
  o2NoLeaveForward = 0x0002,
  o2EnterLeaves = 0x0004,
  o2NoShift1 = 0x0040,
  o2Modified = 0x0080,
  o2NoShift2 = 0x0100,
};

inline constexpr uint16_t kScreenSignature = 11058;  // 0x2B32
inline constexpr uint16_t kNoLink = 0xFFFF;
inline constexpr uint16_t kMaxFields = 1999;
inline constexpr uint16_t kNoCurrentField = 2000;

// Routine references; empty (nullptr) ones are skipped.
using ScreenHook = void (*)(EntryScreen& screen);
using ErrorHookProc = void (*)(EntryScreen& screen, uint8_t number, const PStr& message);
// Checks a finished edit on a copy of the field (its EditBuf holds the new
// text); on false it sets the error number and message.
using ValidateProcType = bool (*)(const EntryField& field, uint8_t& error_number,
                                  PStr& error_message);
// Moves the value between the caller's variable and EditBuf: store false
// loads EditBuf from the variable, true stores EditBuf into it.
using ConverterProc = void (*)(EntryField& field, bool store);

struct ChoiceList;

struct EntryField {
  uint16_t Number = 0;
  PStr* Prompt = nullptr;       // owned
  uint16_t PromptRow = 0, PromptCol = 0;
  uint8_t PromptAttr = 0;
  uint8_t SkipPromptAttr = 0;
  PStr* Picture = nullptr;      // owned, 1..254 characters
  uint16_t FieldRow = 0, FieldCol = 0;
  uint8_t Width = 0;
  uint8_t PadChar = ' ';
  uint8_t SelFieldAttr = 0;
  uint8_t FieldAttr = 0;
  uint8_t SkipFieldAttr = 0;
  uint8_t CtrlAttr = 0;
  uint16_t Options = 0;
  uint16_t Options2 = 0;
  uint16_t HelpIndex = 0;
  PStr* EditBuf = nullptr;      // owned; as long as the picture once loaded
  ValidateProcType ValidateProc = nullptr;
  uint8_t Decimals = 0;
  ConverterProc Converter = nullptr;
  StrVar Value;                 // the caller's variable
  ChoiceList* Choices = nullptr;  // owned; a choice field's list (choice_field.h)
  EntryField* Prev = nullptr;
  EntryField* Next = nullptr;
  uint16_t NextLink = kNoLink, PrevLink = kNoLink;
};

struct EntryScreen {
  uint16_t Signature = 0;
  uint16_t Status = 0;
  EntryField* FirstField = nullptr;
  EntryField* LastField = nullptr;
  EntryField* CurField = nullptr;
  uint16_t CurFieldNum = 0;
  EntryField* TopField = nullptr;
  uint16_t FieldCount = 0;
  uint8_t WrapMode = 0;
  bool BeepOnError = false;
  ScreenHook PreEditHook = nullptr;
  ScreenHook PostEditHook = nullptr;
  ErrorHookProc ErrorHook = nullptr;
  ScreenHook DrawHook = nullptr;
  bool ReadOnly = false;
  uint8_t WinXL = 0, WinYL = 0, WinXH = 0, WinYH = 0;  // 0-based
  uint16_t LastRow = 0;
};

void InitEntryScreen(EntryScreen& screen);

// Adds a string field.  `variable` must hold at least as many characters as
// the picture has (refused with error 2 otherwise); the engine never writes
// past its capacity.  Ends the program (exit code 1) on any error.
void AddStringField(EntryScreen& screen, std::string_view prompt, uint16_t prompt_row,
                    uint16_t prompt_col, std::string_view picture, uint16_t field_row,
                    uint16_t field_col, uint8_t width, uint16_t help_index,
                    ValidateProcType validate, StrVar variable);

// The common part of adding a field of any kind.  `desc` carries PromptRow,
// PromptCol, FieldRow, FieldCol, Width, HelpIndex, ValidateProc, Decimals,
// Converter and Value.  With StringConverter, a Value of smaller capacity
// than the picture is refused with error 2.
void AddField(EntryScreen& screen, const EntryField& desc, const PStr& picture,
              const PStr& prompt);

void StringConverter(EntryField& field, bool store);

void DisposeEntryScreen(EntryScreen& screen);

// Misuse while a screen is built: engine.FatalErrorHandler first, if any
// (it may throw); then the screen's ErrorHook (with a message) or the beep,
// and the program ends with exit code 1.
[[noreturn]] void EntryFatalError(EntryScreen& screen, uint8_t number, const PStr& message);

// Default colour setters; each passes its colour through the console's
// monochrome mapping.
void SetPromptAttr(uint8_t attr);
void SetFieldAttr(uint8_t attr);
void SetSelFieldAttr(uint8_t attr);
void SetCtrlAttr(uint8_t attr);
void SetSkipAttr(uint8_t prompt_attr, uint8_t field_attr);

// Default option setters.
void SetNumericOption(bool on);
void SetLeaveAtEdgesOption(bool on);
void SetClearFirstOption(bool on);
void SetRequiredOption(bool on);

void SetWrapMode(EntryScreen& screen, uint8_t mode);

}  // namespace bfentry::entry
