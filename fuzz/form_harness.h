// SPDX-License-Identifier: MIT
// Runs the whole form on a memory console from a list of key words and
// checks, before every key the form reads and once more at the end, what
// must hold whatever is typed:
//   - every field's EditBuf is empty until first loaded and from then on
//     exactly as long as its picture;
//   - no value of CurrentRecord or of the 20 pages has a length byte past its
//     capacity or past its field's width;
//   - CurFieldNum names one of the 14 fields or is kNoCurrentField, and each
//     field still refers to its own member of CurrentRecord;
//   - while a field is being edited (the cursor shown) the cursor is on it;
//   - a page other than the one on screen is untouched (all empty) or has
//     Alias, Abbreviation and Join as filled in, since a page cannot be left
//     while one of them is blank; an end without a save (Ctrl-Enter) leaves
//     them filled in on the page on screen too;
//   - a saved "bf-appl.app" has the template's length and every byte outside
//     the slots equal to the template's, each slot holding its value padded
//     with spaces; nothing else is left in the working directory.
// Used by the libFuzzer target and by the plain regression test, so a crash
// input replays the same way in both.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "app/file_writer.h"
#include "app/record.h"
#include "app/template.h"
#include "console/memory_console.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace form_harness {

struct InvariantBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A typist who presses one key at a time and waits until the form asks for
// the next: a key counts as pressed only once the form waits or reads, so
// the save question's discarding of typed-ahead keys never swallows the
// rest of the script.  `check` runs before every key is handed out.
class TypistConsole : public bfentry::con::MemoryConsole {
 public:
  explicit TypistConsole(void (*check)()) : check_(check) {}

  bool KeyPressed() override { return pressed_; }
  void WaitForInput() override {
    if (pressed_) return;
    if (PendingKeys() == 0) throw bfentry::con::ScriptExhausted();
    pressed_ = true;
  }
  bfentry::con::KeyWord ReadKey() override {
    WaitForInput();
    check_();
    pressed_ = false;
    return MemoryConsole::ReadKey();
  }

 private:
  void (*check_)();
  bool pressed_ = false;
};

// One member of a record with the width of its field, in screen order (the
// order of the slot markers, not that of the record's members).
struct Member {
  const bfentry::entry::StrVar var;
  const int width;
};

inline std::array<Member, 14> ScreenOrder(app::ApplicationRecord& r) {
  const auto& m = app::SlotMarkers;
  return {{{r.Alias.Var(), m[0].width},
           {r.Abbreviation.Var(), m[1].width},
           {r.RealName.Var(), m[2].width},
           {r.Age.Var(), m[3].width},
           {r.State.Var(), m[4].width},
           {r.City.Var(), m[5].width},
           {r.Address.Var(), m[6].width},
           {r.EMail.Var(), m[7].width},
           {r.JoinAs.Var(), m[8].width},
           {r.PreviousGroups.Var(), m[9].width},
           {r.YearsExperience.Var(), m[10].width},
           {r.PixPerMonth.Var(), m[11].width},
           {r.FavouriteArtist.Var(), m[12].width},
           {r.Style.Var(), m[13].width}}};
}

[[noreturn]] inline void Broken(const std::string& what) { throw InvariantBroken(what); }

inline void CheckRecord(app::ApplicationRecord& r, int page) {
  int i = 0;
  for (const Member& m : ScreenOrder(r)) {
    const int len = m.var.bytes[0];
    if (len > m.var.capacity || len > m.width)
      Broken((page == 0 ? std::string("CurrentRecord") : "page " + std::to_string(page)) +
             " field " + std::to_string(i) + " holds " + std::to_string(len) +
             " characters, capacity " + std::to_string(m.var.capacity) + ", width " +
             std::to_string(m.width));
    ++i;
  }
}

inline bool Blank(std::string_view v) { return v.find_first_not_of(' ') == std::string_view::npos; }

