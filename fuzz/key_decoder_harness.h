// SPDX-License-Identifier: MIT
// Feeds terminal bytes into the key decoder in bursts with gaps between them,
// the way a terminal backend would (expiring a pending sequence when its
// deadline has passed), and checks after every step:
//   - every byte fed comes out exactly once, in order, in the `bytes` of the
//     decoded inputs (nothing lost, nothing made up), so no input has more
//     keys than bytes;
//   - every key has at least one byte behind it, and a run of pasted
//     characters at least one byte for each;
//   - a deadline never lies before the time of the last bytes, and expiring
//     at a deadline leaves at most one more, later than it (the end of a
//     cut-off paste's remainder), whose expiry resolves everything (so the
//     backend never spins and decoding always ends);
//   - inside a bracketed paste only characters arrive, never a control or
//     an extended key, and runs of them arrive nowhere else;
//   - bursts that arrive at the same moment decode as one burst would (a
//     paste's runs may be cut elsewhere: what they hold is compared).
// Used by the libFuzzer target and by the plain regression test.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace key_decoder_harness {

// Input format: one options byte (bit 0: Backspace sends 0x08; bit 1: input
// is not UTF-8), then bursts, each a header byte and up to 32 bytes: the
// low 5 bits are the burst's length minus one, the high 3 bits index the gap
// before it.  The gaps sit around the Esc delay (50 ms) and the paste
// timeout (2000 ms), where timing decides how bytes are read.
inline constexpr int64_t kGapsMs[8] = {0, 1, 10, 49, 50, 51, 1999, 2001};

struct Burst {
  int64_t at_ms;
  std::string bytes;
};

struct Input {
  bfentry::con::DecoderOptions options;
  std::vector<Burst> bursts;
};

inline Input Parse(const uint8_t* data, size_t size) {
  Input in;
  if (size == 0) return in;
  in.options.backspace = (data[0] & 1) ? 0x08 : 0x7F;
  in.options.utf8 = (data[0] & 2) == 0;
  int64_t now = 0;
  for (size_t i = 1; i < size;) {
    const uint8_t header = data[i++];
    const size_t length = (header & 0x1F) + 1u;
    now += kGapsMs[header >> 5];
    const size_t n = std::min(length, size - i);
    in.bursts.push_back({now, std::string(reinterpret_cast<const char*>(data + i), n)});
    i += n;
  }
  return in;
}

struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Checker {
 public:
  explicit Checker(const bfentry::con::DecoderOptions& o) : decoder_(o) {}

  void Feed(const std::string& bytes, int64_t now) {
    // The backend waited for these bytes: a deadline passed in the wait
    // expired when it passed.
    for (int round = 0; round < 2; ++round)
      if (auto d = decoder_.Deadline(); d && *d <= now) Expire(*d, round);
    fed_ += bytes;
    decoder_.Feed(bytes, now);
    Drain();
    if (bytes.empty()) return;
    if (auto d = decoder_.Deadline(); d && *d < now)
      throw Broken("deadline " + std::to_string(*d) + " before the bytes of " +
                   std::to_string(now));
  }

  // Resolves whatever waits, as the backend does when its wait times out.
  void Finish() {
    for (int round = 0; round < 2; ++round)
      if (auto d = decoder_.Deadline()) Expire(*d, round);
    if (out_ != fed_) throw Broken("bytes fed and bytes decoded differ at the end");
  }

  const std::vector<bfentry::con::DecodedInput>& inputs() const { return inputs_; }

 private:
  // `round` 0: the first deadline passed since the last bytes; 1: the one
  // it left.
  void Expire(int64_t at, int round) {
    decoder_.Expire(at);
    Drain();
    if (auto d = decoder_.Deadline(); d && (round == 1 || *d <= at))
      throw Broken("expiring at the deadline " + std::to_string(at) +
                   " left a new deadline " + std::to_string(*d));
  }

  void Drain() {
    while (decoder_.HasOutput()) {
      bfentry::con::DecodedInput in = decoder_.Pop();
      out_ += in.bytes;
      if (fed_.compare(0, out_.size(), out_) != 0)
        throw Broken("decoded bytes are not the bytes fed (input " +
                     std::to_string(inputs_.size()) + ")");
      if (in.kind == bfentry::con::DecodedInput::kKey) {
        if (in.bytes.empty()) throw Broken("a key from no bytes");
        const uint8_t ch = in.key & 0xFF;
        if (in_paste_ && (ch < 0x20 || ch == 0x7F))
          throw Broken("pasted bytes '" + in.bytes + "' gave the key " +
                       bfentry::con::DescribeKeyWord(in.key));
      }
      if (in.kind == bfentry::con::DecodedInput::kText) {
        if (!in_paste_) throw Broken("pasted text '" + in.text + "' outside a paste");
        if (in.text.empty() || in.text.size() > in.bytes.size())
          throw Broken("a run of " + std::to_string(in.text.size()) + " characters from " +
                       std::to_string(in.bytes.size()) + " bytes");
        for (char c : in.text)
          if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)
            throw Broken("pasted bytes '" + in.bytes + "' gave a control in a run");
      }
      if (in.kind == bfentry::con::DecodedInput::kPasteBegin) in_paste_ = true;
      if (in.kind == bfentry::con::DecodedInput::kPasteEnd) in_paste_ = false;
      inputs_.push_back(std::move(in));
    }
  }

  bfentry::con::KeyDecoder decoder_;
  std::string fed_, out_;
  bool in_paste_ = false;
  std::vector<bfentry::con::DecodedInput> inputs_;
};

// Inside a paste, runs of characters and the dropped bytes next to them
// taken together: where reads split a paste's runs is not what decoding
// decides.
template <typename Inputs>
std::vector<bfentry::con::DecodedInput> JoinRuns(const Inputs& inputs) {
  using bfentry::con::DecodedInput;
  std::vector<DecodedInput> out;
  bool in_paste = false, joining = false;
  for (const DecodedInput& in : inputs) {
    const bool part = in_paste && (in.kind == DecodedInput::kText || in.kind == DecodedInput::kIgnored);
    if (part && joining) {
      DecodedInput& run = out.back();
      run.bytes += in.bytes;
      run.text += in.text;
      if (!run.text.empty()) run.kind = DecodedInput::kText;
    } else {
      out.push_back(in);
    }
    joining = part;
    if (in.kind == DecodedInput::kPasteBegin) in_paste = true;
    if (in.kind == DecodedInput::kPasteEnd) in_paste = false;
  }
  return out;
}

inline bool SameInputs(const std::vector<bfentry::con::DecodedInput>& inputs_a,
                       const std::deque<bfentry::con::DecodedInput>& inputs_b) {
  const std::vector<bfentry::con::DecodedInput> a = JoinRuns(inputs_a), b = JoinRuns(inputs_b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].key != b[i].key || a[i].value != b[i].value ||
        a[i].bytes != b[i].bytes || a[i].text != b[i].text)
      return false;
  return true;
}

// Runs one input; returns the first broken rule, or an empty string.
inline std::string Run(const uint8_t* data, size_t size) {
  const Input in = Parse(data, size);
  try {
    Checker timed(in.options);
    for (const Burst& b : in.bursts) timed.Feed(b.bytes, b.at_ms);
    timed.Finish();

    // The same bursts with no time between them.
    Checker burst(in.options);
    std::string all;
    for (const Burst& b : in.bursts) {
      burst.Feed(b.bytes, 0);
      all += b.bytes;
    }
    burst.Finish();
    if (!SameInputs(burst.inputs(), bfentry::con::DecodeAll(all, in.options)))
      throw Broken("bursts at one moment decode unlike one burst");
  } catch (const Broken& e) {
    return e.what();
  }
  return {};
}

}  // namespace key_decoder_harness
