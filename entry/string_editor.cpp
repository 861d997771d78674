// SPDX-License-Identifier: MIT
#include "entry/string_editor.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "entry/alerts.h"
#include "entry/decimal_align.h"
#include "entry/draw.h"
#include "entry/picture.h"

namespace bfentry::entry {

namespace {

constexpr uint8_t kBlank = ' ';

// Thick in insert, underline in overtype.
void ShowInsertCursor() {
  if (engine.InsertMode) con::Get().CursorThick();
  else con::Get().CursorUnderline();
}

// One call of EditStringField.  Positions are 1-based picture positions;
// CursorPos may briefly stand at FirstPos - 1 or LastPos + 1 after a
// movement, and is pulled back into the field before it is shown or used
// to read a character.
class StringEditor {
 public:
  StringEditor(uint8_t mode, EntryScreen& screen, EntryField& field)
      : screen_(screen), f_(field), mode_(mode) {}

  uint8_t Run() {
    FieldEditSession session(f_.Options);
    Start();
    while (!done_) Pass();
    Finish();
    return Cmd();
  }

 private:
  uint8_t& Cmd() { return engine.CurrentCommand; }
  bool Opt(uint16_t bit) const { return (f_.Options & bit) != 0; }
  bool Opt2(uint16_t bit) const { return (f_.Options2 & bit) != 0; }
  const PStr& Picture() const { return *f_.Picture; }

  // --- start of editing ----------------------------------------------------

  void Start() {
    row_ = f_.FieldRow;
    col_ = f_.FieldCol;
    ToScreen(screen_, row_, col_);

    scroll_ = 0;
    BuildEditLayout(Picture(), lay_);
    protected_ = Opt(foProtected);
    no_shift_ = Opt2(o2NoShift1) || Opt2(o2NoShift2);
    width_ = f_.Width;
    if (width_ == 0 || width_ > lay_.Length) width_ = lay_.Length;

    Prepare();
    entry_text_ = text_;
    PlaceCursor();
    prev_ = cur_;

    if (screen_.CurField) screen_.CurField->Options2 &= ~o2Modified;
    done_ = false;
    first_key_ = true;
    pending_ = Cmd() != cmdNone;
  }

  // EditText from EditBuf, as long as the picture whatever EditBuf holds
  // (a buffer that was never loaded reads as blanks).
  void Prepare() {
    text_ = *f_.EditBuf;
    for (int i = text_.Length() + 1; i <= lay_.Length; ++i) text_[i] = kBlank;
    text_.SetLength(lay_.Length);
    if (lay_.Formatted) PrepareFormattedText(Picture(), lay_, text_);
    RecomputeLastUsed();
  }

  void PlaceCursor() {
    switch (mode_) {
      case 1:
        if (lay_.LastPos <= width_) {
          cur_ = lay_.LastPos;
        } else {
          cur_ = width_;
          if (!lay_.Editable(cur_)) {
            if (cur_ < lay_.FirstPos) cur_ = lay_.FirstPos;
            else ForwardToEditable();
          }
        }
        break;
      case 2:
        cur_ = lay_.RunStart(lay_.LastPos);
        break;
      case 3:
        cur_ = lay_.LastPos;
        if (lay_.EditCount > 1) WordLeft();
        break;
      default:
        HomeOrEnd();
        break;
    }
  }

  void HomeOrEnd() {
    if (Opt(foCursorAtEnd)) End();
    else Home();
  }

  // --- one pass ------------------------------------------------------------

  void Pass() {
    if (lay_.PointPos != 0) {
      if (prev_ < lay_.PointPos && lay_.PointPos < cur_) Align(true, false);
      else if (prev_ > lay_.PointPos && lay_.PointPos > cur_) Align(false, true);
    }
    prev_ = cur_;
    // A pasted character dropped changed nothing: the field as drawn stands.
    // Within a run of pasted characters the field is drawn once, after the
    // last: the cursor is kept in the field after each, as drawing would.
    if (!unchanged_) {
      if (pasted_ && con::Get().PastedKeyWaiting()) KeepInField();
      else Show(true);
    }
    unchanged_ = false;

    if (pending_) {
      pending_ = false;
      // A pre-edit routine can leave a command but no key: a pending
      // character command has no character to enter and is dropped, without
      // a beep and without ending the clear-on-first-key state.
      pasted_ = false;
      if (Cmd() == cmdChar) return;
    } else {
      Cmd() = ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, key_);
      pasted_ = con::Get().LastKeyPasted();
    }
    if (!pasted_) paste_filled_ = false;

