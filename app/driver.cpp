// SPDX-License-Identifier: MIT
#include "app/driver.h"

#include <ctime>
#include <string>

#include "app/file_writer.h"
#include "app/key_help.h"
#include "app/status_line.h"
#include "app/record.h"
#include "app/template.h"
#include "console/cp437.h"
#include "console/keyboard.h"
#include "entry/alerts.h"
#include "entry/edit_loop.h"
#include "entry/keys.h"
#include "entry/state.h"

namespace app {

bfentry::entry::EntryScreen ApplicationScreen;
int PageNumber = 1;

namespace {

// Where the file goes: the working directory's path at start, opened again
// at each save, and the time the form started, before which a temporary
// file of the writer is left over from an earlier run.  The folder is read
// and swept once the first screen is out (FindFolder): the sweep lists the
// whole directory, 30 us in a small one and more in a large one, which the
// start need not wait for; nothing reads the folder before the first key.
std::string g_folder = ".";
struct timespec g_started {};
bool g_folder_found = false;

constexpr uint8_t kPromptAttr = 0x07;     // light grey on black
constexpr uint8_t kFieldAttr = 0x08;      // dark grey on black
constexpr uint8_t kSelFieldAttr = 0x8F;   // blinking bright white on black
constexpr uint8_t kCtrlAttr = 0x07;
constexpr uint8_t kColourlessFieldAttr = 0x01;     // underlined
constexpr uint8_t kColourlessSelFieldAttr = 0x70;  // reverse video
constexpr int kMessageWidth = 78;                  // columns 2 to 79

constexpr uint8_t kEsc = 0x1B;
constexpr bfentry::con::KeyWord kCtrlK = 0x250B;

constexpr std::string_view kTitle = "brackenfly artists application";
constexpr std::string_view kBanner = "brackenfly artists application ver 2.00";

struct FieldDef {
  std::string_view prompt;
  uint16_t prompt_row, prompt_col;
  uint16_t field_row, field_col;
  uint8_t width;
  bool required, numeric;
  bfentry::entry::StrVar variable;
};

// The 14 fields over the template's labels and slots, in screen order.
// Every field refers to its member of CurrentRecord; the engine reads and
// writes it there.
void AddFields(bfentry::entry::EntryScreen& screen) {
  ApplicationRecord& r = CurrentRecord;
  const FieldDef fields[] = {
      {"Alias", 5, 8, 5, 14, 20, true, false, r.Alias.Var()},
      {"Abbreviation", 6, 1, 6, 14, 4, true, false, r.Abbreviation.Var()},
      {"RealName", 7, 5, 7, 14, 25, false, false, r.RealName.Var()},
      {"Age", 8, 10, 8, 14, 2, false, true, r.Age.Var()},
      {"State", 9, 8, 9, 14, 10, false, false, r.State.Var()},
      {"City", 10, 9, 10, 14, 20, false, false, r.City.Var()},
      {"Address", 11, 6, 11, 14, 29, false, false, r.Address.Var()},
      {"E-mail", 12, 7, 12, 14, 29, false, false, r.EMail.Var()},
      {"Join as", 13, 6, 13, 14, 29, true, false, r.JoinAs.Var()},
      {"Previouse Groups", 14, 1, 14, 18, 25, false, false, r.PreviousGroups.Var()},
      {"Years Expirience", 15, 1, 15, 18, 2, false, true, r.YearsExperience.Var()},
      {"How many pix per month u can produce us", 16, 1, 16, 41, 2, false, true,
       r.PixPerMonth.Var()},
      {"Who is your favourite artist", 17, 1, 17, 30, 13, false, false,
       r.FavouriteArtist.Var()},
      {"What style do u use", 18, 1, 18, 21, 22, false, false, r.Style.Var()},
  };
  // The option defaults are switched only where they change, so each field
  // copies the defaults plus its own required or numeric bit.
  bool required = false, numeric = false;
  uint16_t help_index = 1;
  for (const FieldDef& f : fields) {
    if (f.required != required) bfentry::entry::SetRequiredOption(required = f.required);
    if (f.numeric != numeric) bfentry::entry::SetNumericOption(numeric = f.numeric);
    // An empty picture makes the engine use 'X' repeated width times.
    bfentry::entry::AddStringField(screen, f.prompt, f.prompt_row, f.prompt_col, "", f.field_row,
                          f.field_col, f.width, help_index++, nullptr, f.variable);
  }
  if (required) bfentry::entry::SetRequiredOption(false);
  if (numeric) bfentry::entry::SetNumericOption(false);
}

// The engine's errors (a required field left blank) keep their beep and
// show their reason on the status line until the next key.
void RefuseWithReason(bfentry::entry::EntryScreen& screen, uint8_t number, const bfentry::entry::PStr& message) {
  bfentry::entry::Beep();
  bfentry::con::Get().ShowRefusal(
      RefusalReason(screen, number, message.View(), bfentry::entry::engine.CurrentCommand));
}

void Finish();

// Ctrl-K D under the size notice: the form's own way to end without saving,
// there even while a required field is blank, for the user cannot see it.
void EndUnderNotice() {
  Finish();
  bfentry::con::Get().Exit(0);
}

void StartUp() {
  bfentry::con::Console& c = bfentry::con::Get();
  for (ApplicationRecord& page : Pages) page = ApplicationRecord{};
  CurrentRecord = ApplicationRecord{};
  PageNumber = 1;
  clock_gettime(CLOCK_REALTIME, &g_started);
  g_folder_found = false;

  // Attributes must reach the screen unchanged on any adapter, and
  // Ctrl-Break must arrive as a key rather than end the program.  The colour
  // setters below map through the monochrome table, so it goes off first.
  c.SetMonoMapping(false);
  c.SetBreakCheck(false);

  bfentry::entry::SetPromptAttr(kPromptAttr);
  // Without colour (NO_COLOR, or a terminal that has none) the fields are
  // underlined and the one being edited in reverse video, so they can be
  // found; the grey of the fields would not show at all.
  const bool colour = c.ShowsColour();
  bfentry::entry::SetFieldAttr(colour ? kFieldAttr : kColourlessFieldAttr);
  bfentry::entry::SetSelFieldAttr(colour ? kSelFieldAttr : kColourlessSelFieldAttr);
  bfentry::entry::SetCtrlAttr(kCtrlAttr);
  // SetPromptAttr and SetFieldAttr set the skipped-field colours too, so
  // this one call, after them, leaves them at 7 and 0x0F.  No field of this
  // form is skipped; these colours are never seen.
  bfentry::entry::SetSkipAttr(0x07, 0x0F);

  c.SetTextAttr(kPromptAttr);
  DrawTitle();
  // Through text output, so CR LF move the cursor and template line k lands
  // on row k; marker bytes show as glyphs until the fields cover them.
  c.Write(ApplicationTemplate().substr(0, ScreenTemplateLength));
  c.GotoXY(1, 1);
  c.PutChar(' ');

  bfentry::con::Console::NoticeExit way_out;
  way_out.keys[0] = kCtrlK;
  way_out.keys[1] = 'D';
  way_out.count = 2;
  way_out.hint = "press Ctrl-K D to end without saving";
  way_out.leave = &EndUnderNotice;
  c.SetNoticeExit(way_out);

  bfentry::entry::InitEntryScreen(ApplicationScreen);
  bfentry::entry::engine.GetKeyHook = &WaitKey;
  bfentry::entry::engine.HelpRoutine = &ShowKeyHelp;
  InstallFormKeys();
  bfentry::entry::SetWrapMode(ApplicationScreen, 1);
  ApplicationScreen.ErrorHook = &RefuseWithReason;
  bfentry::entry::SetClearFirstOption(true);
  AddFields(ApplicationScreen);
}

// The folder's path, and the temporaries an earlier run left there gone:
// at the first wait for a key, after the first screen has been sent.
void FindFolder() {
  if (g_folder_found) return;
  g_folder_found = true;
  bfentry::con::Get().Flush();
  g_folder = WorkingFolder();
  RemoveStaleTemporaries(g_folder, g_started);
}

void PageLoop() {
  bool done = false;
  while (!done) {
    ApplicationRecord& page = Pages[PageNumber - 1];
    CurrentRecord = page;
    uint8_t code = bfentry::entry::EditScreen(ApplicationScreen, ApplicationScreen.CurFieldNum, false);
    if (code == bfentry::entry::cmdQuit && !ConfirmSave()) code = bfentry::entry::cmdNone;
    // After a save the program ends; nothing goes back into the page.
    if (code != bfentry::entry::cmdQuit) page = CurrentRecord;
    switch (code) {
      case bfentry::entry::cmdNextRecord:
        if (PageNumber < MaxPages) ++PageNumber;
        break;
      case bfentry::entry::cmdPrevRecord:
        if (PageNumber > 1) --PageNumber;
        break;
      case bfentry::entry::cmdDone:
      case bfentry::entry::cmdQuit:
        done = true;
        break;
      default:  // the same page again, at the same field
        break;
    }
  }
}

void Finish() {
  bfentry::con::Console& c = bfentry::con::Get();
  g_folder = ".";  // the folder belongs to the one run
  g_folder_found = false;
  bfentry::entry::DisposeEntryScreen(ApplicationScreen);
  c.NormVideo();
  c.ClearScreen();
  c.Write(kBanner);
  c.Write("\r\n");
  ShowCentred(SendToMessage(), 10);
}

// UTF-8 text (a file name) as code page 437 bytes for the screen: a
// character the code page lacks, and any byte that is not valid UTF-8,
// shows as '?'.
std::string ScreenText(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<char32_t> decoded = bfentry::con::DecodeUtf8(utf8, i);
    if (!decoded) {
      out += '?';
      ++i;
      continue;
    }
    const char32_t cp = *decoded;
    if (cp < 0x80 && cp >= 0x20 && cp != 0x7F) out += static_cast<char>(cp);
    else if (auto byte = bfentry::con::UnicodeToCp437(cp)) out += static_cast<char>(*byte);
    else out += '?';
  }
  return out;
}

}  // namespace

