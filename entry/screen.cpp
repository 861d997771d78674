// SPDX-License-Identifier: MIT
#include "entry/screen.h"

#include <cstdlib>
#include <new>
#include <string>

#include "console/console.h"
#include "entry/alerts.h"
#include "entry/choice_field.h"
#include "entry/picture.h"

namespace bfentry::entry {

namespace {

// Longest picture a field keeps, in characters; a longer one loses its tail.
constexpr int kMaxPicture = 254;
// Highest prompt or field row or column accepted, 1-based.
constexpr uint16_t kMaxPosition = 255;

// Heap blocks of one field, in the order they are obtained.
struct FieldBlocks {
  void* record = nullptr;
  void* picture = nullptr;
  void* edit_buf = nullptr;
  void* prompt = nullptr;
};

// Gives the blocks back picture, EditBuf, prompt, record; blocks never
// obtained are null and cost nothing.
void FreeBlocks(const FieldBlocks& b) {
  con::Console& c = con::Get();
  c.Free(b.picture, sizeof(PStr));
  c.Free(b.edit_buf, sizeof(PStr));
  c.Free(b.prompt, sizeof(PStr));
  c.Free(b.record, sizeof(EntryField));
}

bool HasNumberPunctuation(const PStr& picture) {
  return picture.Find('.') != 0 || picture.Find('$') != 0 || picture.Find(',') != 0;
}

}  // namespace

void InitEntryScreen(EntryScreen& screen) {
  screen = EntryScreen{};
  screen.Signature = kScreenSignature;
  screen.Status = 0;
  const con::Console& c = con::Get();
  screen.WinXL = 0;
  screen.WinYL = 0;
  screen.WinXH = static_cast<uint8_t>(c.ScreenCols() - 1);
  screen.WinYH = static_cast<uint8_t>(c.ScreenRows() - 1);
}

void AddField(EntryScreen& screen, const EntryField& desc, const PStr& picture,
              const PStr& prompt) {
  if (screen.Status != 0 || screen.Signature != kScreenSignature)
    EntryFatalError(screen, kErrNotInitialised, PStr());
  if (screen.FieldCount >= kMaxFields)
    EntryFatalError(screen, kErrTooManyFields, PStr(kMsgTooManyFields));

  EntryField d = desc;
  const bool picture_was_empty = picture.Empty();
  PStr pic = picture;
  if (picture_was_empty) pic.Assign(std::string(d.Width, 'X'));
  if (pic.Length() > kMaxPicture) pic.SetLength(kMaxPicture);

  if (d.Width == 0 || d.Width > pic.Length()) d.Width = static_cast<uint8_t>(pic.Length());

  if (d.Width == 0 || d.FieldRow > kMaxPosition || d.PromptRow > kMaxPosition ||
      d.FieldCol > kMaxPosition || d.PromptCol > kMaxPosition)
    EntryFatalError(screen, kErrOutOfRange, PStr(kMsgOutOfRange));

  // Only the field has to lie inside the window; a prompt outside it is
  // simply not drawn.
  const int win_rows = screen.WinYH - screen.WinYL + 1;
  const int win_cols = screen.WinXH - screen.WinXL + 1;
  if (d.FieldRow > win_rows || d.FieldCol + d.Width - 1 > win_cols)
    EntryFatalError(screen, kErrOutOfRange, PStr(kMsgOutOfRange));

  // A string field's variable receives the whole edit buffer, which is as
  // long as the picture: a smaller variable could not hold a full value.
  if (d.Converter == &StringConverter && d.Value.capacity < pic.Length())
    EntryFatalError(screen, kErrOutOfRange, PStr(kMsgOutOfRange));

  con::Console& c = con::Get();
  FieldBlocks b;
  if ((b.record = c.Allocate(sizeof(EntryField))) == nullptr ||
      (b.picture = c.Allocate(sizeof(PStr))) == nullptr ||
      (b.edit_buf = c.Allocate(sizeof(PStr))) == nullptr ||
      (b.prompt = c.Allocate(sizeof(PStr))) == nullptr) {
    FreeBlocks(b);
    EntryFatalError(screen, kErrNoMemory, PStr(kMsgNoMemory));
  }

  d.PromptAttr = engine.PromptAttr;
  d.FieldAttr = engine.FieldAttr;
  d.SelFieldAttr = engine.SelFieldAttr;
  d.CtrlAttr = engine.CtrlAttr;
  d.SkipPromptAttr = engine.SkipPromptAttr;
  d.SkipFieldAttr = engine.SkipFieldAttr;
  d.PadChar = engine.PadChar;
  d.Options = engine.FieldOptions;
  d.Options2 = engine.Options2;

  d.Prompt = new (b.prompt) PStr(prompt);
  d.Picture = new (b.picture) PStr(pic);
  d.EditBuf = new (b.edit_buf) PStr();

  // The X-run that replaces an empty picture never makes a number field.
  if (!picture_was_empty && HasNumberPunctuation(picture)) d.Options |= foNumberStyle;

  d.Number = screen.FieldCount;
  ++screen.FieldCount;
  d.NextLink = kNoLink;
  d.PrevLink = kNoLink;
  d.Prev = screen.LastField;
  d.Next = nullptr;

  EntryField* field = new (b.record) EntryField(d);
  if (screen.FirstField == nullptr) {
    screen.FirstField = field;
    screen.TopField = field;
  } else {
    screen.LastField->Next = field;
  }
  screen.LastField = field;
}

void AddStringField(EntryScreen& screen, std::string_view prompt, uint16_t prompt_row,
                    uint16_t prompt_col, std::string_view picture, uint16_t field_row,
                    uint16_t field_col, uint8_t width, uint16_t help_index,
                    ValidateProcType validate, StrVar variable) {
  const PStr prompt_copy(prompt);
  const PStr picture_copy(picture);
  EntryField d;
  d.PromptRow = prompt_row;
  d.PromptCol = prompt_col;
  d.FieldRow = field_row;
  d.FieldCol = field_col;
  d.Width = width;
  d.HelpIndex = help_index;
  d.ValidateProc = validate;
  d.Decimals = 0;
  d.Converter = &StringConverter;
  d.Value = variable;
  AddField(screen, d, picture_copy, prompt_copy);
}

void StringConverter(EntryField& field, bool store) {
  const StrVar& var = field.Value;
  if (store) {
    var.Assign(field.EditBuf->View());
    return;
  }
  // A length byte beyond the capacity is not the variable's: never read
  // past what the caller owns.
  var.Truncate(var.capacity);
  var.Truncate(field.Picture->Length());
  field.EditBuf->Assign(var.View());
  if (field.EditBuf->Length() < field.Picture->Length())
    FormatValue(*field.Picture, *field.EditBuf, *field.EditBuf, field.Options);
}

void DisposeEntryScreen(EntryScreen& screen) {
  for (EntryField* f = screen.FirstField; f != nullptr;) {
    EntryField* next = f->Next;
    FieldBlocks b{f, f->Picture, f->EditBuf, f->Prompt};
    if (f->Picture) f->Picture->~PStr();
    if (f->EditBuf) f->EditBuf->~PStr();
    if (f->Prompt) f->Prompt->~PStr();
    delete f->Choices;
    f->~EntryField();
    FreeBlocks(b);
    f = next;
  }
  InitEntryScreen(screen);
}

void EntryFatalError(EntryScreen& screen, uint8_t number, const PStr& message) {
  // Every caller reports before it changes the screen, so a handler that
  // throws leaves the screen whole.
  if (engine.FatalErrorHandler != nullptr) engine.FatalErrorHandler(number, message);
  if (!message.Empty() && screen.ErrorHook != nullptr)
    screen.ErrorHook(screen, number, message);
  else
    Beep();
  con::Get().Exit(1);
  std::abort();  // not reached: a console's Exit does not return
}

void SetPromptAttr(uint8_t attr) {
  engine.PromptAttr = engine.SkipPromptAttr = con::Get().MapAttr(attr);
}
void SetFieldAttr(uint8_t attr) {
  engine.FieldAttr = engine.SkipFieldAttr = con::Get().MapAttr(attr);
}
void SetSelFieldAttr(uint8_t attr) { engine.SelFieldAttr = con::Get().MapAttr(attr); }
void SetCtrlAttr(uint8_t attr) { engine.CtrlAttr = con::Get().MapAttr(attr); }
void SetSkipAttr(uint8_t prompt_attr, uint8_t field_attr) {
  engine.SkipPromptAttr = con::Get().MapAttr(prompt_attr);
  engine.SkipFieldAttr = con::Get().MapAttr(field_attr);
}

namespace {
void SetOptionBits(uint16_t bits, bool on) {
  if (on)
    engine.FieldOptions |= bits;
  else
    engine.FieldOptions &= static_cast<uint16_t>(~bits);
}
}  // namespace

void SetNumericOption(bool on) { SetOptionBits(foNumeric, on); }
void SetLeaveAtEdgesOption(bool on) { SetOptionBits(foLeaveRight | foLeaveLeft, on); }
void SetClearFirstOption(bool on) { SetOptionBits(foClearFirst, on); }
void SetRequiredOption(bool on) { SetOptionBits(foRequired, on); }

void SetWrapMode(EntryScreen& screen, uint8_t mode) { screen.WrapMode = mode; }

}  // namespace bfentry::entry
