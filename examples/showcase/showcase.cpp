// SPDX-License-Identifier: MIT
#include "examples/showcase/showcase.h"

#include <array>
#include <string>

#include "console/console.h"
#include "entry/keys.h"
#include "entry/picture.h"
#include "entry/state.h"

namespace showcase {

namespace {

constexpr uint16_t kPromptCol = 2;
constexpr uint16_t kFieldCol = 22;
constexpr int kMessageCol = 2;
constexpr int kMessageWidth = bfentry::con::Console::kCols - kMessageCol + 1;  // to column 80

// PC attributes: background high nibble, foreground low nibble.
constexpr uint8_t kTitleAttr = 0x0F;     // bright white on black
constexpr uint8_t kHintAttr = 0x08;      // dark grey on black
constexpr uint8_t kPromptAttr = 0x07;    // light grey on black
constexpr uint8_t kFieldAttr = 0x17;     // light grey on blue
constexpr uint8_t kSelFieldAttr = 0x70;  // black on light grey
// Must differ from kSelFieldAttr, or Ctrl-P cannot enter control characters.
constexpr uint8_t kCtrlAttr = 0x1C;      // light red on blue
constexpr uint8_t kSkipAttr = 0x08;      // dark grey on black, prompt and value
constexpr uint8_t kErrorAttr = 0x0C;     // light red on black
constexpr uint8_t kHelpAttr = 0x0B;      // light cyan on black

constexpr char kNotesPicture[] =
    "XXXXXXXXXX" "XXXXXXXXXX" "XXXXXXXXXX" "XXXXXXXXXX" "XXXXXXXXXX" "XXXXXXXXXX";
static_assert(sizeof kNotesPicture - 1 == 60);
constexpr uint8_t kNotesWidth = 30;

constexpr uint8_t kErrOdd = 100;
constexpr uint8_t kErrNotXX = 101;

// Rejects an odd number.  EditBuf holds the number in display form, right-
// aligned, so its last character is the units digit.
bool MustBeEven(const bfentry::entry::EntryField& field, uint8_t& number, bfentry::entry::PStr& message) {
  bfentry::entry::PStr text = *field.EditBuf;
  bfentry::entry::TrimBlanks(text);
  if (text.Empty()) return true;
  const uint8_t units = text[text.Length()];
  if (units >= '0' && units <= '9' && (units - '0') % 2 != 0) {
    number = kErrOdd;
    message = "Must be even.";
    return false;
  }
  return true;
}

// The picture "AA" has already turned typed letters to upper case.
bool NotXX(const bfentry::entry::EntryField& field, uint8_t& number, bfentry::entry::PStr& message) {
  if (field.EditBuf->View() == "XX") {
    number = kErrNotXX;
    message = "Not XX.";
    return false;
  }
  return true;
}

enum class Editor : uint8_t { kString, kNumeric };

struct FieldSpec {
  uint16_t row;  // prompt and field row; also the help index
  std::string_view prompt;
  std::string_view picture;
  uint8_t width;  // 0: as wide as the picture
  Editor editor;
  uint16_t extra_options;  // FieldOptions bits beyond the defaults
  uint8_t pad_char;
  std::string_view start_value;
  bfentry::entry::ValidateProcType validate;
};

constexpr std::array<FieldSpec, kFieldCount> kFields = {{
    {3, "Price", "999,999.99", 0, Editor::kNumeric, 0, ' ', "", nullptr},
    {4, "Quantity", "9999", 0, Editor::kNumeric, 0, ' ', "", nullptr},
    {5, "Amount", "###,###.##", 0, Editor::kString, 0, ' ', "", nullptr},
    {6, "Fee", "$$$$$9.99", 0, Editor::kString, 0, ' ', "", nullptr},
    {7, "Code", "!!-999", 0, Editor::kString, 0, ' ', "", nullptr},
    {8, "Phone", "(999) 999-9999", 0, Editor::kString, 0, ' ', "", nullptr},
    {9, "Password", "XXXXXXXX", 0, Editor::kString, bfentry::entry::foMasked, '_', "", nullptr},
    {10, "Member ID", "XXXXXXX", 0, Editor::kString, bfentry::entry::foProtected, ' ', "BF-0042",
     nullptr},
    {11, "Internal", "XXXXXXX", 0, Editor::kString, bfentry::entry::foSkip, ' ', "skip me", nullptr},
    {12, "Agree", "Y", 0, Editor::kString, 0, ' ', "", nullptr},
    {13, "Flag", "B", 0, Editor::kString, 0, ' ', "", nullptr},
    {14, "Time", "99:99 te", 0, Editor::kString, 0, ' ', "", nullptr},
    {15, "Notes", kNotesPicture, kNotesWidth, Editor::kString, 0, ' ', "", nullptr},
    {16, "Even", "99", 0, Editor::kNumeric, 0, ' ', "", &MustBeEven},
    {17, "Initials", "AA", 0, Editor::kString, 0, ' ', "", &NotXX},
    {18, "Required", "XXXXXXXXXX", 0, Editor::kString, bfentry::entry::foRequired, ' ', "", nullptr},
}};

// The fields' variables, in the order of kFields.  Each holds 60
// characters, more than any picture here, so every value fits whole.
std::array<bfentry::entry::ShortString<60>, kFieldCount> g_values;

// Writes `text` from the message column to the end of `row`, so a shorter
// message leaves nothing of a longer one behind.
void ShowLine(int row, std::string_view text, uint8_t attr) {
  bfentry::con::Console& c = bfentry::con::Get();
  const std::string_view shown = text.substr(0, kMessageWidth);
  c.WriteText(row, kMessageCol, shown, attr);
  c.WriteRepeat(row, kMessageCol + static_cast<int>(shown.size()), ' ',
                kMessageWidth - static_cast<int>(shown.size()), kPromptAttr);
}

void ShowError(bfentry::entry::EntryScreen& /*screen*/, uint8_t number, const bfentry::entry::PStr& message) {
  std::string line = "Error " + std::to_string(number) + ": ";
  line.append(message.View());
  ShowLine(kErrorRow, line, kErrorAttr);
}

// Runs after every edit the engine accepted, so an error stays in view
// exactly until the user has got past it.
void ClearError(bfentry::entry::EntryScreen& /*screen*/) { ShowLine(kErrorRow, "", kPromptAttr); }

void ShowHelp(uint16_t /*kind*/, const void* /*context*/, uint16_t help_index) {
  ShowLine(kHelpRow, "Help for field " + std::to_string(help_index), kHelpAttr);
}

void PaintFrame(bool read_only) {
  bfentry::con::Console& c = bfentry::con::Get();
  c.SetTextAttr(kPromptAttr);
  c.ClearScreen();
  c.WriteText(1, kPromptCol,
              read_only ? "Entry screen showcase (read-only)" : "Entry screen showcase",
              kTitleAttr);
  c.WriteText(20, kPromptCol, "Tab, Enter, Down: next field    Shift-Tab, Up: previous field",
              kHintAttr);
  c.WriteText(21, kPromptCol, "F1: help    Ctrl-Enter or Ctrl-K D: done    Esc: quit",
              kHintAttr);
}

}  // namespace

void BuildScreen(bfentry::entry::EntryScreen& screen, bool read_only) {
  bfentry::con::Console& c = bfentry::con::Get();
  // Colours must reach the screen as given, and the colour setters map
  // through the monochrome table, so it goes off first.  Ctrl-Break is a
  // key (quit), never a way out of the program.
  c.SetMonoMapping(false);
  c.SetBreakCheck(false);
  bfentry::entry::SetPromptAttr(kPromptAttr);
  bfentry::entry::SetFieldAttr(kFieldAttr);
  bfentry::entry::SetSelFieldAttr(kSelFieldAttr);
  bfentry::entry::SetCtrlAttr(kCtrlAttr);
  bfentry::entry::SetSkipAttr(kSkipAttr, kSkipAttr);  // after the two setters that also set them
  // The defaults keep 0x0268; only the numeric bit is switched per field.
  bfentry::entry::SetClearFirstOption(false);
  bfentry::entry::engine.HelpRoutine = &ShowHelp;

  PaintFrame(read_only);

  bfentry::entry::InitEntryScreen(screen);
  bfentry::entry::SetWrapMode(screen, 0);
  screen.BeepOnError = true;
  screen.ErrorHook = &ShowError;
  screen.PostEditHook = &ClearError;

  for (size_t i = 0; i < kFields.size(); ++i) {
    const FieldSpec& f = kFields[i];
    g_values[i].Assign(f.start_value);
    bfentry::entry::SetNumericOption(f.editor == Editor::kNumeric);
    bfentry::entry::AddStringField(screen, f.prompt, f.row, kPromptCol, f.picture, f.row, kFieldCol,
                          f.width, f.row, f.validate, g_values[i].Var());
    bfentry::entry::EntryField& added = *screen.LastField;
    added.Options |= f.extra_options;
    added.PadChar = f.pad_char;
  }
  bfentry::entry::SetNumericOption(false);
}

FieldView Field(int index) {
  const size_t i = static_cast<size_t>(index);
  return {kFields.at(i).prompt, g_values.at(i).View()};
}

}  // namespace showcase
