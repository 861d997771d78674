// SPDX-License-Identifier: MIT
#include "entry/numeric_editor.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "entry/alerts.h"
#include "entry/draw.h"
#include "entry/picture.h"
#include "entry/state.h"
#include "entry/string_editor.h"

namespace bfentry::entry {
namespace {

class NumberEditor {
 public:
  NumberEditor(EntryScreen& screen, EntryField& field)
      : screen_(screen), field_(field), copy_(field) {
    // A field always has its picture and EditBuf; the fallbacks only keep a
    // malformed record from being dereferenced.
    picture_ = field.Picture ? field.Picture : &own_picture_;
    buf_ = field.EditBuf ? field.EditBuf : &own_buf_;
    copy_.Picture = picture_;
    copy_.EditBuf = buf_;
  }

  uint8_t Run();

 private:
  const PStr& Picture() const { return *picture_; }
  uint8_t& Cmd() { return engine.CurrentCommand; }

  void InitNumberLayout();
  void LoadNumber();
  void ClearNumber();
  void BuildNumberText(PStr& s) const;
  void DrawNumber();
  bool AddDigit(uint8_t ch);
  void CheckAutoAdvance();
  void DeleteLast();
  void Commit();
  void Refuse() {
    if (screen_.BeepOnError) Beep();
  }

  EntryScreen& screen_;
  EntryField& field_;  // the real record: only its Options2 mark is written
  EntryField copy_;    // what the validation routine and the leave check see
  PStr* picture_;
  PStr* buf_;          // the field's EditBuf, shared by the record and the copy
  PStr own_picture_, own_buf_;

  int row_ = 0, col_ = 0;  // the field's screen position

