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

#include <charconv>
#include <cstring>
#include <string_view>

namespace con {

namespace {

std::string Str(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

std::string Interpret(const std::string& text, int p1, int p2) {
  char* s = tiparm(text.c_str(), p1, p2);
  return s ? std::string(s) : std::string();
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

ParamCap CompileParam(std::string text) {
  ParamCap cap;
  cap.text = std::move(text);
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
}

size_t ExpandedSize(const ParamCap& cap, int p1, int p2) {
  if (cap.tmpl.empty()) return Interpret(cap.text, p1, p2).size();
  size_t n = static_cast<size_t>(cap.fixed);
  if (cap.uses[0]) n += static_cast<size_t>(cap.uses[0]) * DecimalSize(p1 + cap.offset[0]);
  if (cap.uses[1]) n += static_cast<size_t>(cap.uses[1]) * DecimalSize(p2 + cap.offset[1]);
  return n;
}

std::string Expand(const ParamCap& cap, int p1, int p2) {
  std::string s;
  AppendExpanded(s, cap, p1, p2);
  return s;
}

bool ReadTerminfo(const char* term, TerminfoEntry& entry, std::string& error) {
  // Keep any entry already set up (ncurses' own users) and free ours, so
  // reading several entries in one process leaks nothing.
  TERMINAL* previous = cur_term;
  int status = 0;
  if (setupterm(term, -1, &status) != 0) {  // OK lives in curses.h
    set_curterm(previous);
    error = std::string("no terminal description for TERM=") + term;
    return false;
  }
  TermCaps& k = entry.caps;
  k.cup = CompileParam(Str("cup"));
  k.hpa = CompileParam(Str("hpa"));
  k.vpa = CompileParam(Str("vpa"));
  k.cuf = CompileParam(Str("cuf"));
  k.cub = CompileParam(Str("cub"));
  k.cud = CompileParam(Str("cud"));
  k.cuu = CompileParam(Str("cuu"));
  k.ech = CompileParam(Str("ech"));
  k.cuf1 = Str("cuf1");
  k.cub1 = Str("cub1");
  k.cud1 = Str("cud1");
  k.cuu1 = Str("cuu1");
  k.cr = Str("cr");
  k.el = Str("el");
  k.clear = Str("clear");
  k.bce = Flag("bce");
  k.am = Flag("am");
  k.xenl = Flag("xenl");
  int colours = tigetnum("colors");
  k.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  // Combined SGR needs a terminal that takes ECMA-48's: judged by how it
  // sets colours, or without colours, reverse video.
  std::string probe = Str(colours > 0 ? "setaf" : "rev");
  k.sgr = probe.rfind("\x1b[", 0) == 0;
  entry.civis = Str("civis");
  entry.cnorm = Str("cnorm");
  entry.smkx = Str("smkx");
  entry.rmkx = Str("rmkx");
  entry.smcup = Str("smcup");
  entry.rmcup = Str("rmcup");
  entry.kbs = Str("kbs");
  entry.Se = Str("Se");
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

}  // namespace con
