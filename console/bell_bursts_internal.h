// SPDX-License-Identifier: MIT
// Which tones the terminal bell sounds: a terminal's bell is one BEL byte
// of its own length, so a tone asked for while a burst of refused input is
// still going on (the previous tone asked for less than its length, and at
// least kBellBurstGapMs, ago) adds nothing.  A held key or a paste of
// refused characters thus rings once, not once a key.  Pure: the time is
// passed in.
#pragma once

#include <cstdint>

namespace bfentry::con {

// The least quiet between two tones that ring apart, in milliseconds.
inline constexpr int64_t kBellBurstGapMs = 100;

class BellBursts {
 public:
  // A tone of `length_ms` asked for at `now_ms` (a monotonic clock): true
  // when it begins a burst and a BEL is to be sent.  Every tone, rung or
  // not, keeps the burst going for its length (or the gap) from now.
  bool Ring(int64_t now_ms, int64_t length_ms) {
    const bool ring = !started_ || now_ms >= quiet_from_;
    const int64_t until = now_ms + (length_ms > kBellBurstGapMs ? length_ms : kBellBurstGapMs);
    if (ring || until > quiet_from_) quiet_from_ = until;
    started_ = true;
    return ring;
  }

 private:
  bool started_ = false;
  int64_t quiet_from_ = 0;  // a tone asked for from then on rings
};

}  // namespace bfentry::con
