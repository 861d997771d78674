// SPDX-License-Identifier: MIT
// bf-keys: shows, for every key pressed, the bytes the terminal sent, the PC
// key word they decode to and the command the form's key table gives the
// key (or the two-key sequence it ends).  One line per key, scrolling.
// Esc three times in a row ends it.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/terminal_console.h"
#include "entry/keys.h"
#include "entry/state.h"

namespace {

constexpr const char* kHelp =
    "Usage: bf-keys\n"
    "Shows what the terminal sends for each key and how the form reads it:\n"
    "the bytes, the PC key word, and the command the key is bound to.\n"
    "Press Esc three times in a row to end.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n";

// The bytes in a readable form: ESC as \e, other controls as ^X, bytes
// beyond ASCII in hex.
std::string Visible(const std::string& bytes) {
  std::string s;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == 0x1B) s += "\\e";
    else if (c < 0x20) { s += '^'; s += static_cast<char>(c + 0x40); }
    else if (c == 0x7F) s += "^?";
    else if (c == '\\') s += "\\\\";
    else if (c < 0x7F) s += static_cast<char>(c);
    else { std::snprintf(buf, sizeof buf, "\\x%02x", c); s += buf; }
  }
  return s;
}

// Follows the key table as the command reader does: a first key is taken
// as it is, a second one folded (letters to control codes), so the line of
// the second key shows what the pair means and names the pair as the key
// table does ("Ctrl-K D" for Ctrl-K then D, d or Ctrl-D).
class CommandTracker {
 public:
  std::string Next(bfentry::con::KeyWord key) {
    uint8_t ch = key & 0xFF;
    const std::string name = length_ == 0 ? bfentry::con::DescribeKeyWord(key) : SecondKeyName(key);
    if (ch == 0) {
      keys_[length_++] = 0;
      keys_[length_++] = static_cast<uint8_t>(key >> 8);
    } else {
      if (length_ > 0) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
        if (ch >= 0x41 && ch <= 0x5F) ch = static_cast<uint8_t>(ch - 0x40);
      }
      keys_[length_++] = ch;
    }
    uint8_t command = 0;
    int position = 0;
    bfentry::entry::MatchResult m = bfentry::entry::MatchKeys(bfentry::entry::engine.KeyCommandTable.data(), keys_,
                                            length_, command, position);
    std::string text;
    if (m == bfentry::entry::mrPartial && length_ < 4) {
      first_key_ = name;
      return "... waiting for the second key";
    }
    if (m == bfentry::entry::mrExact) {
      text = std::string(bfentry::entry::CommandName(command));
    } else if (length_ == 1 && keys_[0] >= 0x20 && keys_[0] != 0x7F) {
      text = std::string(bfentry::entry::CommandName(bfentry::entry::cmdChar));
    } else {
      text = std::string(bfentry::entry::CommandName(bfentry::entry::cmdNone));
    }
    if (!first_key_.empty()) text += " (" + first_key_ + " " + name + ")";
    first_key_.clear();
    length_ = 0;
    return text;
  }

 private:
  // A second key as it reads in a pair: a letter, typed with Ctrl or
  // without, by the letter alone.
  static std::string SecondKeyName(bfentry::con::KeyWord key) {
    uint8_t ch = key & 0xFF;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    if (ch >= 0x01 && ch <= 0x1A && key != bfentry::con::pckey::kEnter && key != bfentry::con::pckey::kTab &&
        key != bfentry::con::pckey::kBackspace && key != bfentry::con::pckey::kCtrlEnter)
      ch = static_cast<uint8_t>(ch + 0x40);
    if (ch >= 'A' && ch <= 'Z') return std::string(1, static_cast<char>(ch));
    return bfentry::con::DescribeKeyWord(key);
  }

  uint8_t keys_[8] = {};
  int length_ = 0;
  std::string first_key_;  // the key before, while it began a two-key sequence
};

