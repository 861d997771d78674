// SPDX-License-Identifier: MIT
// Key names as the end-to-end tests write them (tmux's send-keys names:
// Escape, BTab, C-Left, M-b, F12, KPEnter...) turned into what the reference
// terminal sends for them in its current modes (cursor keys and keypad in
// application mode or not), through libvterm's own keyboard.
#include "ptyterm_keys.h"

#include <cstdlib>
#include <cstring>

namespace ptyterm {
namespace {

struct Named {
  const char* name;
  VTermKey key;
};

constexpr Named kNamed[] = {
    {"Escape", VTERM_KEY_ESCAPE}, {"Enter", VTERM_KEY_ENTER},    {"Tab", VTERM_KEY_TAB},
    {"BSpace", VTERM_KEY_BACKSPACE}, {"Up", VTERM_KEY_UP},       {"Down", VTERM_KEY_DOWN},
    {"Left", VTERM_KEY_LEFT},     {"Right", VTERM_KEY_RIGHT},    {"Home", VTERM_KEY_HOME},
    {"End", VTERM_KEY_END},       {"PageUp", VTERM_KEY_PAGEUP},  {"PgUp", VTERM_KEY_PAGEUP},
    {"PPage", VTERM_KEY_PAGEUP},  {"PageDown", VTERM_KEY_PAGEDOWN}, {"PgDn", VTERM_KEY_PAGEDOWN},
    {"NPage", VTERM_KEY_PAGEDOWN}, {"IC", VTERM_KEY_INS},        {"Insert", VTERM_KEY_INS},
    {"DC", VTERM_KEY_DEL},        {"Delete", VTERM_KEY_DEL},     {"KPEnter", VTERM_KEY_KP_ENTER},
};

// The length of the UTF-8 sequence `s` starts with (1 for a stray byte).
size_t Utf8Length(const std::string& s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return n <= s.size() ? n : 1;
}

}  // namespace

bool SendKey(VTerm* vt, const std::string& word, std::string* literal) {
  std::string rest = word;
  int mod = VTERM_MOD_NONE;
  // "C-", "M-", "S-" prefixes, in any order; "C-" alone or "-" is a character.
  while (rest.size() > 2 && rest[1] == '-' && (rest[0] == 'C' || rest[0] == 'M' || rest[0] == 'S')) {
    mod |= rest[0] == 'C' ? VTERM_MOD_CTRL : rest[0] == 'M' ? VTERM_MOD_ALT : VTERM_MOD_SHIFT;
    rest.erase(0, 2);
  }
  if (rest == "BTab") {
    vterm_keyboard_key(vt, VTERM_KEY_TAB, static_cast<VTermModifier>(mod | VTERM_MOD_SHIFT));
    return true;
  }
  if (rest == "Space") rest = " ";
  for (const Named& n : kNamed) {
    if (rest == n.name) {
      vterm_keyboard_key(vt, n.key, static_cast<VTermModifier>(mod));
      return true;
    }
  }
  if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'F' && rest[1] >= '1' && rest[1] <= '9') {
    int n = std::atoi(rest.c_str() + 1);
    if (n >= 1 && n <= 12 && std::to_string(n) == rest.substr(1)) {
      vterm_keyboard_key(vt, static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)),
                         static_cast<VTermModifier>(mod));
      return true;
    }
  }
  if (Utf8Length(rest) == rest.size()) {
    // One character: Ctrl folds it into the C0 range as terminals do
    // (Ctrl-? is DEL, Ctrl-Space NUL); Alt puts an Esc before it.
    std::string bytes = rest;
    if (mod & VTERM_MOD_CTRL && rest.size() == 1) {
      char c = rest[0];
      if (c == '?') {
        bytes = "\x7f";
      } else if (c == ' ' || c == '2') {
        bytes = std::string(1, '\0');
      } else if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) {
        bytes = std::string(1, static_cast<char>(c & 0x1f));
      }
    }
    if (mod & VTERM_MOD_ALT) bytes.insert(0, "\x1b");
    *literal = bytes;
    return false;
  }
  // Not a key name: sent as the text it is, as tmux does.
  *literal = word;
  return false;
}

}  // namespace ptyterm