// The three required fields, in screen order.
inline constexpr int kRequired[3] = {0, 1, 8};

inline bool RequiredFilled(app::ApplicationRecord& r) {
  const auto members = ScreenOrder(r);
  for (int i : kRequired)
    if (Blank(members[i].var.View())) return false;
  return true;
}

inline bool Untouched(app::ApplicationRecord& r) {
  for (const Member& m : ScreenOrder(r))
    if (m.var.Length() != 0) return false;
  return true;
}

inline void CheckRecords() {
  CheckRecord(app::CurrentRecord, 0);
  for (int p = 1; p <= app::MaxPages; ++p) CheckRecord(app::Pages[p - 1], p);
  if (app::PageNumber < 1 || app::PageNumber > app::MaxPages)
    Broken("PageNumber " + std::to_string(app::PageNumber));
  for (int p = 1; p <= app::MaxPages; ++p) {
    app::ApplicationRecord& r = app::Pages[p - 1];
    if (p != app::PageNumber && !Untouched(r) && !RequiredFilled(r))
      Broken("page " + std::to_string(p) + " was left with a required field blank");
  }
}

// Whether each field's EditBuf has been loaded once (screen order).
inline std::array<bool, 14> loaded{};

inline void CheckScreen() {
  bfentry::entry::EntryScreen& s = app::ApplicationScreen;
  if (s.FieldCount != 14) Broken("FieldCount " + std::to_string(s.FieldCount));
  if (s.CurFieldNum >= s.FieldCount && s.CurFieldNum != bfentry::entry::kNoCurrentField)
    Broken("CurFieldNum " + std::to_string(s.CurFieldNum));
  const auto members = ScreenOrder(app::CurrentRecord);
  int i = 0;
  for (bfentry::entry::EntryField* f = s.FirstField; f != nullptr; f = f->Next, ++i) {
    const auto at = [i] { return "field " + std::to_string(i); };
    if (i >= 14) Broken("more fields linked than FieldCount");
    if (f->Number != i) Broken(at() + " numbered " + std::to_string(f->Number));
    if (!f->Picture || !f->EditBuf) Broken(at() + " lacks its picture or EditBuf");
    if (f->Value.bytes != members[i].var.bytes) Broken(at() + " refers to another variable");
    const int pic = f->Picture->Length(), buf = f->EditBuf->Length();
    if (pic != members[i].width)
      Broken(at() + " picture " + std::to_string(pic) + " wide, field " +
             std::to_string(members[i].width));
    if (buf == pic) {
      loaded[i] = true;
    } else if (loaded[i] || buf != 0) {
      Broken(at() + " EditBuf holds " + std::to_string(buf) + " characters, picture " +
             std::to_string(pic));
    }
  }
  if (i != s.FieldCount) Broken("fewer fields linked than FieldCount");

  const bfentry::con::Console& c = bfentry::con::Get();
  const bfentry::entry::EntryField* f = s.CurField;
  if (f && (c.CursorShape() & bfentry::con::kCursorHidden) == 0 &&
      (c.WhereY() != f->FieldRow || c.WhereX() < f->FieldCol ||
       c.WhereX() >= f->FieldCol + f->Width))
    Broken("cursor at row " + std::to_string(c.WhereY()) + ", column " +
           std::to_string(c.WhereX()) + " while field " + std::to_string(f->Number) +
           " is edited");
}

inline void CheckAfterKey() {
  CheckScreen();
  CheckRecords();
}

