// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/cell_encoder.h"
#include "console/terminfo.h"

namespace {

std::string Visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1b) out += "\\e";
    else if (c == 0) out += "\\0";
    else out += static_cast<char>(c);
  }
  return out;
}

// Delays as tputs treats them: acted on with pad characters at the speed,
// or dropped.
TEST(TerminfoDelays, ActedOnAsTputsWouldOrDropped) {
  const bfentry::con::DelayRule kNoFlowControl{9600, false, -1, '\0', false};
  const bfentry::con::DelayRule kXon{9600, true, -1, '\0', false};
  struct Case {
    const char* name;
    std::string text;
    bfentry::con::DelayRule rule;
    std::string out;
    size_t pad;
  } cases[] = {
      // 50 ms at 9600 baud: 9600 / 9 bits a character / 20 = 53 characters.
      {"no flow control: padded", "\x1b[H\x1b[J$<50>", kNoFlowControl, "\x1b[H\x1b[J", 53},
      {"flow control: an advised delay is dropped", "\x1b[H\x1b[J$<50>", kXon, "\x1b[H\x1b[J", 0},
      {"flow control: a mandatory one is not", "\x1b[K$<20/>", kXon, "\x1b[K", 21},
      {"proportional and a fraction (tenths count)", "\x1b[L$<3.5*>x", kNoFlowControl, "\x1b[Lx", 3},
      {"below the speed that needs padding", "\x1b[K$<20>", {9600, false, 19200, '\0', false}, "\x1b[K", 0},
      {"at that speed", "\x1b[K$<20>", {19200, false, 19200, '\0', false}, "\x1b[K", 42},
      {"speed unknown: nothing", "\x1b[K$<20/>", {0, false, -1, '\0', false}, "\x1b[K", 0},
      {"no pad characters (npc): nothing", "\x1b[K$<20/>", {9600, false, -1, '\0', true}, "\x1b[K", 0},
      {"two delays add up", "a$<10>b$<10>", kNoFlowControl, "ab", 20},
      {"a dollar alone is text", "$5 $x", kNoFlowControl, "$5 $x", 0},
      {"'$<' without a number is text", "$<x>", kNoFlowControl, "$<x>", 0},
      {"never closed: text", "\x1b[K$<20", kNoFlowControl, "\x1b[K$<20", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pad;
    EXPECT_EQ(Visible(bfentry::con::StripDelays(c.text, c.rule, pad)), Visible(c.out));
    EXPECT_EQ(pad.size(), c.pad);
    EXPECT_EQ(pad.find_first_not_of('\0'), std::string::npos);
  }
  // A parameterised move: its pad characters follow every expansion.
  bfentry::con::ParamCap cup = bfentry::con::CompileParam("\x1b[%i%p1%d;%p2%dH$<5/>", kXon);
  EXPECT_EQ(Visible(bfentry::con::Expand(cup, 2, 9)), Visible(std::string("\x1b[3;10H") + std::string(5, '\0')));
  EXPECT_EQ(bfentry::con::ExpandedSize(cup, 2, 9), bfentry::con::Expand(cup, 2, 9).size());
}

std::vector<std::string> AllEntries() {
  std::vector<std::string> names;
  FILE* p = popen("toe -a 2>/dev/null", "r");
  if (!p) return names;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    std::string s(line);
    size_t end = s.find_first_of(" \t\n");
    if (end > 0 && end != std::string::npos) names.push_back(s.substr(0, end));
  }
  pclose(p);
  return names;
}

// Every entry of the machine's terminfo database, at a speed where delays
// are acted on and at a pty's: no "$<" in any string the backend sends, nor
// in the bytes of two frames encoded on it.
TEST(TerminfoDelays, NoEntryPrintsADelay) {
  const std::vector<std::string> names = AllEntries();
  if (names.empty()) GTEST_SKIP() << "toe -a lists no terminfo entry";
  bfentry::con::PhysicalFrame f;
  f.rows = 25;
  f.cols = 80;
  f.cells.assign(25 * 80, bfentry::con::Cell{});
  auto text = [&](int row, int col, std::string_view s, uint8_t attr) {
    for (size_t i = 0; i < s.size(); ++i)
      f.cells[static_cast<size_t>(row * 80 + col) + i] = bfentry::con::Cell{static_cast<uint8_t>(s[i]), attr};
  };
  int read = 0;
  for (const std::string& name : names) {
    for (unsigned baud : {9600u, 38400u}) {
      bfentry::con::TerminfoEntry entry;
      std::string error;
      if (!bfentry::con::ReadTerminfo(name.c_str(), entry, error, baud)) continue;
      ++read;
      const bfentry::con::TermCaps& k = entry.caps;
      for (const std::string* s : std::initializer_list<const std::string*>{&k.cuf1, &k.cub1, &k.cud1, &k.cuu1, &k.cr, &k.el, &k.clear,
                                   &entry.civis, &entry.cnorm, &entry.smkx, &entry.rmkx,
                                   &entry.smcup, &entry.rmcup, &entry.Se}) {
        EXPECT_EQ(s->find("$<"), std::string::npos) << name << ": " << Visible(*s);
      }
      for (const bfentry::con::ParamCap* c : {&k.cup, &k.hpa, &k.vpa, &k.cuf, &k.cub, &k.cud, &k.cuu, &k.ech}) {
        if (!c->present()) continue;
        EXPECT_EQ(bfentry::con::Expand(*c, 3, 7).find("$<"), std::string::npos)
            << name << ": " << Visible(bfentry::con::Expand(*c, 3, 7));
      }
      f.cells.assign(25 * 80, bfentry::con::Cell{});
      text(0, 30, "brackenfly artists", 0x0E);
      text(4, 2, "Alias", 0x0F);
      text(4, 20, "Zorro               ", 0x8F);
      text(10, 5, "                                  ", 0x17);
      f.cursor_row = 5;
      f.cursor_col = 26;
      bfentry::con::TermScreen shown;
      std::string bytes;
      bfentry::con::EncodeFrame(k, f, shown, bytes);
      text(4, 20, "Z                   ", 0x08);
      text(10, 5, "x", 0x70);
      text(24, 0, "Press Esc again to save the application", 0x4E);
      f.cursor_row = 12;
      f.cursor_col = 3;
      bfentry::con::EncodeFrame(k, f, shown, bytes);
      EXPECT_EQ(bytes.find("$<"), std::string::npos) << name << " at " << baud << ": " << Visible(bytes);
    }
  }
  EXPECT_GT(read, 0);
}

}  // namespace