    if (Cmd() == cmdIncChoice || Cmd() == cmdDecChoice)
      Cmd() = (key_ & 0xFF) != 0 ? cmdChar : cmdNone;
    CommandSet allowed = screen_.ReadOnly || protected_ ? StringViewCommands : StringEditCommands;
    if (!InSet(allowed, Cmd())) Cmd() = cmdNone;
    if (Cmd() == cmdCtrlChar) ReadControlChar();
    if (Cmd() != cmdChar) first_key_ = false;

    Execute();

    if (done_) done_ = MayLeaveField(Cmd(), f_);
    if (done_ && Cmd() != cmdQuit && !screen_.ReadOnly) FinalCheck();
  }

  void ReadControlChar() {
    if (f_.CtrlAttr == f_.SelFieldAttr) {
      Cmd() = cmdNone;
      return;
    }
    con::Get().CursorBlock();
    key_ = ReadKeyFromHook();
    Cmd() = cmdChar;
    ShowInsertCursor();
  }

  void Execute() {
    switch (Cmd()) {
      case cmdNone:
        if (!ReportRefusedCharacter(screen_, key_)) Refuse();
        break;
      case cmdChar: EnterChar(static_cast<uint8_t>(key_ & 0xFF)); break;
      case cmdRestore: Prepare(); HomeOrEnd(); break;
      case cmdQuit: Prepare(); HomeOrEnd(); done_ = true; break;
      case cmdHome: Home(); break;
      case cmdEnd: End(); break;
      case cmdLeft:
        if (cur_ > lay_.FirstPos) BackToEditable();
        else if (Opt(foLeaveLeft)) cur_ = lay_.FirstPos - 1;
        LeaveTest();
        break;
      case cmdRight:
        if (cur_ < lay_.LastPos || (Opt(foLeaveRight) && !Opt2(o2NoLeaveForward))) Advance();
        LeaveTest();
        break;
      case cmdWordLeft: WordLeft(); break;
      case cmdWordRight: WordRight(); break;
      case cmdDelLeft:
        if (cur_ > lay_.FirstPos) {
          BackToEditable();
          DeleteChar();
          if (scroll_ > 0 && width_ + scroll_ >= last_used_) --scroll_;
        }
        break;
      case cmdDelChar: if (cur_ <= last_used_) DeleteChar(); break;
      case cmdDelLine: if (!no_shift_) ClearField(); break;
      case cmdDelEol: DeleteToEnd(); break;
      case cmdDelBol: DeleteToStart(); break;
      case cmdDelWord: if (cur_ <= last_used_) DeleteWord(); break;
      case cmdDelWordLeft: DeleteWordLeft(); break;
      case cmdIns: if (!Opt(foOwnInsert)) ToggleInsertMode(); break;
      case cmdHelp:
        if (engine.HelpRoutine) engine.HelpRoutine(4, nullptr, f_.HelpIndex);
        break;
      case cmdTab: {
        int e = lay_.RunEnd(cur_);
        if (e == lay_.LastPos) {
          cur_ = lay_.LastPos;
          done_ = MayLeaveField(cmdTab, f_);
        } else {
          cur_ = e + 1;
          ForwardToEditable();
        }
        break;
      }
      case cmdBackTab: {
        int s = lay_.RunStart(cur_);
        if (s == lay_.FirstPos) {
          cur_ = lay_.FirstPos;
          done_ = true;
        } else {
          cur_ = s - 1;
          while (cur_ > 1 && !lay_.Editable(cur_)) --cur_;
          cur_ = lay_.RunStart(cur_);
        }
        break;
      }
      case cmdEnter:
        if (protected_) Cmd() = cmdUser0;
        done_ = true;
        break;
      // Moves on (or finishes) from a protected field too: it has no
      // action of its own to hand the program.
      case cmdEnterDone: done_ = true; break;
      default:
        if (Cmd() >= cmdPrevField && Cmd() <= cmdDone) done_ = true;
        break;
    }
  }

  void Refuse() {
    if (screen_.BeepOnError) Beep();
  }

  // --- movements -----------------------------------------------------------

  void Home() {
    scroll_ = 0;
    cur_ = lay_.FirstPos;
  }

  void End() {
    cur_ = std::min(last_used_ + 1, lay_.LastPos);
    ForwardToEditable();
  }

