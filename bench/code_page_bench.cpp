// SPDX-License-Identifier: MIT
// The cost of a key on each kind of code page, from the key read to the
// bytes for the terminal:
//   BM_TypeKey/0  code page 437 (bf-appl's);
//   BM_TypeKey/1  a growing page (entry-form's) that already holds the
//                 characters typed.
// Each iteration is one key: the string editor takes it (a "!" picture,
// so every letter is upper-cased through the page, and the letters class
// asks it too), draws the field, and the frame is composed and its
// changes encoded for xterm-256color, as the terminal backend does before
// it waits for the next key.  The text typed is the same characters on
// both pages (letters beyond ASCII that code page 437 has), so the two
// times differ only by the page: the growing page must stay within 1.1x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cell_encoder.h"
#include "console/code_page.h"
#include "console/grid_frame.h"
#include "console/memory_console.h"
#include "console/terminfo.h"
#include "entry/edit_loop.h"
#include "entry/keys.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace {

constexpr bfentry::con::KeyWord kHome = 0x4700, kEsc = 0x011B;

// Overtyped from the field's start again and again: the field's text stays
// as long, so every key costs alike.
constexpr const char* kText = "Gr\u00fc\u00dfe aus K\u00f6ln und M\u00e1laga, se\u00f1or \u00c9mile";

struct Run {
  benchmark::State* state = nullptr;
  std::vector<bfentry::con::KeyWord> keys;
  size_t next = 0;
  bfentry::con::MemoryConsole* console = nullptr;
  bfentry::con::TermCaps caps;
  bfentry::con::TermScreen shown;
  std::string out;
} run;

bfentry::entry::KeyWord NextKey() {
  run.out.clear();
  benchmark::DoNotOptimize(
      bfentry::con::EncodeChanges(run.caps, bfentry::con::GridFrame::Compose(*run.console), run.shown, run.out));
  if (!run.state->KeepRunning()) return kEsc;
  const bfentry::con::KeyWord k = run.keys[run.next];
  run.next = (run.next + 1) % run.keys.size();
  return k;
}

void BM_TypeKey(benchmark::State& state) {
  const bool growing = state.range(0) != 0;
  bfentry::con::TerminfoEntry entry;
  std::string error;
  if (!bfentry::con::ReadTerminfo("xterm-256color", entry, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  bfentry::entry::ResetEngineState();
  bfentry::con::MemoryConsole console;
  bfentry::con::Console* previous = bfentry::con::Install(&console);
  if (growing) console.SetPage(bfentry::con::CodePage::Growing());
  run = Run{};
  run.state = &state;
  run.console = &console;
  run.caps = entry.caps;
  run.caps.page = &console.Page();
  // The page's bytes for the text, taken before the clock runs.
  const std::optional<std::string> bytes = console.Page().FromUtf8(kText);
  if (!bytes) {
    state.SkipWithError("the page does not hold the text");
    return;
  }
  for (char b : *bytes) run.keys.push_back(bfentry::con::CharKey(static_cast<uint8_t>(b)));
  run.keys.push_back(kHome);

  bfentry::entry::engine.InsertMode = false;
  bfentry::entry::EntryScreen screen;
  bfentry::entry::InitEntryScreen(screen);
  bfentry::entry::ShortString<60> value;
  bfentry::entry::AddStringField(screen, "Text", 5, 2, std::string(60, '!'), 5, 10, 60, 0,
                                 nullptr, value.Var());
  bfentry::entry::engine.GetKeyHook = &NextKey;
  const uint8_t code = bfentry::entry::EditScreen(screen, 0, false);
  if (code != bfentry::entry::cmdQuit) state.SkipWithError("the screen did not end by Esc");

  bfentry::entry::DisposeEntryScreen(screen);
  bfentry::con::Install(previous);
  bfentry::entry::ResetEngineState();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeKey)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
