// SPDX-License-Identifier: MIT
// Terminfo through ncurses' libtinfo (setupterm, tigetstr, tiparm) rather
// than S-Lang's SLtt layer.  Measured on one machine, static binaries,
// TERM=xterm-256color: setupterm plus the two dozen strings read here take
// 100-150 us, SLtt_initialize alone 180-220 us; libtinfo also has the
// general parameter interpreter (tiparm), where SLtt only formats cursor
// addresses, and it is what ncurses itself is built on, so every entry it
// ships is read as its authors meant.  The interpreter costs about 0.5 us a
// call, too much for every cost comparison of every cursor move, hence the
// compiled templates.
#include "console/terminfo.h"

#include <term.h>
#include <termios.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace bfentry::con {

namespace {

std::string Str(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

std::string Interpret(const std::string& text, int p1, int p2) {
  char* s = tiparm(text.c_str(), p1, p2);
  std::string out = s ? std::string(s) : std::string();
  // A delay the expansion itself built (none of the shipped entries does):
  // dropped, never printed.
  if (out.find("$<") != std::string::npos) {
    std::string no_pad;
    out = StripDelays(out, DelayRule{}, no_pad);
  }
  return out;
}

// Decimal digits of a parameter (terminfo's %d: a minus sign, if any, counts).
size_t DecimalSize(int v) {
  size_t n = v < 0 ? 2 : 1;
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  for (; u >= 10; u /= 10) ++n;
  return n;
}

// Renders a template; the caller has checked that it exists.
void AppendTemplate(std::string& out, const ParamCap& cap, int p1, int p2) {
  for (char c : cap.tmpl) {
    if (c == 1 || c == 2) {
      char digits[16];
      const int v = (c == 1 ? p1 : p2) + cap.offset[c - 1];
      char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
      out.append(digits, end);
    } else {
      out += c;
    }
  }
}

// Counts the template's markers into `fixed` and `uses`.
void CountMarkers(ParamCap& cap) {
  cap.fixed = 0;
  cap.uses[0] = cap.uses[1] = 0;
  for (char c : cap.tmpl) {
    if (c == 1 || c == 2) ++cap.uses[c - 1];
    else ++cap.fixed;
  }
}

// The template of a string made only of text, %p1%d / %p2%d, a leading %i
// and %% (every common terminal's moves): read off the string itself, with
// no call of the interpreter.  False for anything else.
bool CompileSimple(ParamCap& cap) {
  const std::string& t = cap.text;
  std::string tmpl;
  int inc = 0, offset[2] = {0, 0};
  bool pushed = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == 1 || c == 2) return false;  // would read as a marker
    if (c != '%') {
      tmpl += c;
      continue;
    }
    if (++i == t.size()) return false;
    if (t[i] == '%') {
      tmpl += '%';
    } else if (t[i] == 'i' && !pushed && inc == 0) {
      inc = 1;
    } else if (t[i] == 'p' && i + 3 < t.size() && (t[i + 1] == '1' || t[i + 1] == '2') &&
               t[i + 2] == '%' && t[i + 3] == 'd') {
      int which = t[i + 1] - '1';
      tmpl += static_cast<char>(which + 1);
      offset[which] = inc;
      pushed = true;
      i += 3;
    } else {
      return false;
    }
  }
  cap.tmpl = std::move(tmpl);
  cap.offset[0] = offset[0];
  cap.offset[1] = offset[1];
  CountMarkers(cap);
  return true;
}

}  // namespace