  // From LastPos this reaches LastPos + 1, which the leave test looks at.
  void Advance() {
    ++cur_;
    while (cur_ < lay_.LastPos && !lay_.Editable(cur_)) ++cur_;
  }

  void BackToEditable() {
    --cur_;
    while (cur_ > 0 && !lay_.Editable(cur_)) --cur_;
  }

  // Never beyond LastPos.
  void ForwardToEditable() {
    while (cur_ < lay_.LastPos && !lay_.Editable(cur_)) ++cur_;
  }

  void LeaveTest() {
    if (done_) return;
    if (cur_ < lay_.FirstPos && Opt(foLeaveLeft)) {
      done_ = true;
    } else if (cur_ > lay_.LastPos && Opt(foLeaveRight)) {
      if (Cmd() != cmdRight && Cmd() != cmdWordRight) Cmd() = cmdEnter;
      done_ = true;
    }
  }

  uint8_t At(int p) const { return p >= 1 && p <= lay_.Length ? text_[p] : kBlank; }

  void WordLeft() {
    if (cur_ > lay_.FirstPos) {
      BackToEditable();
      int s = lay_.RunStart(cur_);
      while (cur_ >= s && (cur_ > last_used_ || At(cur_) == kBlank)) --cur_;
      while (cur_ >= s && At(cur_) != kBlank) --cur_;
      ++cur_;
    } else if (Opt(foLeaveLeft)) {
      // Position 0, not FirstPos - 1: should the leave be refused, the next
      // pass sees the cursor cross a point that stands just before FirstPos
      // (".##") and aligns the fraction.  A field with nothing to edit has
      // FirstPos 0 and needs -1 to count as before it.
      cur_ = std::min(0, lay_.FirstPos - 1);
      LeaveTest();
    }
  }

  void WordRight() {
    if (cur_ < last_used_) {
      ++cur_;
      int e = lay_.RunEnd(cur_);
      while (cur_ <= e && At(cur_) != kBlank) ++cur_;
      while (cur_ <= e && At(cur_) == kBlank) ++cur_;
      if (cur_ < lay_.LastPos) ForwardToEditable();
      else cur_ = last_used_ + 1;
    } else {
      cur_ = lay_.RunEnd(cur_) + 1;
      if (cur_ > lay_.LastPos) {
        if (Opt(foLeaveRight) && !Opt2(o2NoLeaveForward)) LeaveTest();
      } else {
        ForwardToEditable();
      }
    }
  }

  // --- edits ---------------------------------------------------------------

  void RecomputeLastUsed() { last_used_ = lay_.LastUsed(text_); }

  // Removes the character at `p` and puts a blank at the run's end `e`.
  void RemoveAt(int p, int e) {
    for (int i = p; i < e; ++i) text_[i] = text_[i + 1];
    text_[e] = kBlank;
  }

  void DeleteChar() {
    if (no_shift_ || !lay_.Editable(cur_)) return;
    RemoveAt(cur_, lay_.RunEnd(cur_));
    RecomputeLastUsed();
  }

  void DeleteWord() {
    if (no_shift_ || !lay_.Editable(cur_)) return;
    int e = lay_.RunEnd(cur_);
    // Each removal brings a blank in at e, so both loops end within the run.
    for (int n = cur_; n <= e && text_[cur_] != kBlank; ++n) RemoveAt(cur_, e);
    int p = cur_;
    while (p <= e && text_[p] == kBlank) ++p;
    if (p < e) {
      while (text_[cur_] == kBlank) RemoveAt(cur_, e);
    }
    RecomputeLastUsed();
  }

  void DeleteToEnd() {
    if (no_shift_ || !lay_.Editable(cur_)) return;
    int e = lay_.RunEnd(cur_);
    if (cur_ == e) return;
    for (int i = cur_; i <= e; ++i) text_[i] = kBlank;
    RecomputeLastUsed();
  }

  void DeleteToStart() {
    if (no_shift_ || !lay_.Editable(cur_)) return;
    int s = lay_.RunStart(cur_);
    if (cur_ <= s) return;
    int e = lay_.RunEnd(cur_);
    int n = cur_ - s;
    for (int i = s; i <= e; ++i) text_[i] = i + n <= e ? text_[i + n] : kBlank;
    cur_ = s;
    RecomputeLastUsed();
  }

