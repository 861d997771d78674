// SPDX-License-Identifier: MIT
#include "entry/choice_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "entry/alerts.h"
#include "entry/choice_field.h"
#include "entry/choice_list.h"
#include "entry/draw.h"
#include "entry/keys.h"
#include "entry/string_editor.h"

namespace bfentry::entry {

namespace {

// What a view-only field still does: move the view, help, leave.
constexpr CommandSet kViewCommands = CommandRange(4, 9) | CommandRange(16, 19) |
                                     CommandRange(22, 46) | CommandRange(48, 48);

class ChoiceEditor {
 public:
  ChoiceEditor(EntryScreen& screen, EntryField& field)
      : screen_(screen), f_(field), list_(*field.Choices) {}

  uint8_t Run() {
    FieldEditSession session(f_.Options);
    Start();
    while (!done_) Pass();
    Finish();
    return Cmd();
  }

 private:
  uint8_t& Cmd() { return engine.CurrentCommand; }
  bool Multi() const { return list_.multi; }
  int Count() const { return static_cast<int>(list_.items.size()); }
  // The single choice shown, or -1.
  int Chosen() const { return ticked_.empty() ? -1 : ticked_.front(); }

  void Start() {
    row_ = f_.FieldRow;
    col_ = f_.FieldCol;
    ToScreen(screen_, row_, col_);
    width_ = f_.Width;
    BuildEditMask(*f_.Picture, mask_);
    ticked_ = ChoicesIn(list_, f_.EditBuf->View()).value_or(std::vector<int>{});
    entry_ticked_ = ticked_;
    view_only_ = screen_.ReadOnly || (f_.Options & foProtected) != 0;
    if (screen_.CurField) screen_.CurField->Options2 &= ~o2Modified;
    // A pre-edit routine may leave a command to act on before any key; a
    // character command has no character and is dropped.
    pending_ = Cmd() != cmdNone && Cmd() != cmdChar;
  }

  void Pass() {
    Show();
    if (pending_) {
      pending_ = false;
    } else {
      Cmd() = ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, key_);
    }
    if (!InSet(view_only_ ? kViewCommands : CommandRange(1, 48), Cmd())) Cmd() = cmdNone;
    Execute();
    if (done_) done_ = MayLeaveField(Cmd(), f_);
    if (done_ && Cmd() != cmdQuit && !screen_.ReadOnly) FinalCheck();
  }

  void Execute() {
    const auto ch = static_cast<uint8_t>(key_ & 0xFF);
    switch (Cmd()) {
      case cmdNone:
        if ((key_ == con::pckey::kF2 || key_ == con::pckey::kAltDown) && !view_only_) OpenList("");
        else if (!ReportRefusedCharacter(screen_, key_)) Refuse();
        break;
      case cmdChar: Type(ch); break;
      // "+" and "-" (and Space) as the engine's own table binds them.
      case cmdIncChoice:
        if (ch == ' ') Type(ch);
        else Step(+1);
        break;
      case cmdDecChoice: Step(-1); break;
      case cmdRight: Multi() ? Scroll(+1) : Step(+1); break;
      case cmdLeft: Multi() ? Scroll(-1) : Step(-1); break;
      case cmdHome:
        if (Multi()) scroll_ = 0;
        else if (!view_only_) Pick(0);
        break;
      case cmdEnd:
        if (Multi()) Scroll(Longest());
        else if (!view_only_) Pick(Count() - 1);
        break;
      case cmdWordLeft:
      case cmdWordRight:
      case cmdIns: break;
      case cmdDelLeft:
        if (typed_.empty() || Multi()) {
          Refuse();
        } else {
          typed_.pop_back();
          if (int i = FirstChoiceStarting(list_, typed_); i >= 0) Pick(i, typed_);
        }
        break;
      case cmdDelChar:
      case cmdDelLine:
      case cmdDelEol:
      case cmdDelBol:
      case cmdDelWord:
      case cmdDelWordLeft:
        ticked_.clear();
        typed_.clear();
        scroll_ = 0;
        break;
      case cmdCtrlChar: Refuse(); break;
      case cmdRestore: Restore(); break;
      case cmdQuit: Restore(); done_ = true; break;
      case cmdHelp:
        if (engine.HelpRoutine) engine.HelpRoutine(4, nullptr, f_.HelpIndex);
        break;
      case cmdEnter:
        if (f_.Options & foProtected) Cmd() = cmdUser0;
        done_ = true;
        break;
      default:
        // Tab, Back-Tab and every command from cmdPrevField on leave.
        done_ = true;
        break;
    }
  }