std::string StripDelays(std::string_view text, const DelayRule& rule, std::string& pad) {
  std::string out;
  out.reserve(text.size());
  const bool advised = !rule.xon && rule.padding_baud != 0 &&
                       (rule.padding_baud < 0 || rule.baud >= static_cast<unsigned>(rule.padding_baud));
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$' || i + 1 >= text.size() || text[i + 1] != '<') {
      out += text[i];
      continue;
    }
    size_t j = i + 2;
    const bool number_follows = j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '.');
    if (!number_follows || text.find('>', j) == std::string_view::npos) {
      out += "$<";
      ++i;
      continue;
    }
    // Tenths of a millisecond: digits, then at most one decimal that counts.
    long tenths = 0;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j)
      tenths = std::min(tenths * 10 + (text[j] - '0'), 100000000L);
    tenths *= 10;
    if (j < text.size() && text[j] == '.') {
      ++j;
      if (j < text.size() && text[j] >= '0' && text[j] <= '9') tenths += text[j++] - '0';
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    }
    // '*' scales by the lines affected: one, for every string sent here.
    bool mandatory = false;
    for (; j < text.size() && (text[j] == '*' || text[j] == '/'); ++j)
      if (text[j] == '/') mandatory = true;
    // tputs takes the next character for the closing '>' unseen.
    i = j;
    if ((mandatory || advised) && !rule.no_pad) {
      // A terminal without pad characters (npc) would need the program to
      // sleep; no entry shipped has both, and the delay is dropped there.
      const unsigned long long count = static_cast<unsigned long long>(tenths / 10) * rule.baud / 9000;
      pad.append(static_cast<size_t>(std::min(count, 100000ULL)), rule.pad_byte);
    }
  }
  return out;
}

unsigned BaudOf(unsigned long speed) {
  static constexpr struct {
    speed_t constant;
    unsigned baud;
  } kSpeeds[] = {
      {B0, 0},          {B50, 50},        {B75, 75},           {B110, 110},
      {B134, 134},      {B150, 150},      {B200, 200},         {B300, 300},
      {B600, 600},      {B1200, 1200},    {B1800, 1800},       {B2400, 2400},
      {B4800, 4800},    {B9600, 9600},    {B19200, 19200},     {B38400, 38400},
#ifdef B57600
      {B57600, 57600},  {B115200, 115200}, {B230400, 230400},
#endif
#ifdef B460800
      {B460800, 460800}, {B921600, 921600}, {B4000000, 4000000},
#endif
  };
  for (const auto& s : kSpeeds)
    if (s.constant == speed) return s.baud;
  return 0;
}

ParamCap CompileParam(std::string text, const DelayRule& rule) {
  ParamCap cap;
  cap.text = StripDelays(text, rule, cap.pad);
  if (cap.text.empty() || CompileSimple(cap)) return cap;
  // Expand with two marker values and look for their decimals (plus a small
  // offset, for %i); then check the template against the interpreter on
  // other values, so a string that does arithmetic or branches on its
  // parameters keeps the interpreter.
  constexpr int kMark1 = 7301, kMark2 = 5903;
  const std::string probe = Interpret(cap.text, kMark1, kMark2);
  std::string tmpl;
  for (size_t i = 0; i < probe.size();) {
    bool matched = false;
    for (int which = 0; which < 2 && !matched; ++which) {
      for (int off = 0; off <= 1 && !matched; ++off) {
        std::string digits = std::to_string((which == 0 ? kMark1 : kMark2) + off);
        if (probe.compare(i, digits.size(), digits) == 0) {
          tmpl += static_cast<char>(which + 1);
          cap.offset[which] = off;
          i += digits.size();
          matched = true;
        }
      }
    }
    if (!matched) {
      if (probe[i] == 1 || probe[i] == 2) return cap;  // would read as a marker
      tmpl += probe[i++];
    }
  }
  cap.tmpl = std::move(tmpl);
  CountMarkers(cap);
  static constexpr int kChecks[][2] = {{0, 0}, {1, 2}, {9, 10}, {23, 79}, {99, 7}, {254, 1000}};
  for (const auto& p : kChecks) {
    std::string mine;
    AppendTemplate(mine, cap, p[0], p[1]);
    if (mine != Interpret(cap.text, p[0], p[1])) {
      cap.tmpl.clear();
      break;
    }
  }
  return cap;
}

void AppendExpanded(std::string& out, const ParamCap& cap, int p1, int p2) {
  if (!cap.tmpl.empty()) AppendTemplate(out, cap, p1, p2);
  else out += Interpret(cap.text, p1, p2);
  out += cap.pad;
}

size_t ExpandedSize(const ParamCap& cap, int p1, int p2) {
  if (cap.tmpl.empty()) return Interpret(cap.text, p1, p2).size() + cap.pad.size();
  size_t n = static_cast<size_t>(cap.fixed) + cap.pad.size();
  if (cap.uses[0]) n += static_cast<size_t>(cap.uses[0]) * DecimalSize(p1 + cap.offset[0]);
  if (cap.uses[1]) n += static_cast<size_t>(cap.uses[1]) * DecimalSize(p2 + cap.offset[1]);
  return n;
}

