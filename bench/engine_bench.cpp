// SPDX-License-Identifier: MIT
// The engine on the memory console, measured by whole runs and by single
// field moves:
//   BM_FillTwentyPages/R  the form from start-up to Ctrl-Enter, every field
//                       of all 20 pages typed in, on a terminal of R rows
//                       whose frame is composed before every key, as a
//                       terminal does; items/s counts keystrokes.  At 25
//                       rows there is no status row and its line is never
//                       made; at 26 it is made only when what it shows
//                       changes (a page, insert or overtype, a begun
//                       command), not before every key.
//   BM_FieldMove/N      one Tab on a screen of N one-cell fields, row by
//                       row (14: as many as the form has; 1999: filling the
//                       window).  The fields are alike, so the two times
//                       differ only by the number of fields: they must stay
//                       within 1.5x of each other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/record.h"
#include "console/grid_frame.h"
#include "console/memory_console.h"
#include "console/screen_layout.h"
#include "entry/edit_loop.h"
#include "entry/keys.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace {

constexpr bfentry::con::KeyWord kTab = 0x0F09, kPgDn = 0x5100, kCtrlEnter = 0x1C0A, kEsc = 0x011B;

// Values shorter than their fields, so no field is left by filling it and
// every Tab moves exactly one field on.  Screen order.
const char* const kValues[14] = {"Zorro",      "ZR",        "Zed Orrin", "7",
                                 "Nowhere",    "Smallville", "1 Long Road",
                                 "z@example.org", "painter", "none at all", "5",
                                 "9",          "Somebody",  "pointillism"};

std::vector<bfentry::con::KeyWord> TwentyPageScript() {
  std::vector<bfentry::con::KeyWord> keys;
  for (int page = 0; page < app::MaxPages; ++page) {
    for (const char* v : kValues) {
      for (const char* c = v; *c; ++c) keys.push_back(bfentry::con::CharKey(static_cast<uint8_t>(*c)));
      keys.push_back(kTab);
    }
    // After the last field's Tab the form is back on Alias.
    keys.push_back(page + 1 < app::MaxPages ? kPgDn : kCtrlEnter);
  }
  return keys;
}

bool AllPagesFilled() {
  for (const app::ApplicationRecord& p : app::Pages)
    if (p.Alias.View() != kValues[0] || p.JoinAs.View() != kValues[8] ||
        p.PixPerMonth.View() != kValues[11] || p.Style.View() != kValues[13])
      return false;
  return true;
}

// Composes the frame before every key is read, as the terminal backend
// does where it flushes.
class ComposingConsole : public bfentry::con::MemoryConsole {
 public:
  bfentry::con::KeyWord ReadKey() override {
    benchmark::DoNotOptimize(bfentry::con::GridFrame::Compose(*this));
    return MemoryConsole::ReadKey();
  }
};

void BM_FillTwentyPages(benchmark::State& state) {
  const std::vector<bfentry::con::KeyWord> script = TwentyPageScript();
  for (auto _ : state) {
    state.PauseTiming();
    bfentry::entry::ResetEngineState();
    ComposingConsole console;
    console.SetTerminalSize(static_cast<int>(state.range(0)), 80);
    for (bfentry::con::KeyWord k : script) console.PushKey(k);
    bfentry::con::Console* previous = bfentry::con::Install(&console);
    state.ResumeTiming();

    const int code = app::RunApplication();

    state.PauseTiming();
    bfentry::con::Install(previous);
    if (code != 0 || console.PendingKeys() != 0 || !AllPagesFilled()) {
      state.SkipWithError("the script did not fill all 20 pages");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(script.size()));
  state.counters["keys_per_run"] = static_cast<double>(script.size());
}
BENCHMARK(BM_FillTwentyPages)->Arg(25)->Arg(26)->Unit(benchmark::kMillisecond);

// The key source of a field-move run: each key read is one iteration, so
// the time between two reads is exactly one move (leave the field, store,
// redraw it, find the next, load and draw it, start its editor).
benchmark::State* move_state = nullptr;

bfentry::entry::KeyWord NextMoveKey() { return move_state->KeepRunning() ? kTab : kEsc; }

void BM_FieldMove(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  bfentry::entry::ResetEngineState();
  bfentry::con::MemoryConsole console;
  bfentry::con::Console* previous = bfentry::con::Install(&console);
  bfentry::entry::SetPromptAttr(0x07);
  bfentry::entry::SetFieldAttr(0x08);
  bfentry::entry::SetSelFieldAttr(0x8F);
  bfentry::entry::SetClearFirstOption(true);

  bfentry::entry::EntryScreen screen;
  bfentry::entry::InitEntryScreen(screen);
  bfentry::entry::SetWrapMode(screen, 1);
  std::vector<bfentry::entry::ShortString<29>> values(static_cast<size_t>(fields));
  for (int i = 0; i < fields; ++i) {
    const auto row = static_cast<uint16_t>(i / 80 + 1), col = static_cast<uint16_t>(i % 80 + 1);
    bfentry::entry::AddStringField(screen, "", row, col, "", row, col, 1, 0, nullptr, values[i].Var());
  }

  bfentry::entry::engine.GetKeyHook = &NextMoveKey;
  move_state = &state;
  const uint8_t code = bfentry::entry::EditScreen(screen, 0, false);
  move_state = nullptr;
  if (code != bfentry::entry::cmdQuit) state.SkipWithError("the screen did not end by Esc");

  bfentry::entry::DisposeEntryScreen(screen);
  bfentry::con::Install(previous);
  bfentry::entry::ResetEngineState();
}
BENCHMARK(BM_FieldMove)->Arg(14)->Arg(1999)->Unit(benchmark::kNanosecond);

}  // namespace