  // The blanks left of the cursor and the word before them go, within the
  // cursor's run; what follows moves left to where the word began.
  void DeleteWordLeft() {
    if (no_shift_) return;
    // Just past the field's end the run is the last one.
    const int at = std::min(cur_, lay_.LastPos);
    if (!lay_.Editable(at)) return;
    const int s = lay_.RunStart(at), e = lay_.RunEnd(at);
    int p = cur_;
    while (p > s && At(p - 1) == kBlank) --p;
    while (p > s && At(p - 1) != kBlank) --p;
    const int n = cur_ - p;
    if (n <= 0) return;
    for (int i = p; i <= e; ++i) text_[i] = i + n <= e ? text_[i + n] : kBlank;
    cur_ = p;
    RecomputeLastUsed();
  }

  void ClearField() {
    Home();
    for (int i = std::max(cur_, 1); i <= lay_.LastPos; ++i)
      if (lay_.Mask[i]) text_[i] = kBlank;
    RecomputeLastUsed();
  }

  void FirstKeyStep() {
    if (!first_key_) return;
    first_key_ = false;
    if (Opt(foClearFirst)) ClearField();
  }

  void EnterChar(uint8_t ch) {
    // A paste that has filled the field drops the rest of itself: what is
    // here of it at once, what comes later a read at a time.
    if (pasted_ && paste_filled_) {
      con::Get().DropPastedKeys();
      unchanged_ = true;
      return;
    }
    if (lay_.PointPos != 0 && ch == engine.DecimalChar) {
      FirstKeyStep();
      Align(true, false);
      cur_ = lay_.PointPos + 1;
      return;
    }
    uint8_t cls = lay_.Editable(cur_) ? Picture()[cur_] : 0;
    if (cls == '$' || cls == ',') cls = lay_.FormatSlotChar;
    if (cls == 0 || !CharFits(cls, ch, true)) {
      first_key_ = false;
      Refuse();
      return;
    }
    FirstKeyStep();
    if (no_shift_ || !engine.InsertMode) {
      if (cur_ <= lay_.LastPos) {
        text_[cur_] = ch;
        last_used_ = std::max(last_used_, cur_);
        Advance();
      }
    } else {
      int e = lay_.RunEnd(cur_);
      if (!Opt(foPushOut) && text_[e] != kBlank) return;
      // The run's rest moves one place right, its last character out.
      if (e > cur_)
        std::memmove(text_.Bytes() + cur_ + 1, text_.Bytes() + cur_, static_cast<size_t>(e - cur_));
      text_[cur_] = ch;
      RecomputeLastUsed();
      Advance();
    }
    // A pasted character never leaves the field: a paste can never move the
    // user on to another field.
    if (pasted_) {
      paste_filled_ = cur_ > lay_.LastPos;
      if (paste_filled_) con::Get().DropPastedKeys();
      return;
    }
    LeaveTest();
  }

  void Align(bool integer_part, bool fraction) {
    AlignDecimal(lay_, text_, integer_part, fraction);
    RecomputeLastUsed();
  }

  // --- display -------------------------------------------------------------

  // The cursor back into the field and the window scrolled to it.
  void KeepInField() {
    if (cur_ > lay_.LastPos) cur_ = lay_.LastPos;
    if (cur_ < lay_.FirstPos) cur_ = lay_.FirstPos;
    if (cur_ > width_ + scroll_) scroll_ = cur_ - width_;
    else if (cur_ < scroll_ + 1) scroll_ = cur_ - 1;
    if (scroll_ < 0) scroll_ = 0;
  }

  void Show(bool place_cursor) {
    if (place_cursor) KeepInField();
    DrawValue(text_, row_, col_, width_, scroll_, f_.SelFieldAttr, f_.CtrlAttr, f_.PadChar,
              f_.Options, Picture(), lay_.Mask);
    // A field with nothing to edit keeps the cursor on its first cell.
    if (place_cursor) con::Get().GotoXY(col_ + std::max(cur_, 1) - 1 - scroll_, row_);
  }

  // --- leaving -------------------------------------------------------------

  void FinalCheck() {
    if (lay_.Formatted) Align(true, true);
    Show(false);
    if (int bad = FirstBadChar(Picture(), text_)) {
      Reject(bad, kErrIllegalChar, PStr(kMsgIllegalChar));
      return;
    }
    // The routine judges the new text in EditBuf; a rejection puts the old
    // one back.
    SwapStrings(text_, *f_.EditBuf);
    if (!f_.ValidateProc) return;
    // A routine that rejects without naming an error reports number 0,
    // which no other recoverable error uses.
    uint8_t number = 0;
    PStr message;
    if (f_.ValidateProc(f_, number, message)) return;
    SwapStrings(text_, *f_.EditBuf);
    Reject(prev_, number, message);
  }