std::string SaveFailedMessage(std::string_view directory, std::string_view reason) {
  const std::string head = std::string("Cannot save ") + ApplicationFileName + " in ";
  const std::string tail = std::string(": ") + std::string(reason);
  std::string dir = ScreenText(directory);
  // A long directory keeps its last part, the one most likely to tell it
  // apart; the message then still fits the message line.
  constexpr std::string_view kElided = "...";
  const size_t room = kMessageWidth > head.size() + tail.size() + kElided.size()
                          ? kMessageWidth - head.size() - tail.size()
                          : kElided.size() + 1;
  if (dir.size() > room) dir = std::string(kElided) + dir.substr(dir.size() - (room - kElided.size()));
  return head + dir + tail;
}

void ShowCentred(std::string_view text, int row) {
  std::string line(text);
  if (line.size() < kMessageWidth) {
    const size_t before = (kMessageWidth - line.size()) / 2;
    line.insert(0, before, ' ');
    line.resize(kMessageWidth, ' ');
  }
  bfentry::con::Get().WriteText(row, 2, line, MessageAttr);
}

namespace {

// What the status line shows, as of the last key the form waited for.
struct StatusState {
  int page = 0;
  bool insert = false;
  bool pending = false;
  bfentry::con::KeyWord first_key = 0;
  friend bool operator==(const StatusState&, const StatusState&) = default;
};

StatusState g_status;

std::string BuildStatusLine() {
  return FormStatusLine(g_status.page, MaxPages, g_status.insert,
                        g_status.pending ? PendingKeyName(g_status.first_key) : "");
}

}  // namespace