  void Refuse() {
    if (screen_.BeepOnError) Beep();
  }

  void Restore() {
    ticked_ = entry_ticked_;
    typed_.clear();
    scroll_ = 0;
  }

  void Pick(int i, std::string typed = {}) {
    ticked_.assign(1, i);
    typed_ = std::move(typed);
  }

  void Step(int by) {
    if (Multi() || view_only_) return Refuse();
    const int n = Count();
    const int at = Chosen() >= 0 ? (Chosen() + by + n) % n : (by > 0 ? 0 : n - 1);
    Pick(at);
  }

  void Type(uint8_t ch) {
    if (Multi()) return ch == ' ' ? OpenList("") : OpenList(std::string(1, static_cast<char>(ch)));
    if (view_only_) return Refuse();
    const std::string longer = typed_ + static_cast<char>(ch);
    // A blank that continues no typed choice is the step.
    if (const int i = FirstChoiceStarting(list_, longer); i >= 0) Pick(i, longer);
    else if (ch == ' ') Step(+1);
    else Refuse();
  }

  int Longest() const { return static_cast<int>(ChoiceText(list_, ticked_).size()); }

  void Scroll(int by) {
    scroll_ = std::clamp(scroll_ + by, 0, std::max(0, Longest() - width_));
  }

  void OpenList(std::string typed) {
    if (view_only_) return Refuse();
    if (RunChoiceList(screen_, f_, ticked_, typed)) typed_.clear();
    scroll_ = 0;
  }

  void Show() {
    PStr text(ChoiceText(list_, ticked_));
    const int shown = std::max(f_.Picture->Length(), scroll_ + width_);
    while (text.Length() < shown) text.Append(' ');
    DrawValue(text, row_, col_, width_, scroll_, f_.SelFieldAttr, f_.CtrlAttr, f_.PadChar,
              f_.Options, *f_.Picture, mask_);
    // The cursor stands after what has been typed, so the user sees how
    // much of the choice the typing has matched.
    const int at = Multi() ? 0 : std::min(static_cast<int>(typed_.size()), width_ - 1);
    con::Get().GotoXY(col_ + at, row_);
  }

  // The value goes to EditBuf; a field routine may still refuse it.
  void FinalCheck() {
    PStr text(ChoiceText(list_, ticked_));
    while (text.Length() < f_.Picture->Length()) text.Append(' ');
    const PStr old = *f_.EditBuf;
    *f_.EditBuf = text;
    if (!f_.ValidateProc) return;
    uint8_t number = 0;
    PStr message;
    if (f_.ValidateProc(f_, number, message)) return;
    *f_.EditBuf = old;
    done_ = false;
    ReportError(screen_, number, message);
  }

  // A variable that held something else than its choices as written (not
  // a choice, another order) is stored too: once left, it is a value of
  // the list.
  void Finish() {
    if (Cmd() == cmdQuit || !screen_.CurField) return;
    if (ticked_ != entry_ticked_ || ChoiceText(list_, ticked_) != Trimmed(f_.Value.View()))
      screen_.CurField->Options2 |= o2Modified;
  }

  static std::string_view Trimmed(std::string_view v) {
    const size_t first = v.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return v.substr(first, v.find_last_not_of(' ') - first + 1);
  }

  EntryScreen& screen_;
  EntryField& f_;
  const ChoiceList& list_;
  EditMask mask_{};
  std::vector<int> ticked_, entry_ticked_;  // ascending indexes; at most one unless multi
  std::string typed_;  // typed since the field was entered or last stepped
  int row_ = 0, col_ = 0, width_ = 0;
  int scroll_ = 0;  // characters of a multi value hidden left of the field
  KeyWord key_ = 0;
  bool done_ = false, pending_ = false, view_only_ = false;
};

}  // namespace

uint8_t EditChoiceField(EntryScreen& screen, EntryField& field) {
  return ChoiceEditor(screen, field).Run();
}

}  // namespace bfentry::entry
