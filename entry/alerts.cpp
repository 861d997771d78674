// SPDX-License-Identifier: MIT
#include "entry/alerts.h"

#include "console/console.h"
#include "entry/screen.h"
#include "entry/state.h"

namespace bfentry::entry {

// Reads pitch and length afresh, so changed settings apply to the next beep.
void Beep() {
  con::Console& c = con::Get();
  c.ToneOn(engine.BeepFrequency);
  c.Delay(engine.BeepDuration);
  c.ToneOff();
}

// An installed hook replaces the beep, so it must make any sound itself.
void ReportError(EntryScreen& screen, uint8_t number, const PStr& message) {
  if (screen.ErrorHook) screen.ErrorHook(screen, number, message);
  else Beep();
}

bool ReportRefusedCharacter(EntryScreen& screen, uint16_t key) {
  if (key != con::kRefusedCharKey) return false;
  ReportError(screen, kErrIllegalChar, PStr(con::Get().RefusedCharacter()));
  return true;
}

}  // namespace bfentry::entry
