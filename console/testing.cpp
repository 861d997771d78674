// SPDX-License-Identifier: MIT
#include "console/testing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/code_page.h"
#include "console/grid_frame.h"
#include "console/screen_layout.h"

namespace bfentry::testing {

namespace {

std::string WithoutTrailingBlanks(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Bytes of one cell row as UTF-8 through `page`.
std::string RowUtf8(const con::CodePage& page, const std::vector<uint8_t>& bytes) {
  return WithoutTrailingBlanks(
      page.ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// The length of the UTF-8 sequence a lead byte begins; 1 for a byte that
// begins none, which the page then refuses.
size_t SequenceLength(uint8_t lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

OutOfScript::OutOfScript(std::string screen)
    : screen_(std::move(screen)),
      message_("the scripted keys ran out; the screen then:\n" + screen_) {}

// The memory console whose script running out says what the screen shows.
class Terminal::Console : public con::MemoryConsole {
 public:
  explicit Console(const Terminal& owner) : owner_(owner) {}
  con::KeyWord ReadKey() override {
    try {
      return MemoryConsole::ReadKey();
    } catch (const OutOfScript&) {
      throw;
    } catch (const con::ScriptExhausted&) {
      throw OutOfScript(owner_.Text());
    }
  }
  void WaitForInput() override {
    try {
      MemoryConsole::WaitForInput();
    } catch (const OutOfScript&) {
      throw;
    } catch (const con::ScriptExhausted&) {
      throw OutOfScript(owner_.Text());
    }
  }

  // `text` a character at a time, each as the keyboard gives it.
  void Script(std::string_view text, bool paste) {
    for (size_t i = 0; i < text.size();) {
      const auto lead = static_cast<uint8_t>(text[i]);
      const size_t n = std::min(SequenceLength(lead), text.size() - i);
      const std::string_view ch = text.substr(i, n);
      i += n;
      if (lead < 0x20 || lead == 0x7F) {
        PushKey(con::CharKey(lead));
        continue;
      }
      const std::optional<std::string> bytes = Page().FromUtf8(ch);
      if (!bytes || bytes->size() != 1) {
        PushUnstorable();
      } else if (paste) {
        Paste(*bytes);
      } else {
        PushKey(con::CharKey(static_cast<uint8_t>((*bytes)[0])));
      }
    }
  }

 private:
  const Terminal& owner_;
};

Terminal::Terminal()
    : console_(std::make_unique<Console>(*this)), previous_(con::Install(console_.get())) {}

Terminal::~Terminal() { con::Install(previous_); }

Terminal& Terminal::Type(std::string_view utf8) {
  console_->Script(utf8, false);
  return *this;
}
Terminal& Terminal::Paste(std::string_view utf8) {
  console_->Script(utf8, true);
  return *this;
}
Terminal& Terminal::Press(Key key) {
  console_->PushKey(key.word);
  return *this;
}
Terminal& Terminal::Press(std::initializer_list<Key> keys) {
  for (const Key& k : keys) console_->PushKey(k.word);
  return *this;
}
Terminal& Terminal::Resize(int rows, int cols) {
  console_->PushResize(rows, cols);
  return *this;
}
size_t Terminal::Pending() const { return console_->PendingKeys(); }

std::string Terminal::Row(int row) const {
  std::vector<uint8_t> bytes;
  for (int col = 1; col <= con::Console::kCols; ++col) bytes.push_back(console_->CellAt(row, col).ch);
  return RowUtf8(console_->Page(), bytes);
}

std::string Terminal::Text() const {
  std::string out;
  for (int row = 1; row <= con::Console::kRows; ++row) out += Row(row) + "\n";
  return out;
}

uint8_t Terminal::Attr(int row, int col) const { return console_->CellAt(row, col).attr; }

std::string Terminal::Shown() {
  const con::PhysicalFrame& frame = con::GridFrame::Compose(*console_);
  std::string out;
  for (int row = 1; row <= frame.rows; ++row) {
    std::vector<uint8_t> bytes;
    for (int col = 1; col <= frame.cols; ++col) bytes.push_back(frame.At(row, col).ch);
    out += RowUtf8(console_->Page(), bytes) + "\n";
  }
  return out;
}

int Terminal::CursorRow() const { return console_->WhereY(); }
int Terminal::CursorCol() const { return console_->WhereX(); }

con::MemoryConsole& Terminal::console() { return *console_; }

}  // namespace bfentry::testing