std::string Expand(const ParamCap& cap, int p1, int p2) {
  std::string s;
  AppendExpanded(s, cap, p1, p2);
  return s;
}

bool BlinkMayShowAsBackground(const char* term) {
  // Terminfo has no word for how blink is drawn: judged by the terminal's
  // family.  rxvt and its descendants (rxvt-unicode, Eterm, mrxvt, aterm)
  // and PuTTY by default draw it as a bright background, as does the Linux
  // framebuffer console; tmux and screen hand it to the terminal they run
  // in, which may be one of those.  xterm, VTE, st, mlterm, kitty and
  // alacritty blink the text or ignore blink.
  static constexpr std::string_view kFamilies[] = {"rxvt", "urxvt", "Eterm", "mrxvt",
                                                    "aterm", "putty", "linux", "screen", "tmux"};
  const std::string_view name(term);
  for (std::string_view f : kFamilies)
    if (name.substr(0, f.size()) == f) return true;
  return false;
}

bool ReadTerminfo(const char* term, TerminfoEntry& entry, std::string& error, unsigned baud) {
  // Keep any entry already set up (ncurses' own users) and free ours, so
  // reading several entries in one process leaks nothing.
  TERMINAL* previous = cur_term;
  int status = 0;
  if (setupterm(term, -1, &status) != 0) {  // OK lives in curses.h
    // A refused entry (a hard-copy or generic terminal) may still have
    // been set up as the current one: free it too.
    if (cur_term != nullptr && cur_term != previous) del_curterm(cur_term);
    set_curterm(previous);
    error = std::string("no terminal description for TERM=") + term;
    return false;
  }
  DelayRule rule;
  rule.baud = baud;
  rule.xon = Flag("xon");
  rule.padding_baud = tigetnum("pb");
  if (rule.padding_baud < 0) rule.padding_baud = -1;
  // ncurses stores a NUL pad character as 0x80 (a C string holds no NUL).
  const std::string pad = Str("pad");
  rule.pad_byte = pad.empty() || pad[0] == '\x80' ? '\0' : pad[0];
  rule.no_pad = Flag("npc");
  // A plain string with its pad characters after it.
  auto plain = [&](const char* name) {
    std::string padding;
    std::string s = StripDelays(Str(name), rule, padding);
    return s + padding;
  };
  auto param = [&](const char* name) { return CompileParam(Str(name), rule); };
  TermCaps& k = entry.caps;
  k.cup = param("cup");
  k.hpa = param("hpa");
  k.vpa = param("vpa");
  k.cuf = param("cuf");
  k.cub = param("cub");
  k.cud = param("cud");
  k.cuu = param("cuu");
  k.ech = param("ech");
  k.cuf1 = plain("cuf1");
  k.cub1 = plain("cub1");
  k.cud1 = plain("cud1");
  k.cuu1 = plain("cuu1");
  k.cr = plain("cr");
  k.el = plain("el");
  k.clear = plain("clear");
  k.bce = Flag("bce");
  k.blink_shows = BlinkMayShowAsBackground(term);
  k.am = Flag("am");
  k.xenl = Flag("xenl");
  int colours = tigetnum("colors");
  k.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  // Combined SGR needs a terminal that takes ECMA-48's: judged by how it
  // sets colours, or without colours, reverse video.
  std::string probe = Str(colours > 0 ? "setaf" : "rev");
  k.sgr = probe.rfind("\x1b[", 0) == 0;
  entry.civis = plain("civis");
  entry.cnorm = plain("cnorm");
  entry.smkx = plain("smkx");
  entry.rmkx = plain("rmkx");
  entry.smcup = plain("smcup");
  entry.rmcup = plain("rmcup");
  entry.kbs = Str("kbs");
  entry.Se = plain("Se");
  del_curterm(cur_term);
  set_curterm(previous);
  if (!k.cup.present()) {
    error = std::string("the terminal type \"") + term + "\" cannot position the cursor";
    return false;
  }
  if (k.clear.empty()) {
    error = std::string("the terminal type \"") + term + "\" cannot clear the screen";
    return false;
  }
  return true;
}

}  // namespace bfentry::con
