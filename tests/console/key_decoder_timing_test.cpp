// SPDX-License-Identifier: MIT
// The decoder's timeouts against a simulated terminal: every byte has the
// time it arrived, and the program is now and then busy (ringing the bell,
// writing to a stalled terminal) and reads nothing.  The simulated program
// reads as the terminal backend does: whatever has arrived is read and fed
// before any deadline is judged, and a deadline expires only at the end of
// a wait in which no byte came.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using bfentry::con::DecodedInput;
using bfentry::con::KeyDecoder;

struct Arrival {
  int64_t at_ms;
  std::string bytes;
};

struct Busy {
  int64_t from_ms, to_ms;  // the program reads nothing in [from, to)
};

// What the program saw: key names, "[paste", "paste]" and "bell" for a
// burst dropped as the rest of a cut-off paste.
std::string Describe(const std::vector<DecodedInput>& inputs) {
  std::string s;
  for (const DecodedInput& in : inputs) {
    std::string word;
    if (in.kind == DecodedInput::kKey) word = bfentry::con::DescribeKeyWord(in.key);
    if (in.kind == DecodedInput::kPasteBegin) word = "[paste";
    if (in.kind == DecodedInput::kPasteEnd) word = "paste]";
    if (in.kind == DecodedInput::kDropped) word = "bell";
    for (char c : in.text) {
      if (!word.empty()) word += ' ';
      word += bfentry::con::DescribeKeyWord(bfentry::con::CharKey(static_cast<uint8_t>(c)));
    }
    if (word.empty()) continue;
    if (!s.empty()) s += ' ';
    s += word;
  }
  return s;
}

std::string Simulate(const std::vector<Arrival>& arrivals, const std::vector<Busy>& busy) {
  KeyDecoder d;
  std::vector<DecodedInput> seen;
  const int64_t never = std::numeric_limits<int64_t>::max();
  size_t next = 0;
  int64_t now = 0;
  auto busy_at = [&](int64_t t) {
    return std::any_of(busy.begin(), busy.end(),
                       [t](const Busy& b) { return t >= b.from_ms && t < b.to_ms; });
  };
  for (int steps = 0; steps < 10000; ++steps) {
    for (const Busy& b : busy)
      if (now >= b.from_ms && now < b.to_ms) now = b.to_ms;
    // Everything the terminal has sent by now, in one read.
    std::string read;
    while (next < arrivals.size() && arrivals[next].at_ms <= now) read += arrivals[next++].bytes;
    if (!read.empty()) {
      d.Feed(read, now);
    } else {
      // Wait for the next byte or the deadline, whichever comes first.
      const int64_t byte_at = next < arrivals.size() ? arrivals[next].at_ms : never;
      const int64_t deadline = d.Deadline().value_or(never);
      if (byte_at == never && deadline == never) break;
      if (deadline < byte_at) {
        now = std::max(now, deadline);
        if (busy_at(now)) continue;  // not waiting then: read first once free
        d.Expire(now);
      } else {
        now = byte_at;
      }
    }
    while (d.HasOutput()) seen.push_back(d.Pop());
  }
  return Describe(seen);
}

// Bytes arriving as `arrivals` say, the program busy as `busy` says: the
// decoder's output must read `seen`.
struct TimingCase {
  const char* what;
  std::vector<Arrival> arrivals;
  std::vector<Busy> busy;
  const char* seen;
};

template <size_t N>
void ExpectSeen(const TimingCase (&cases)[N]) {
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Simulate(c.arrivals, c.busy), c.seen);
  }
}

TEST(KeyDecoderTiming, TimeoutsOnlyExpireAfterAQuietWait) {
  const TimingCase cases[] = {
      {"a key split after ESC [ completes in time", {{0, "\x1b["}, {30, "C"}}, {}, "Right"},
      {"a key split after ESC [, its rest sent while the bell rings for the key before",
       {{0, "\x1b[6~\x1b["}, {30, "C"}}, {{1, 101}}, "PgDn Right"},
      {"the same split after the ESC", {{0, "\x1b[6~\x1b"}, {30, "[C"}}, {{1, 101}}, "PgDn Right"},
      {"the rest comes only after a quiet wait: the start stands alone",
       {{0, "\x1b[6~\x1b["}, {160, "C"}}, {{1, 101}}, "PgDn Alt-[ 'C'"},
      {"Esc, then a quiet 50 ms: Esc", {{0, "\x1b"}, {60, "x"}}, {}, "Esc 'x'"},
      {"Esc and a key 30 ms later: Alt", {{0, "\x1b"}, {30, "x"}}, {}, "Alt-X"},
      {"Esc, busy past the delay with nothing sent meanwhile: Esc",
       {{0, "\x1b"}, {150, "x"}}, {{1, 100}}, "Esc 'x'"},
      {"Esc, and the key sent during a busy spell: Alt",
       {{0, "\x1b"}, {80, "x"}}, {{1, 100}}, "Alt-X"},
      {"a cut-off sequence is swallowed after the delay; what follows is typed",
       {{0, "\x1b[1;"}, {100, "5D"}}, {}, "'5' 'D'"},
  };
  ExpectSeen(cases);
}