void Line(bfentry::con::Console& c, const std::string& text) {
  std::string t = text.substr(0, bfentry::con::Console::kCols - 1);
  c.Write(t);
  c.Write("\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("bf-keys %s\n", BF_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "bf-keys: unrecognized argument '%s'; try 'bf-keys --help'\n", argv[i]);
    return 2;
  }

  std::string error;
  auto terminal = bfentry::con::OpenTerminal(error);
  if (!terminal) {
    std::fprintf(stderr, "bf-keys: %s\n", error.c_str());
    return 1;
  }
  bfentry::con::Install(terminal.get());
  bfentry::con::Console& c = *terminal;
  c.SetBreakCheck(false);
  bfentry::entry::ResetEngineState();
  // The form's own two bindings, so the viewer shows what the form does.
  bfentry::entry::AddCommand(bfentry::entry::cmdUser1, 1, 0x3000, 0);
  bfentry::entry::AddCommand(bfentry::entry::cmdUser2, 1, 0x3C00, 0);

  c.SetTextAttr(0x07);
  c.ClearScreen();
  c.SetTextAttr(0x0F);
  Line(c, "bf-keys: press keys to see what arrives; Esc three times in a row ends.");
  c.SetTextAttr(0x07);
  Line(c, std::string("Keyboard protocol: ") +
              (terminal->KittyKeyboard() ? "kitty (disambiguate)" : "legacy"));
  char buf[160];
  std::snprintf(buf, sizeof buf, "%-28s  %-6s  %-15s  %s", "bytes", "key", "name", "command");
  Line(c, buf);

  CommandTracker tracker;
  int escs = 0;
  while (escs < 3) {
    bfentry::con::DecodedInput in = terminal->ReadInput();
    std::string shown = Visible(in.bytes);
    if (shown.size() > 28) shown = shown.substr(0, 25) + "...";
    switch (in.kind) {
      case bfentry::con::DecodedInput::kKey: {
        std::string command = tracker.Next(in.key);
        std::snprintf(buf, sizeof buf, "%-28s  0x%04X  %-15s  %s", shown.c_str(), in.key,
                      bfentry::con::DescribeKeyWord(in.key).c_str(), command.c_str());
        escs = in.key == bfentry::con::pckey::kEsc ? escs + 1 : 0;
        break;
      }
      case bfentry::con::DecodedInput::kPasteBegin:
        std::snprintf(buf, sizeof buf, "%-28s  paste begins", shown.c_str());
        break;
      case bfentry::con::DecodedInput::kPasteEnd:
        std::snprintf(buf, sizeof buf, "%-28s  paste ends", shown.c_str());
        break;
      case bfentry::con::DecodedInput::kText:
        std::snprintf(buf, sizeof buf, "%-28s  pasted: %zu characters", shown.c_str(),
                      in.text.size());
        break;
      case bfentry::con::DecodedInput::kKittyFlags:
        std::snprintf(buf, sizeof buf, "%-28s  kitty keyboard reply (flags %d)", shown.c_str(),
                      in.value);
        break;
      case bfentry::con::DecodedInput::kCursorStyle:
        std::snprintf(buf, sizeof buf, "%-28s  cursor style reply (%d)", shown.c_str(), in.value);
        break;
      case bfentry::con::DecodedInput::kDeviceAttributes:
        std::snprintf(buf, sizeof buf, "%-28s  device attributes reply", shown.c_str());
        break;
      case bfentry::con::DecodedInput::kIgnored:
        std::snprintf(buf, sizeof buf, "%-28s  (not a key: swallowed)", shown.c_str());
        break;
      case bfentry::con::DecodedInput::kDropped:
        std::snprintf(buf, sizeof buf, "%-28s  the rest of a cut-off paste: dropped", shown.c_str());
        break;
      case bfentry::con::DecodedInput::kUnstorable:
        std::snprintf(buf, sizeof buf, "%-28s  a character code page 437 lacks: refused",
                      shown.c_str());
        break;
    }
    Line(c, buf);
  }
  c.Exit(0);
}