  // Editing goes on with the cursor at `at`.
  void Reject(int at, uint8_t number, const PStr& message) {
    done_ = false;
    first_key_ = Opt(foClearFirst);
    cur_ = at;
    ReportError(screen_, number, message);
    if (screen_.PreEditHook) {
      screen_.PreEditHook(screen_);
      if (first_key_) Home();
    }
  }

  void Finish() {
    if (Cmd() != cmdQuit && !(*f_.EditBuf == entry_text_) && screen_.CurField)
      screen_.CurField->Options2 |= o2Modified;
  }

  EntryScreen& screen_;
  const EntryField f_;  // private copy; EditBuf still points at the field's
  const uint8_t mode_;

  EditLayout lay_;
  PStr text_;         // EditText: always exactly lay_.Length characters
  PStr entry_text_;   // EditText as prepared at the start
  int width_ = 0;     // visible columns, 0..Length
  int last_used_ = 0;
  int cur_ = 0, prev_ = 0;
  int scroll_ = 0;    // characters hidden left of the window, >= 0
  KeyWord key_ = 0;
  bool done_ = false, first_key_ = true, no_shift_ = false, protected_ = false;
  bool pasted_ = false;        // the key being handled came from a paste
  bool unchanged_ = false;     // the last key changed nothing shown (a dropped paste's)
  bool paste_filled_ = false;  // a paste reached the end of the field
  bool pending_ = false;
  int row_ = 0, col_ = 0;
};

}  // namespace

uint8_t EditStringField(uint8_t mode, EntryScreen& screen, EntryField& field) {
  return StringEditor(mode, screen, field).Run();
}

void ToggleInsertMode() {
  engine.InsertMode = !engine.InsertMode;
  ShowInsertCursor();
  con::Console& c = con::Get();
  c.SetKbdFlags(engine.InsertMode ? c.KbdFlags() | con::kFlagInsert
                                  : c.KbdFlags() & ~con::kFlagInsert);
}

bool MayLeaveField(uint8_t command, const EntryField& field) {
  switch (command) {
    case cmdRight:
    case cmdWordRight:
    case cmdTab:
    case cmdDown:
      return (field.Options2 & o2NoLeaveForward) == 0;
    case cmdEnter:
      return (field.Options2 & o2EnterLeaves) != 0 || (field.Options2 & o2NoLeaveForward) == 0;
    case cmdLeft:
    case cmdWordLeft:
    case cmdBackTab:
    case cmdUp:
    case cmdPrevField:
      return (field.Options2 & o2NoLeaveBack) == 0;
    default:
      return true;
  }
}

FieldEditSession::FieldEditSession(uint16_t options)
    : options_(options), saved_insert_(engine.InsertMode) {
  con::Console& c = con::Get();
  saved_shape_ = c.CursorShape();
  if (options_ & foNumLock) {
    saved_num_lock_ = (c.KbdFlags() & con::kFlagNumLock) != 0;
    c.SetKbdFlags(c.KbdFlags() | con::kFlagNumLock);
  }
  saved_break_ = c.BreakCheck();
  c.SetBreakCheck(false);
  // Set to the opposite of the wanted mode, so that the toggle lands on it
  // and shows it in the cursor and the keyboard's Insert bit.
  engine.InsertMode = (options_ & foOwnInsert) ? (options_ & foOwnOvertype) != 0
                                               : !engine.InsertMode;
  ToggleInsertMode();
}

FieldEditSession::~FieldEditSession() {
  con::Console& c = con::Get();
  if (options_ & foOwnInsert) engine.InsertMode = saved_insert_;
  c.SetBreakCheck(saved_break_);
  c.SetCursorShape(saved_shape_);
  if (options_ & foNumLock) {
    const uint8_t flags = c.KbdFlags();
    c.SetKbdFlags(saved_num_lock_ ? flags | con::kFlagNumLock
                                  : flags & static_cast<uint8_t>(~con::kFlagNumLock));
  }
}

void SwapStrings(PStr& a, PStr& b) {
  int n = std::max(a.Length(), b.Length()) + 1;
  uint8_t tmp[256];
  std::memcpy(tmp, a.Bytes(), n);
  std::memcpy(a.Bytes(), b.Bytes(), n);
  std::memcpy(b.Bytes(), tmp, n);
}

}  // namespace bfentry::entry
