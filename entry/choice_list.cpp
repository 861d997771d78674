// SPDX-License-Identifier: MIT
#include "entry/choice_list.h"

#include <algorithm>

#include "console/console.h"
#include "console/saved_screen.h"
#include "entry/alerts.h"
#include "entry/choice_field.h"
#include "entry/draw.h"
#include "entry/keys.h"

namespace bfentry::entry {

namespace {

// A multi list shows each choice after its tick box.
constexpr std::string_view kTicked = "[x] ", kUnticked = "[ ] ";

class ListRun {
 public:
  ListRun(EntryScreen& screen, const EntryField& field, std::vector<int>& ticked)
      : screen_(screen), f_(field), list_(*field.Choices), ticked_(ticked), work_(ticked) {
    place_ = PlaceChoiceList(screen, field);
  }

  bool Run(const std::string& typed) {
    if (place_.rows <= 0) return false;
    con::Console& c = con::Get();
    const con::SavedScreen saved(c);
    if (!work_.empty()) at_ = work_.front();
    for (char ch : typed) Type(static_cast<uint8_t>(ch));
    bool picked = false;
    for (;;) {
      Draw();
      KeyWord key = 0;
      uint8_t cmd = ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, key);
      const auto ch = static_cast<uint8_t>(key & 0xFF);
      if (cmd == cmdIncChoice || cmd == cmdDecChoice) cmd = cmdChar;
      if (cmd == cmdQuit) break;
      if (cmd == cmdEnter || cmd == cmdEnterDone) {
        picked = true;
        break;
      }
      if (cmd == cmdChar && ch == ' ' && !Continues(' ')) {
        if (!list_.multi) {
          picked = true;
          break;
        }
        Tick();
        continue;
      }
      Act(cmd, key, ch);
    }
    saved.PutBack(c);
    if (!picked) return false;
    ticked_ = list_.multi ? work_ : std::vector<int>{at_};
    return true;
  }

 private:
  int Count() const { return static_cast<int>(list_.items.size()); }

  void Act(uint8_t cmd, KeyWord key, uint8_t ch) {
    const int page = std::max(place_.rows - 1, 1);
    switch (cmd) {
      case cmdUp: MoveTo(at_ - 1); break;
      case cmdDown: MoveTo(at_ + 1); break;
      case cmdPrevRecord:
      case cmdPrevPage: MoveTo(at_ - page); break;
      case cmdNextRecord:
      case cmdNextPage: MoveTo(at_ + page); break;
      case cmdHome:
      case cmdFirstField: MoveTo(0); break;
      case cmdEnd:
      case cmdLastField: MoveTo(Count() - 1); break;
      case cmdChar: Type(ch); break;
      case cmdHelp:
        if (engine.HelpRoutine) engine.HelpRoutine(4, nullptr, f_.HelpIndex);
        break;
      default:
        if (!ReportRefusedCharacter(screen_, key)) Refuse();
        break;
    }
  }

  void MoveTo(int i) {
    at_ = std::clamp(i, 0, Count() - 1);
    typed_.clear();
  }

  bool Continues(uint8_t ch) const {
    return !typed_.empty() && FirstChoiceStarting(list_, typed_ + static_cast<char>(ch)) >= 0;
  }

  void Type(uint8_t ch) {
    const std::string longer = typed_ + static_cast<char>(ch);
    if (int i = FirstChoiceStarting(list_, longer); i >= 0) {
      at_ = i;
      typed_ = longer;
    } else if (int j = FirstChoiceStarting(list_, std::string(1, static_cast<char>(ch))); j >= 0) {
      at_ = j;
      typed_.assign(1, static_cast<char>(ch));
    } else {
      Refuse();
    }
  }

  void Tick() {
    const auto it = std::lower_bound(work_.begin(), work_.end(), at_);
    if (it != work_.end() && *it == at_) work_.erase(it);
    else work_.insert(it, at_);
    typed_.clear();
  }

  void Refuse() {
    if (screen_.BeepOnError) Beep();
  }

  void Draw() {
    // The highlight stays in view.
    if (at_ < top_) top_ = at_;
    if (at_ >= top_ + place_.rows) top_ = at_ - place_.rows + 1;
    con::Console& c = con::Get();
    for (int r = 0; r < place_.rows; ++r) {
      const int i = top_ + r;
      std::string line = " ";
      if (list_.multi)
        line += std::binary_search(work_.begin(), work_.end(), i) ? kTicked : kUnticked;
      line += list_.items[static_cast<size_t>(i)];
      line.resize(static_cast<size_t>(place_.width), ' ');
      c.WriteText(place_.first_row + r, place_.col, line, i == at_ ? f_.SelFieldAttr : f_.FieldAttr);
    }
    const int mark = list_.multi ? 1 + static_cast<int>(kTicked.size()) : 1;
    c.GotoXY(std::min(place_.col + mark, place_.col + place_.width - 1),
             place_.first_row + at_ - top_);
  }

  EntryScreen& screen_;
  const EntryField& f_;
  const ChoiceList& list_;
  std::vector<int>& ticked_;
  std::vector<int> work_;  // a multi list's ticks until it closes
  ChoiceListPlace place_;
  std::string typed_;
  int at_ = 0, top_ = 0;
};

}  // namespace

ChoiceListPlace PlaceChoiceList(const EntryScreen& screen, const EntryField& field) {
  const ChoiceList& list = *field.Choices;
  int row = field.FieldRow, col = field.FieldCol;
  ToScreen(screen, row, col);
  const int top = screen.WinYL + 1, bottom = screen.WinYH + 1;
  const int left = screen.WinXL + 1, right = screen.WinXH + 1;
  const int count = static_cast<int>(list.items.size());
  const int below = bottom - row, above = row - top;

  ChoiceListPlace p;
  p.above = count > below && above > below;
  p.rows = std::min(count, p.above ? above : below);
  p.first_row = p.above ? row - p.rows : row + 1;

  size_t longest = 0;
  for (const std::string& c : list.items) longest = std::max(longest, c.size());
  if (list.multi) longest += kTicked.size();
  // A blank column each side; the choices stand under the field's text.
  p.width = std::min(static_cast<int>(longest) + 2, right - left + 1);
  p.col = std::clamp(col - 1, left, right - p.width + 1);
  return p;
}

bool RunChoiceList(EntryScreen& screen, const EntryField& field, std::vector<int>& ticked,
                   const std::string& typed) {
  return ListRun(screen, field, ticked).Run(typed);
}

}  // namespace bfentry::entry