TEST(KeyDecoderTiming, APasteNeverActsAsKeys) {
  const TimingCase cases[] = {
      {"the program busy 3 s in the middle of a paste: the paste goes on",
       {{0, "\x1b[200~ab"}, {100, "c\nd\x1b" "e\x1b[201~"}, {3200, "\n"}}, {{50, 3050}},
       "[paste 'a' 'b' 'c' 'd' 'e' paste] Ctrl-Enter"},
      {"the terminal silent 3 s in the middle of a paste: the paste is cut and its rest "
       "dropped up to its end",
       {{0, "\x1b[200~ab"}, {3000, "c\n\x1b\t" "d\x1b[201~"}, {3100, "x"}}, {},
       "[paste 'a' 'b' paste] bell 'x'"},
      {"a cut paste whose end never comes: any burst counts again after a quiet 2 s",
       {{0, "\x1b[200~ab"}, {3000, "c\nd"}, {4500, "\r"}, {7000, "x\r"}}, {},
       "[paste 'a' 'b' paste] bell Enter 'x' Enter"},
      {"the end of a paste split across reads", {{0, "\x1b[200~a\x1b[20"}, {10, "1~\r"}}, {},
       "[paste 'a' paste] Enter"},
  };
  ExpectSeen(cases);
}

// A paste whose end mark never comes is cut after 2 s of silence (here at
// 2000 ms).  From then on, only what comes at paste speed is its rest.
TEST(KeyDecoderTiming, AfterACutPasteAPersonTypesAgain) {
  const char* cut = "[paste 'h' 'i' paste]";
  const auto after_cut = [&](const char* rest) { return std::string(cut) + rest; };
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    std::string seen;
  };
  const Case cases[] = {
      {"keys typed 150 ms apart, Esc Esc among them",
       {{0, "\x1b[200~hi"}, {2500, "x"}, {2650, "y"}, {2800, "\x1b"}, {2950, "\x1b"}},
       after_cut(" 'x' 'y' Esc Esc")},
      {"a cursor key, whole and split across reads",
       {{0, "\x1b[200~hi"}, {2500, "\x1b[A"}, {2700, "\x1b["}, {2705, "B"}},
       after_cut(" Up Down")},
      {"a UTF-8 character and an Alt key", {{0, "\x1b[200~hi"}, {2500, "\xc3\xa9"}, {2700, "\x1b" "b"}},
       after_cut(" char 0x82 Alt-B")},
      {"the rest at paste speed, in reads close together: one bell, then typing",
       {{0, "\x1b[200~hi"}, {3000, "cdef\r"}, {3001, "gh"}, {3020, "\x1b"}, {3400, "z"}},
       after_cut(" bell 'z'")},
      {"one key, then more within 30 ms: both the paste's rest",
       {{0, "\x1b[200~hi"}, {2500, "x"}, {2520, "y"}, {2800, "z"}}, after_cut(" bell 'z'")},
      {"two bursts of the rest: a bell for each",
       {{0, "\x1b[200~hi"}, {3000, "cdef"}, {3200, "ghij"}}, after_cut(" bell bell")},
      {"the missing end mark ends the cut: fast typing after it is keys",
       {{0, "\x1b[200~hi"}, {3000, "\x1b[201~"}, {3010, "ab"}}, after_cut(" 'a' 'b'")},
      {"the end mark with the rest before it", {{0, "\x1b[200~hi"}, {3000, "cd\x1b[201~ab"}},
       after_cut(" bell 'a' 'b'")},
      {"a new paste after the cut", {{0, "\x1b[200~hi"}, {3000, "\x1b[200~xy\x1b[201~\r"}},
       after_cut(" [paste 'x' 'y' paste] Enter")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Simulate(c.arrivals, {}), c.seen);
  }
}

// A busy program reads what a person typed late, with what came after it:
// bytes read together were not seen apart, so they are not keys.
TEST(KeyDecoderTiming, AfterACutPasteOnlySilenceSeenMakesAKey) {
  EXPECT_EQ(Simulate({{0, "\x1b[200~hi"}, {2500, "x"}, {2600, "y"}, {2900, "z"}}, {{2400, 2700}}),
            "[paste 'h' 'i' paste] bell 'z'");
}

}  // namespace
