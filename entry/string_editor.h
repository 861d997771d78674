// SPDX-License-Identifier: MIT
// The string field editor: a line editor for one field, bounded by its
// picture (literals are never edited and are skipped by the cursor), with
// insert and overtype, word movement and deletion, the final check against
// the picture and the field's ValidateProc, and horizontal scrolling.
// Pictures holding ".", "$" or "," get decimal alignment.  Also the small
// operations the numeric editor shares.
#pragma once

#include <cstdint>

#include "keys.h"
#include "screen.h"

namespace bfentry::entry {

// The line-editor commands (47, 48) are honoured as their neighbours are:
// deleting only where editing is allowed, moving on everywhere.
inline constexpr CommandSet StringEditCommands = CommandRange(1, 48);
inline constexpr CommandSet StringViewCommands =
    CommandRange(4, 9) | CommandRange(16, 19) | CommandRange(22, 46) | CommandRange(48, 48);

// Mode: how the field was entered (1 after cmdLeft, 2 after cmdBackTab,
// 3 after cmdWordLeft, else 0).  Returns the command that ended editing,
// also left in engine.CurrentCommand.  EditBuf receives the text only when
// it is accepted; the caller's variable is never written here.
//
// A picture with nothing to edit keeps the cursor on the field's first
// cell, refuses every character and lets only the leaving commands act.
// A rejection by ValidateProc that names no error is reported as number 0.
uint8_t EditStringField(uint8_t mode, EntryScreen& screen, EntryField& field);

// Flips engine.InsertMode and sets the cursor shape (thick in insert,
// underline in overtype) and the keyboard Insert bit to match.
void ToggleInsertMode();

// Whether `command` may end editing of `field`, by its Options2 bits.
bool MayLeaveField(uint8_t command, const EntryField& field);

// Exchanges the first (longer length + 1) bytes of the two strings.
void SwapStrings(PStr& a, PStr& b);

// What either editor changes while it edits a field with `options`, and
// gives back when it is done: the cursor shape, Num Lock (foNumLock), break
// checking and, for a field with its own insert state, engine.InsertMode.
// On construction break checking goes off and the field's insert mode is
// shown (a field with its own state starts in insert exactly when
// foOwnOvertype is clear; any other field keeps the global mode).
class FieldEditSession {
 public:
  explicit FieldEditSession(uint16_t options);
  ~FieldEditSession();
  FieldEditSession(const FieldEditSession&) = delete;
  FieldEditSession& operator=(const FieldEditSession&) = delete;

 private:
  uint16_t options_;
  uint16_t saved_shape_;
  bool saved_break_;
  bool saved_num_lock_ = false;
  bool saved_insert_;
};

}  // namespace bfentry::entry
