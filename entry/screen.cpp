#include "entry/screen.h"

#include <cstdlib>

#include "console/console.h"
#include "entry/alerts.h"
#include "entry/picture.h"

namespace entry {

// Temporary bodies: replaced by the screens-and-fields work.
void InitEntryScreen(EntryScreen& screen) {
  screen = EntryScreen{};
  screen.Signature = kScreenSignature;
  screen.WinXH = static_cast<uint8_t>(con::Get().ScreenCols() - 1);
  screen.WinYH = static_cast<uint8_t>(con::Get().ScreenRows() - 1);
}

void AddField(EntryScreen& screen, const EntryField& desc, const PStr& picture,
              const PStr& prompt) {
  auto* f = new EntryField(desc);
  f->Picture = new PStr(picture);
  f->Prompt = new PStr(prompt);
  f->EditBuf = new PStr();
  f->Number = screen.FieldCount++;
  f->Options = engine.FieldOptions;
  f->Prev = screen.LastField;
  if (!screen.FirstField) screen.FirstField = screen.TopField = f;
  else screen.LastField->Next = f;
  screen.LastField = f;
}

void AddStringField(EntryScreen& screen, std::string_view prompt, uint16_t prompt_row,
                    uint16_t prompt_col, std::string_view picture, uint16_t field_row,
                    uint16_t field_col, uint8_t width, uint16_t help_index,
                    ValidateProcType validate, StrVar variable) {
  EntryField d;
  d.PromptRow = prompt_row;
  d.PromptCol = prompt_col;
  d.FieldRow = field_row;
  d.FieldCol = field_col;
  d.Width = width;
  d.HelpIndex = help_index;
  d.ValidateProc = validate;
  d.Converter = &StringConverter;
  d.Value = variable;
  PStr pic(picture);
  if (pic.Empty()) pic.Assign(std::string(width, 'X'));
  AddField(screen, d, pic, PStr(prompt));
}

void StringConverter(EntryField& field, bool store) {
  if (store) field.Value.Assign(field.EditBuf->View());
  else FormatValue(*field.Picture, PStr(field.Value.View()), *field.EditBuf, field.Options);
}

void DisposeEntryScreen(EntryScreen& screen) {
  for (EntryField* f = screen.FirstField; f;) {
    EntryField* next = f->Next;
    delete f->Picture;
    delete f->Prompt;
    delete f->EditBuf;
    delete f;
    f = next;
  }
  InitEntryScreen(screen);
}

void EntryFatalError(EntryScreen& screen, uint8_t number, const PStr& message) {
  if (!message.Empty() && screen.ErrorHook) screen.ErrorHook(screen, number, message);
  else Beep();
  con::Get().Exit(1);
  std::abort();  // not reached: Exit does not return
}

void SetPromptAttr(uint8_t a) { engine.PromptAttr = engine.SkipPromptAttr = a; }
void SetFieldAttr(uint8_t a) { engine.FieldAttr = engine.SkipFieldAttr = a; }
void SetSelFieldAttr(uint8_t a) { engine.SelFieldAttr = a; }
void SetCtrlAttr(uint8_t a) { engine.CtrlAttr = a; }
void SetSkipAttr(uint8_t p, uint8_t f) { engine.SkipPromptAttr = p; engine.SkipFieldAttr = f; }
static void SetBits(uint16_t bits, bool on) {
  if (on) engine.FieldOptions |= bits; else engine.FieldOptions &= ~bits;
}
void SetNumericOption(bool on) { SetBits(foNumeric, on); }
void SetLeaveAtEdgesOption(bool on) { SetBits(foLeaveLeft | foLeaveRight, on); }
void SetClearFirstOption(bool on) { SetBits(foClearFirst, on); }
void SetRequiredOption(bool on) { SetBits(foRequired, on); }
void SetWrapMode(EntryScreen& screen, uint8_t mode) { screen.WrapMode = mode; }

}  // namespace entry
