// SPDX-License-Identifier: MIT
// Cost of one ReadCommand call on the start-up table (defaults plus the
// driver's two bindings), for keys that stop at different depths of the
// table walk.  Reported per command read (items/s counts commands).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "entry/keys.h"
#include "entry/state.h"

namespace {

// The key source of the benchmark: cycles through `script` without end.
std::vector<bfentry::entry::KeyWord> script;
size_t next_key = 0;

bfentry::entry::KeyWord ScriptedKey() {
  bfentry::entry::KeyWord k = script[next_key];
  if (++next_key == script.size()) next_key = 0;
  return k;
}

// `keys` must make whole commands, so every call starts a fresh sequence.
void ReadCommands(benchmark::State& state, std::vector<bfentry::entry::KeyWord> keys, int commands) {
  bfentry::entry::ResetEngineState();
  bfentry::entry::AddCommand(bfentry::entry::cmdUser1, 1, 0x3000, 0);
  bfentry::entry::AddCommand(bfentry::entry::cmdUser2, 1, 0x3C00, 0);
  script = std::move(keys);
  next_key = 0;
  bfentry::entry::KeyWord last = 0;
  for (auto _ : state) {
    for (int i = 0; i < commands; ++i) {
      uint8_t cmd = bfentry::entry::ReadCommand(bfentry::entry::engine.KeyCommandTable.data(), &ScriptedKey, last);
      benchmark::DoNotOptimize(cmd);
    }
  }
  state.SetItemsProcessed(state.iterations() * commands);
}

// Shift-Tab: the second entry.
void BM_ExtendedKeyEarly(benchmark::State& state) { ReadCommands(state, {0x0F00}, 1); }
// A plain letter: no binding begins with it, which the first-key index
// answers without walking the table.
void BM_PrintableCharacter(benchmark::State& state) { ReadCommands(state, {0x2C5A}, 1); }
// Space: the last default entry.
void BM_SpaceLastDefault(benchmark::State& state) { ReadCommands(state, {0x3920}, 1); }
// F2: bound by the driver behind the defaults.
void BM_DriverBinding(benchmark::State& state) { ReadCommands(state, {0x3C00}, 1); }
// Ctrl-Q s: two keys, two walks, the second key folded.
void BM_TwoKeySequence(benchmark::State& state) { ReadCommands(state, {0x1011, 0x1F73}, 1); }
// A typing mix: letters, space, Tab, Backspace, a cursor key.
void BM_TypingMix(benchmark::State& state) {
  ReadCommands(state, {0x2C5A, 0x1265, 0x2062, 0x3920, 0x0F09, 0x0E08, 0x4B00, 0x1E61}, 8);
}

BENCHMARK(BM_ExtendedKeyEarly);
BENCHMARK(BM_PrintableCharacter);
BENCHMARK(BM_SpaceLastDefault);
BENCHMARK(BM_DriverBinding);
BENCHMARK(BM_TwoKeySequence);
BENCHMARK(BM_TypingMix);

}  // namespace
