// SPDX-License-Identifier: MIT
#include "entry/state.h"

#include "entry/keys.h"

namespace bfentry::entry {

EngineState engine;

namespace {
KeyWord ConsoleReadKey() { return con::Get().ReadKey(); }

// Defined after `engine`, so the reset runs on an already constructed object.
struct InitAtStartUp {
  InitAtStartUp() { ResetEngineState(); }
} init_at_start_up;
}  // namespace

void ResetEngineState() {
  engine = EngineState{};
  engine.KeyCommandTable.fill(0);
  const auto& image = DefaultKeyTableImage();
  // An image longer than 240 bytes would overwrite the closing zero.
  for (size_t i = 0; i < image.size(); ++i) engine.KeyCommandTable[i] = image[i];
  engine.GetKeyHook = &ConsoleReadKey;
  for (auto& set : engine.UserCharSets) set.set();
  for (int k = 0; k < 8; ++k) engine.LiteralSubst[k] = static_cast<uint8_t>(k + 1);
}

KeyWord ReadKeyFromHook() {
  return engine.GetKeyHook ? engine.GetKeyHook() : con::Get().ReadKey();
}

}  // namespace bfentry::entry