  // The characters of the number, without sign and without the picture's
  // point, right-aligned in `capacity_` positions.  Only a loaded value can
  // be longer than `capacity_`; `free_` then starts below zero, and nothing
  // can be added until enough has been taken out.  Signed throughout so
  // that no count can wrap.
  PStr num_text_;
  int capacity_ = 0;  // characters a typed number may have
  int free_ = 0;      // positions of num_text_ not yet used
  int decimals_ = 0;  // fraction digits
  int point_pos_ = 0; // first "." of the picture, 0 if none
  bool negative_ = false;
  EditMask number_mask_{};
  int last_pos_ = 0;          // where the cursor stays; 0 when there is none
  uint8_t check_pic_char_ = 0;
  bool first_key_ = true;
  PStr entry_text_;
  bool done_ = false;
  bool pasted_ = false;  // the key being handled came from a paste: never leaves the field
};

// The capacity counts the positions the number layout can fill with digits:
// the edit positions before the point (all of them when there is none) and
// the fraction positions right after it.  For a plain number picture this is
// the MeasureNumber width less the point; it also holds for pictures that
// MeasureNumber does not measure fully: literals between the digits
// ("(999)999" takes six), a point with no fraction ("999." takes three, the
// cursor stays on the last 9) or with no integer position (".99" takes two).
void NumberEditor::InitNumberLayout() {
  const PStr& pic = Picture();
  const int len = pic.Length();
  negative_ = false;
  point_pos_ = pic.Find('.');

  uint16_t width = 0, decimals = 0;
  MeasureNumber(pic, width, decimals, copy_.Decimals);
  decimals_ = decimals;

  EditMask mask;
  BuildEditMask(pic, mask);
  number_mask_ = mask;
  if (point_pos_ != 0) number_mask_[point_pos_] = true;

  const int integer_end = point_pos_ != 0 ? point_pos_ - 1 : len;
  int integer_positions = 0, last_integer = 0;
  for (int i = 1; i <= integer_end; ++i) {
    if (mask[i]) {
      ++integer_positions;
      last_integer = i;
    }
  }
  if (point_pos_ != 0) {
    int fraction = 0;
    while (point_pos_ + fraction < len && mask[point_pos_ + fraction + 1]) ++fraction;
    if (decimals_ > fraction) decimals_ = fraction;
    capacity_ = integer_positions + decimals_;
    last_pos_ = decimals_ != 0 ? point_pos_ + decimals_ : last_integer;
  } else {
    capacity_ = integer_positions;
    last_pos_ = last_integer;
  }
  check_pic_char_ = last_pos_ != 0 ? pic[last_pos_] : 0;  // 0 fits nothing
}

void NumberEditor::LoadNumber() {
  StripPicture(Picture(), *buf_, num_text_);
  // In a picture without a point the number layout shows the number's own
  // point as DecimalChar, which StripPicture turns back only for pictures
  // with one.
  if (point_pos_ == 0)
    for (int i = 1; i <= num_text_.Length(); ++i)
      if (num_text_[i] == engine.DecimalChar) num_text_[i] = '.';
  TrimBlanks(num_text_);

  if (num_text_.Find('.') != 0) {
    bool nonzero = false;
    for (int i = 1; i <= num_text_.Length(); ++i)
      if (num_text_[i] >= '1' && num_text_[i] <= '9') nonzero = true;
    if (!nonzero) TrimTrailingZeros(num_text_);  // 0.00 is the empty number
  }

  negative_ = !num_text_.Empty() && num_text_[1] == '-';
  if (negative_) num_text_.Delete(1, 1);

  if (point_pos_ != 0) {
    int at = num_text_.Find('.');
    if (at != 0) num_text_.Delete(at, 1);
  }

  if (num_text_.View() == "0") num_text_.SetLength(0);
  int zeros = 0;
  while (zeros < num_text_.Length() && num_text_[zeros + 1] == '0') ++zeros;
  // A point kept as a character (a picture without one) keeps the zero in
  // front of it, as typing the point enters it: "0.5" loads as it was written.
  if (point_pos_ == 0 && zeros > 0 && zeros < num_text_.Length() && num_text_[zeros + 1] == '.')
    --zeros;
  num_text_.Delete(1, zeros);

  free_ = capacity_ - num_text_.Length();
  for (int pad = free_; pad > 0; --pad) num_text_.Insert(1, ' ');
}

// Also cuts a loaded value that was longer than the capacity: the cleared
// number is exactly `capacity_` blanks.
void NumberEditor::ClearNumber() {
  num_text_.Assign(std::string(static_cast<size_t>(capacity_), ' '));
  free_ = capacity_;
  negative_ = false;
}

// From the entered characters to a plain number: "  123" with two decimals
// gives "1.23", blanks give "0" (or "0.00"), and the sign goes in front.
void NumberEditor::BuildNumberText(PStr& s) const {
  if (point_pos_ != 0) {
    const int len = s.Length();
    for (int i = std::max(1, len - decimals_); i <= len; ++i)
      if (s[i] == ' ') s[i] = '0';
    s.Insert(std::max(1, len - decimals_ + 1), '.');
  }
  TrimBlanks(s);
  if (s.Empty()) s.Assign("0");
  if (negative_) s.Insert(1, '-');
}

void NumberEditor::DrawNumber() {
  PStr text = num_text_;
  BuildNumberText(text);
  FormatValue(Picture(), text, text, copy_.Options);
  while (text.Length() < copy_.Width && text.Length() < PStr::kMax) text.Append(' ');
  DrawValue(text, row_, col_, copy_.Width, 0, copy_.SelFieldAttr, copy_.SelFieldAttr,
            copy_.PadChar, copy_.Options, Picture(), number_mask_);
  con::Get().GotoXY(col_ + (last_pos_ != 0 ? last_pos_ - 1 : 0), row_);
}

// `ch` fits the last position's class already (and is converted by it).
bool NumberEditor::AddDigit(uint8_t ch) {
  if (ch == ' ') return false;
  if (first_key_) {
    first_key_ = false;
    if (copy_.Options & foClearFirst) ClearNumber();
  }

  if (ch == '-') {
    negative_ = negative_ ? false : free_ > 0;  // the sign takes a position
    CheckAutoAdvance();
    return true;
  }

  const int sign = negative_ ? 1 : 0;
  const int len = num_text_.Length();
  if (free_ > sign && engine.InsertMode) {
    if (ch == '0' && free_ == capacity_) return true;  // a leading zero
    if (ch == engine.DecimalChar) {
      // The point of a picture that has one is fixed; a point-less picture
      // takes a typed one only when it has decimals and none is there yet.
      if (point_pos_ != 0 || decimals_ == 0 || num_text_.Find('.') != 0) return false;
      if (free_ == capacity_) {
        // "0." needs two positions (three with the sign).
        if (free_ < 2 + sign) return false;
        num_text_[len] = '0';
        --free_;
      }
      ch = '.';
    }
    num_text_.Delete(1, 1);
    num_text_.Append(ch);
    --free_;
  } else if ((capacity_ == 1 || !engine.InsertMode) && ch != '0' && ch != '.' && len > 0) {
    // Overtype, or a one-position number: the last character is replaced.
    num_text_[len] = ch;
    if (capacity_ == 1) free_ = 0;
  }
  // Otherwise a full number in insert mode drops the character silently.
  CheckAutoAdvance();
  return true;
}

void NumberEditor::CheckAutoAdvance() {
  // A paste fills the number and stops there: what it brings can never
  // move the user on to another field, and once the number is full in
  // insert mode (where more would be dropped one by one) the rest of it
  // goes in one step.
  if (pasted_) {
    if (free_ <= (negative_ ? 1 : 0) && engine.InsertMode && capacity_ > 1)
      con::Get().DropPastedKeys();
    return;
  }
  if (!done_ && free_ == (negative_ ? 1 : 0) && (copy_.Options & foLeaveRight)) {
    Cmd() = cmdEnter;
    done_ = true;
  }
}

// Backspace and Del: the last character goes; a lone "0" left over (from a
// typed "0.") goes with it.  With nothing entered, the sign goes.
void NumberEditor::DeleteLast() {
  const int len = num_text_.Length();
  if (free_ < capacity_ && len > 0) {
    num_text_.Delete(len, 1);
    num_text_.Insert(1, ' ');
    ++free_;
    if (free_ == capacity_ - 1 && num_text_[len] == '0') {
      num_text_[len] = ' ';
      free_ = capacity_;
    }
  } else {
    negative_ = false;
  }
}

void NumberEditor::Commit() {
  DrawNumber();
  PStr before = *buf_;
  PStr plain = num_text_;
  BuildNumberText(plain);
  FormatValue(Picture(), plain, *buf_, copy_.Options);
  if (!copy_.ValidateProc) return;

  uint8_t number = 0;
  PStr message;
  if (copy_.ValidateProc(copy_, number, message)) return;
  // A rejected number is dropped: the field shows its value on entry again.
  done_ = false;
  *buf_ = before;
  LoadNumber();
  ReportError(screen_, number, message);
  if (screen_.PreEditHook) screen_.PreEditHook(screen_);
}

uint8_t NumberEditor::Run() {
  row_ = copy_.FieldRow;
  col_ = copy_.FieldCol;
  ToScreen(screen_, row_, col_);

  FieldEditSession session(copy_.Options);
  entry_text_ = *buf_;
  InitNumberLayout();
  LoadNumber();

  field_.Options2 &= static_cast<uint16_t>(~o2Modified);
  done_ = false;
  first_key_ = true;

  // A command left pending by a hook comes without a key and so without a
  // character: a pending cmdChar, cmdIncChoice or cmdDecChoice is taken as
  // cmdNone, like a key that has no character.
  bool pending = Cmd() != cmdNone;
  KeyWord key = 0;
  const CommandSet allowed = screen_.ReadOnly ? StringViewCommands : NumberEditCommands;

  while (!done_) {
    // Within a run of pasted characters the number is drawn once, after
    // the last.
    if (!(pasted_ && con::Get().PastedKeyWaiting())) DrawNumber();
    if (pending) {
      pending = false;
      key = 0;
      pasted_ = false;
      if (Cmd() == cmdChar) Cmd() = cmdNone;
    } else {
      Cmd() = ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, key);
      pasted_ = con::Get().LastKeyPasted();
    }
    if (Cmd() == cmdIncChoice || Cmd() == cmdDecChoice)
      Cmd() = (key & 0xFF) != 0 ? cmdChar : cmdNone;  // "+", "-" and space type
    if (!InSet(allowed, Cmd())) Cmd() = cmdNone;
    if (Cmd() != cmdChar) first_key_ = false;

    switch (Cmd()) {
      case cmdNone:
        if (!ReportRefusedCharacter(screen_, key)) Refuse();
        break;
      case cmdChar: {
        uint8_t ch = static_cast<uint8_t>(key & 0xFF);
        if (!CharFits(check_pic_char_, ch, true)) {
          first_key_ = false;
          Refuse();
        } else if (!AddDigit(ch)) {
          Refuse();
        }
        break;
      }
      case cmdRestore:
        LoadNumber();
        break;
      case cmdQuit:
        LoadNumber();
        done_ = true;
        break;
      case cmdDelLine:
      // The cursor is always at the number's end: the word before it is
      // the whole number.
      case cmdDelWordLeft:
        ClearNumber();
        break;
      case cmdDelLeft:
      case cmdDelChar:
        DeleteLast();
        break;
      case cmdIns:
        ToggleInsertMode();
        break;
      case cmdHelp:
        if (engine.HelpRoutine) engine.HelpRoutine(4, nullptr, copy_.HelpIndex);
        break;
      default:
        if (Cmd() == cmdLeft || Cmd() == cmdRight || Cmd() == cmdWordLeft ||
            Cmd() == cmdWordRight || Cmd() == cmdTab || Cmd() == cmdBackTab ||
            (Cmd() >= cmdEnter && Cmd() <= cmdDone) || Cmd() == cmdEnterDone)
          done_ = true;
        break;  // cmdHome, cmdEnd, cmdToggle, cmdMouseSel: nothing
    }

    if (done_) done_ = MayLeaveField(Cmd(), copy_);
    if (done_ && Cmd() != cmdQuit && !screen_.ReadOnly) Commit();
  }

  const uint8_t result = Cmd();
  if (result != cmdQuit && !(*buf_ == entry_text_)) field_.Options2 |= o2Modified;
  return result;
}

}  // namespace

uint8_t EditNumericField(EntryScreen& screen, EntryField& field) {
  NumberEditor editor(screen, field);
  return editor.Run();
}

}  // namespace bfentry::entry