inline std::string ReadWholeFile(const char* name) {
  std::string bytes;
  if (FILE* f = std::fopen(name, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// The saved file against the template, with CurrentRecord (the record the
// save wrote) in the slots.
inline void CheckSavedFile(const std::string& file) {
  const std::string_view tpl = app::ApplicationTemplate();
  if (file.size() != tpl.size())
    Broken("file is " + std::to_string(file.size()) + " bytes, template " +
           std::to_string(tpl.size()));
  std::string want(tpl);
  const auto members = ScreenOrder(app::CurrentRecord);
  for (size_t k = 0; k < app::SlotMarkers.size(); ++k) {
    const size_t at = tpl.find(static_cast<char>(app::SlotMarkers[k].marker));
    const std::string_view value = members[k].var.View();
    const size_t width = app::SlotMarkers[k].width;
    for (size_t j = 0; j < width; ++j) want[at + j] = j < value.size() ? value[j] : ' ';
  }
  for (size_t i = 0; i < want.size(); ++i)
    if (file[i] != want[i])
      Broken("file byte " + std::to_string(i) + " is " +
             std::to_string(static_cast<uint8_t>(file[i])) + ", expected " +
             std::to_string(static_cast<uint8_t>(want[i])));
}

// Names in the directory, without "." and "..".
inline std::vector<std::string> ListDirectory() {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(".")) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

// A private working directory, made once per process and emptied after
// every run; removed at exit when it is empty.
inline int ScratchDirectory() {
  static int fd = [] {
    static char path[] = "/tmp/bf-fuzz-XXXXXX";
    if (::mkdtemp(path) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] { ::rmdir(path); });
    return ::open(path, O_RDONLY | O_DIRECTORY);
  }();
  return fd;
}

// Runs the form on `keys` from a fresh start; returns the first broken
// invariant, or an empty string.
inline std::string RunForm(const std::vector<bfentry::con::KeyWord>& keys) {
  const int home = ::open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || ::fchdir(ScratchDirectory()) != 0) {
    std::perror("working directory");
    std::abort();
  }
  bfentry::entry::ResetEngineState();
  loaded = {};
  TypistConsole console(&CheckAfterKey);
  for (bfentry::con::KeyWord k : keys) console.PushKey(k);
  bfentry::con::Console* previous = bfentry::con::Install(&console);

  std::string error;
  bool ended = false;
  try {
    const int code = app::RunApplication();
    ended = true;
    if (code != 0) error = "exit code " + std::to_string(code);
  } catch (const bfentry::con::ScriptExhausted&) {
  } catch (const InvariantBroken& e) {
    error = e.what();
  } catch (const bfentry::con::ExitCalled& e) {
    error = "the form ended itself with code " + std::to_string(e.code);
  }

  if (error.empty()) {
    try {
      CheckRecords();
      bool saved = false;
      for (const std::string& name : ListDirectory()) {
        if (name != app::ApplicationFileName) Broken("stray file '" + name + "' left behind");
        if (!ended) Broken("file saved, yet the form went on");
        saved = true;
        CheckSavedFile(ReadWholeFile(app::ApplicationFileName));
      }
      if (ended && !saved && !RequiredFilled(app::CurrentRecord))
        Broken("the form ended without a save while a required field was blank");
    } catch (const InvariantBroken& e) {
      error = e.what();
    }
  }

  // Whatever the run left: the screen's heap blocks (a run cut short by the
  // end of the script never reached the driver's disposal) and its files.
  bfentry::entry::DisposeEntryScreen(app::ApplicationScreen);
  for (const std::string& name : ListDirectory()) ::unlink(name.c_str());
  bfentry::con::Install(previous);
  bfentry::entry::ResetEngineState();
  if (::fchdir(home) != 0) std::abort();
  ::close(home);
  return error;
}

// The fuzz input format: key words, two bytes each, little-endian; an odd
// last byte is ignored.
inline std::vector<bfentry::con::KeyWord> KeysFromBytes(const uint8_t* data, size_t size) {
  std::vector<bfentry::con::KeyWord> keys(size / 2);
  for (size_t i = 0; i < keys.size(); ++i)
    keys[i] = static_cast<bfentry::con::KeyWord>(data[2 * i] | data[2 * i + 1] << 8);
  return keys;
}

}  // namespace form_harness
