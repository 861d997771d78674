// SPDX-License-Identifier: MIT
#include "console/bell_bursts_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Asked {
  int64_t at_ms, length_ms;
};

// Which of the tones asked for ring: '1' rings, '.' is part of a burst.
std::string Rings(const std::vector<Asked>& tones) {
  bfentry::con::BellBursts b;
  std::string s;
  for (const Asked& t : tones) s += b.Ring(t.at_ms, t.length_ms) ? '1' : '.';
  return s;
}

TEST(BellBursts, OneBelPerBurstOfRefusedInput) {
  struct Case {
    const char* what;
    std::vector<Asked> tones;
    const char* rings;
  };
  std::vector<Asked> held, pasted;
  for (int i = 0; i < 60; ++i) held.push_back({i * 33, 100});  // autorepeat, 2 s
  for (int i = 0; i < 1000; ++i) pasted.push_back({i / 100, 0});  // refused characters
  const Case cases[] = {
      {"the first tone rings, also at time 0", {{0, 100}}, "1"},
      {"keys refused 150 ms apart each ring", {{0, 100}, {150, 100}, {300, 100}}, "111"},
      {"a key held down rings once", held, nullptr},
      {"a paste of refused characters, tones without a length, rings once", pasted, nullptr},
      {"a second burst after a quiet spell rings again", {{0, 0}, {50, 0}, {149, 0}, {250, 0}},
       "1..1"},
      {"a long tone keeps its burst going for its length", {{0, 500}, {400, 100}, {600, 100}},
       "1.1"},
      {"a short tone after a long one does not cut it short", {{0, 500}, {10, 0}, {200, 0}},
       "1.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string want = c.rings ? c.rings : "1" + std::string(c.tones.size() - 1, '.');
    EXPECT_EQ(Rings(c.tones), want);
  }
}

}  // namespace