bfentry::con::KeyWord WaitKey() {
  bfentry::con::Console& c = bfentry::con::Get();
  // The line is built by the console only where it shows and only after
  // what it shows changed, not before every key.
  const StatusState now{PageNumber, bfentry::entry::engine.InsertMode, bfentry::entry::engine.SequencePending,
                        bfentry::entry::engine.SequencePending ? bfentry::entry::engine.SequenceFirstKey
                                                      : bfentry::con::KeyWord{0}};
  c.SetStatusSource(&BuildStatusLine);
  if (!(now == g_status)) {
    g_status = now;
    c.StatusChanged();
  }
  FindFolder();
  // ReadKey waits by itself: asking KeyPressed first would cost every key
  // a poll of the terminal that finds nothing.
  return c.ReadKey();
}

void DrawTitle() {
  bfentry::con::Get().ClearScreen();
  ShowCentred(kTitle, 1);
  ShowCentred("", 25);
}

bool ConfirmSave() {
  bfentry::con::Console& c = bfentry::con::Get();
  // Keys typed ahead must not answer the question.
  while (c.KeyPressed()) c.ReadKey();
  c.CursorHidden();
  ShowCentred("Press Esc again to save the application", 25);
  ShowCentred(SendToMessage(), 24);
  bool saved = false;
  if ((WaitKey() & 0xFF) == kEsc) {
    const SaveResult result = WriteApplicationFile(g_folder);
    RemoveStaleTemporaries(g_folder, g_started);
    saved = result.saved;
    if (!saved) {
      ShowCentred(SaveFailedMessage(g_folder == "." ? "the current directory" : g_folder,
                                    result.reason),
                  24);
      ShowCentred("fix the cause and press Esc, Esc to save again", 25);
    }
  }
  c.CursorNormal();
  return saved;
}

int RunApplication() {
  StartUp();
  PageLoop();
  Finish();
  return 0;
}

}  // namespace app
