// SPDX-License-Identifier: MIT
#include "entry/edit_loop.h"

#include "console/console.h"
#include "entry/alerts.h"
#include "entry/choice_editor.h"
#include "entry/draw.h"
#include "entry/keys.h"
#include "entry/numeric_editor.h"
#include "entry/picture.h"
#include "entry/string_editor.h"

namespace bfentry::entry {

namespace {

bool Selectable(const EntryField* f) { return (f->Options & foSkip) == 0; }

// First selectable field from `f` on (f included), along Next / along Prev.
EntryField* SelectableForward(EntryField* f) {
  while (f && !Selectable(f)) f = f->Next;
  return f;
}
EntryField* SelectableBackward(EntryField* f) {
  while (f && !Selectable(f)) f = f->Prev;
  return f;
}

EntryField* FirstSelectable(EntryScreen& s) { return SelectableForward(s.FirstField); }
EntryField* LastSelectable(EntryScreen& s) { return SelectableBackward(s.LastField); }

bool IsUserExit(uint8_t cmd) { return cmd >= cmdUser0 && cmd <= cmdUser10; }

// Codes with which a run may end (wrap mode 2 produces 26 and 27 too).
bool EndsRun(uint8_t cmd) {
  return cmd == cmdNextRecord || cmd == cmdPrevRecord || (cmd >= cmdUser0 && cmd <= cmdQuit);
}

// From CurField along Next over skipped fields, then once more from the
// start of the list.  CurField is left alone when nothing is selectable.
bool SelectCurrentField(EntryScreen& s) {
  EntryField* f = SelectableForward(s.CurField);
  if (!f) f = FirstSelectable(s);
  if (!f) return false;
  s.CurField = f;
  return true;
}

void LoadField(EntryField& f) {
  if (f.Converter) f.Converter(f, false);
}

// Blank: every edit position holds a space.  Positions the text does not
// reach count as spaces; a picture without edit positions is always blank.
bool IsBlank(const EntryField& f) {
  EditMask mask;
  BuildEditMask(*f.Picture, mask);
  const PStr& text = *f.EditBuf;
  for (int i = 1; i <= f.Picture->Length(); ++i)
    if (mask[i] && i <= text.Length() && text[i] != ' ') return false;
  return true;
}

// Trimming would shift characters against literal picture positions, so it
// is allowed only when the picture has none.
bool AllEditPositions(const EntryField& f) {
  EditMask mask;
  BuildEditMask(*f.Picture, mask);
  for (int i = 1; i <= f.Picture->Length(); ++i)
    if (!mask[i]) return false;
  return true;
}

// 1-based picture position of the first edit position, 0 if none.
int FirstEditPosition(const EntryField& f) {
  EditMask mask;
  BuildEditMask(*f.Picture, mask);
  for (int i = 1; i <= f.Picture->Length(); ++i)
    if (mask[i]) return i;
  return 0;
}

void ReportRequired(EntryScreen& s) { ReportError(s, kErrRequired, PStr(kMsgRequired)); }

// Wrap modes 1 and 2 lead somewhere from the outermost fields; 0 and every
// value above 2 (SetWrapMode stores any byte) keep the cursor in them.
bool EdgesClosed(const EntryScreen& s) { return s.WrapMode != 1 && s.WrapMode != 2; }

// The edge bits the editors read through MayLeaveField.  A field that may be
// left at one edge may be left at both; with closed edges the outermost
// selectable fields may not be left outwards at all.
void PrepareFields(EntryScreen& s) {
  for (EntryField* f = s.FirstField; f; f = f->Next) {
    f->Options2 &= static_cast<uint16_t>(~(o2NoLeaveBack | o2NoLeaveForward));
    if (f->Options & (foLeaveLeft | foLeaveRight)) f->Options |= foLeaveLeft | foLeaveRight;
  }
  EntryField* first = FirstSelectable(s);
  if (EdgesClosed(s)) {
    first->Options &= static_cast<uint16_t>(~foLeaveLeft);
    first->Options2 |= o2NoLeaveBack;
  }
  EntryField* last = LastSelectable(s);
  if (EdgesClosed(s)) {
    last->Options &= static_cast<uint16_t>(~foLeaveRight);
    last->Options2 |= o2NoLeaveForward;
  }
  s.LastRow = last->FieldRow;
}

// --- movement ------------------------------------------------------------
// Each movement either makes another field current, leaves CurField as it
// is (closed edges), or (wrap mode 2) turns CurrentCommand into an exit code.

void MovePastLast(EntryScreen& s) {
  if (s.WrapMode == 1) s.CurField = FirstSelectable(s);
  else if (s.WrapMode == 2) engine.CurrentCommand = cmdNextRecord;
}

void MoveBeforeFirst(EntryScreen& s) {
  if (s.WrapMode == 1) s.CurField = LastSelectable(s);
  else if (s.WrapMode == 2) engine.CurrentCommand = cmdPrevRecord;
}

void MoveNext(EntryScreen& s) {
  if (EntryField* f = SelectableForward(s.CurField->Next)) s.CurField = f;
  else MovePastLast(s);
}

void MovePrev(EntryScreen& s) {
  if (EntryField* f = SelectableBackward(s.CurField->Prev)) s.CurField = f;
  else MoveBeforeFirst(s);
}

// The field a link names, if it is usable as a target.
EntryField* LinkTarget(EntryScreen& s, uint16_t link) {
  if (link == kNoLink) return nullptr;
  EntryField* f = FindField(s, link);
  return f && Selectable(f) ? f : nullptr;
}

// `f` is a field of row `r` and moves along that row.  Finds the selectable
// field of the row that covers column `c` best: the last one starting at or
// left of c, else the nearest one to the left, else the first to the right.
bool FindInRow(EntryField*& f, uint16_t r, int c, EntryField*& found) {
  EntryField* remembered = nullptr;
  while (f->Next && f->Next->FieldRow == r && f->Next->FieldCol <= c) {
    if (Selectable(f)) remembered = f;
    f = f->Next;
  }
  if (Selectable(f)) {
    found = f;
    return true;
  }
  if (remembered) {
    found = remembered;
    return true;
  }
  while (f->Next && f->Next->FieldRow == r) {
    f = f->Next;
    if (Selectable(f)) {
      found = f;
      return true;
    }
  }
  return false;
}

// Each round looks at a row strictly above the last one, so it ends.
void MoveUp(EntryScreen& s, int c) {
  EntryField* f = s.CurField;
  if (!f->Prev) return MoveBeforeFirst(s);
  uint16_t r = f->FieldRow;
  for (;;) {
    EntryField* g = f->Prev;
    while (g && g->FieldRow >= r) g = g->Prev;
    if (!g) return MoveBeforeFirst(s);
    f = g;
    r = g->FieldRow;
    while (f->Prev && f->Prev->FieldRow == r) f = f->Prev;
    EntryField* found = nullptr;
    if (FindInRow(f, r, c, found)) {
      s.CurField = found;
      return;
    }
  }
}

// Each round looks at a row strictly below the last one, so it ends.
void MoveDown(EntryScreen& s, int c) {
  EntryField* f = s.CurField;
  if (!f->Next) return MovePastLast(s);
  uint16_t r = f->FieldRow;
  for (;;) {
    EntryField* g = f->Next;
    while (g && g->FieldRow <= r) g = g->Next;
    if (!g) return MovePastLast(s);
    f = g;
    r = g->FieldRow;
    EntryField* found = nullptr;
    if (FindInRow(f, r, c, found)) {
      s.CurField = found;
      return;
    }
  }
}

// The whole screen is one page of fields: the top row is row 1, the bottom
// row LastRow.  Rows without a selectable field are passed downwards.
void MoveToRow(EntryScreen& s, int target, int c) {
  int t = target;
  EntryField* f = t >= s.CurField->FieldRow ? s.CurField : s.FirstField;
  for (;;) {
    while (f && f->FieldRow < t) f = f->Next;
    if (!f) return;
    t = f->FieldRow;
    EntryField* found = nullptr;
    if (FindInRow(f, static_cast<uint16_t>(t), c, found)) {
      s.CurField = found;
      s.CurFieldNum = found->Number;
      return;
    }
    ++t;
    if (!f->Next || t > s.LastRow) return;
  }
}

// Column the editor left the cursor in, in window coordinates.
int CursorColumn(const EntryScreen& s) { return con::Get().WhereX() - s.WinXL; }

void Move(EntryScreen& s, uint8_t cmd) {
  switch (cmd) {
    case cmdUp: MoveUp(s, CursorColumn(s)); break;
    case cmdDown: MoveDown(s, CursorColumn(s)); break;
    case cmdLeft:
    case cmdWordLeft: MovePrev(s); break;
    case cmdBackTab:
    case cmdPrevField:
      if (EntryField* f = LinkTarget(s, s.CurField->PrevLink)) s.CurField = f;
      else MovePrev(s);
      break;
    case cmdRight:
    case cmdWordRight: MoveNext(s); break;
    case cmdTab:
    case cmdEnter:
      if (EntryField* f = LinkTarget(s, s.CurField->NextLink)) s.CurField = f;
      else MoveNext(s);
      break;
    // Where no field follows, whatever the wrap mode, the screen is done:
    // the code becomes cmdDone and the required-field checks run.
    case cmdEnterDone:
      if (EntryField* f = LinkTarget(s, s.CurField->NextLink)) s.CurField = f;
      else if (EntryField* g = SelectableForward(s.CurField->Next)) s.CurField = g;
      else engine.CurrentCommand = cmdDone;
      break;
    case cmdFirstField: s.CurField = FirstSelectable(s); break;
    case cmdLastField: s.CurField = LastSelectable(s); break;
    case cmdPrevPage: MoveToRow(s, 1, CursorColumn(s)); break;
    case cmdNextPage: MoveToRow(s, s.LastRow, CursorColumn(s)); break;
    default: break;  // exit codes end the run; anything else edits the field again
  }
}

// Finds the first selectable required field that is blank, makes it current
// with the cursor on its first edit position and reports it.
bool CheckRequiredFields(EntryScreen& s) {
  EntryField* remembered = s.CurField;
  for (EntryField* f = FirstSelectable(s); f; f = f->Next) {
    if (!Selectable(f) || (f->Options & foRequired) == 0 || !IsBlank(*f)) continue;
    s.CurField = f;
    if (int pos = FirstEditPosition(*f)) {
      int row = f->FieldRow, col = f->FieldCol + pos - 1;
      ToScreen(s, row, col);
      con::Get().GotoXY(col, row);
    }
    ReportRequired(s);
    return false;
  }
  s.CurField = remembered;
  return true;
}

uint8_t StringEditorMode(uint8_t previous) {
  switch (previous) {
    case cmdLeft: return 1;
    case cmdBackTab: return 2;
    case cmdWordLeft: return 3;
    default: return 0;
  }
}

// Edits `field` (the current field, already loaded) until the editor's
// result is accepted.  False when the pre-edit hook chose another field.
bool EditCurrentField(EntryScreen& s, EntryField& field) {
  for (;;) {
    uint8_t previous = engine.CurrentCommand;
    engine.CurrentCommand = cmdNone;
    if (s.PreEditHook) {
      s.PreEditHook(s);
      if (s.CurField != &field) return false;
    }
    uint8_t mode = StringEditorMode(previous);
    DrawField(s, field, false);
    uint8_t cmd = field.Choices != nullptr        ? EditChoiceField(s, field)
                  : (field.Options & foNumeric) != 0 ? EditNumericField(s, field)
                                                     : EditStringField(mode, s, field);
    engine.CurrentCommand = cmd;

    bool accepted = true;
    if (cmd != cmdQuit && !s.ReadOnly) {
      if (!IsUserExit(cmd) && (field.Options & foRequired) && IsBlank(field)) {
        accepted = false;
        ReportRequired(s);
      }
      if (accepted && (field.Options & foTrim) && AllEditPositions(field))
        TrimBlanks(*field.EditBuf);
      if (accepted && (field.Options2 & o2Modified) && field.Converter)
        field.Converter(field, true);
    }

    // Not current while redrawn, so it shows in its resting colours and
    // from its variable: what was stored, or the old value.
    uint16_t current = s.CurFieldNum;
    s.CurFieldNum = kNoCurrentField;
    DrawField(s, field, true);
    s.CurFieldNum = current;

    if (accepted) return true;
  }
}

}  // namespace

uint8_t EditScreen(EntryScreen& screen, uint16_t start_field, bool read_only) {
  EntryScreen& s = screen;
  engine.CurrentCommand = cmdNone;
  if (s.Status != 0 || s.Signature != kScreenSignature) return cmdNone;

  s.ReadOnly = read_only;
  if (start_field >= s.FieldCount) start_field = 0;
  s.CurField = FindField(s, start_field);
  if (!SelectCurrentField(s)) return cmdNone;
  PrepareFields(s);
  if (s.FieldCount == 1) {
    s.WrapMode = 2;
    s.CurField->Options2 |= o2NoLeaveBack | o2NoLeaveForward | o2EnterLeaves;
  }
  s.CurFieldNum = s.CurField->Number;
  DrawScreen(s);

  for (;;) {
    if (!SelectCurrentField(s)) {
      engine.CurrentCommand = cmdNone;
      return cmdNone;
    }
    EntryField& field = *s.CurField;
    s.CurFieldNum = field.Number;
    LoadField(field);
    if (!EditCurrentField(s, field)) continue;

    if (s.PostEditHook) s.PostEditHook(s);

    // A lone field has no neighbours: vertical and backward movements turn
    // into the wrap rule, which (wrap mode 2) ends the run.
    uint8_t cmd = engine.CurrentCommand;
    bool past_last = s.FieldCount == 1 && cmd == cmdDown;
    bool before_first = s.FieldCount == 1 &&
                        (cmd == cmdUp || cmd == cmdBackTab || cmd == cmdPrevField ||
                         cmd == cmdWordLeft || cmd == cmdLeft);
    if (past_last || before_first) {
      engine.CurrentCommand = cmdNone;
      if (past_last) MovePastLast(s);
      else MoveBeforeFirst(s);
    } else {
      Move(s, cmd);
    }

    uint8_t exit_code = engine.CurrentCommand;
    if (!EndsRun(exit_code)) continue;
    if (!IsUserExit(exit_code) && exit_code != cmdQuit && !CheckRequiredFields(s)) continue;
    return exit_code;
  }
}

EntryField* FindField(EntryScreen& screen, uint16_t number) {
  if (number >= screen.FieldCount) return nullptr;
  EntryField* c = screen.TopField ? screen.TopField : screen.FirstField;
  if (!c) return nullptr;
  if (number == c->Number) return c;
  if (number == c->Number + 1) return c->Next;  // walking in order: TopField stays
  EntryField* f = number > c->Number ? c : screen.FirstField;
  while (f && f->Number != number) f = f->Next;
  if (f) screen.TopField = f;
  return f;
}

}  // namespace bfentry::entry
