// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends for keys into PC key words (scan code in
// the high byte, character in the low byte, 0 for extended keys), as a PC
// BIOS would deliver them.
//
// The decoder is a pure function of the bytes, the times they were read
// and the times the caller saw silence: it reads no clock and no terminal.  It understands xterm, tmux, screen and
// rxvt CSI and SS3 sequences with modifier parameters, the "~" keys, the
// Linux console's F-keys (ESC [ [ A..E), CSI-u and the kitty keyboard
// protocol's "disambiguate" level, xterm's modifyOtherKeys, UTF-8, and
// bracketed paste.  Terminal replies and sequences it does not know are
// swallowed whole, never typed as characters.
//
// Timing: an ESC that could still begin a sequence waits for the next byte
// for `esc_delay_ms`; if none comes by then it is the Esc key (or Alt plus
// the byte after it).  A timeout is silence seen, never time passed: callers
// feed every byte the terminal has sent before they judge a deadline, and
// call Expire() only when a wait until Deadline() brought no byte.  A busy
// program thus never splits a key, and never ends a paste, that the
// terminal sent in time.  Inside a bracketed paste no byte acts as a key
// other than a character, and the characters come as runs (kText: as many
// as the bytes fed so far hold, up to a character the code page lacks or
// the paste's end), one input for a whole read; a paste that goes silent for `paste_timeout_ms`
// is cut (ended for the program).  Until its end mark comes, or silence for
// as long again, what comes at paste speed is the rest of it and dropped
// (kDropped once a burst, so the bell can say so); a burst that begins
// after `key_gap_ms` of silence and is one key alone, followed by as long a
// silence, is a person typing and is a key again.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "code_page.h"
#include "console.h"
#include "keyboard.h"

namespace bfentry::con {

struct DecoderOptions {
  uint8_t backspace = 0x7F;  // the byte terminfo's kbs names; the other of 0x08/0x7F is Ctrl-Backspace
  int esc_delay_ms = 50;
  bool utf8 = true;          // input is UTF-8; otherwise bytes 0x80-0xFF are Latin-1
  // How long a bracketed paste may stay silent before it is taken as ended,
  // so that a terminal that never sends the paste end cannot leave every
  // later key without its controls.
  int paste_timeout_ms = 2000;
  // After a cut paste: the least silence before, and after, one key that
  // makes it typed by a person rather than the paste's rest.  A terminal
  // sends a paste's bytes far closer together; people do not type keys
  // this close.
  int key_gap_ms = 30;
  // The page typed characters become bytes through (a growing page takes
  // a byte for each new one); null: code page 437.  The caller keeps it.
  CodePage* page = nullptr;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(DecoderOptions options = {}) : options_(options) {}

  const DecoderOptions& options() const { return options_; }
  void set_options(const DecoderOptions& o) { options_ = o; }

  // Bytes read at `now_ms` (a monotonic clock in milliseconds; they
  // arrived then or, if the program was busy, earlier).  Feeding never
  // resolves anything by time: bytes that waited to be read belong with
  // what came before them.
  void Feed(std::string_view bytes, int64_t now_ms);
  // Resolves what waits if its deadline is at or before `now_ms`.  Call it
  // only when no byte came since the last Feed: after a wait that ended
  // with nothing to read, once everything already sent has been fed.
  void Expire(int64_t now_ms);
  // When Expire must be called, while an incomplete sequence, a bracketed
  // paste or the rest of a cut-off paste waits for more bytes.  A deadline
  // expired may leave one more, later (a cut-off paste's rest).
  std::optional<int64_t> Deadline() const;
  bool InPaste() const { return in_paste_; }

  // Decoded inputs, oldest first.
  bool HasOutput() const { return !out_.empty(); }
  DecodedInput Pop();
  std::deque<DecodedInput>& output() { return out_; }

 private:
  void Parse(bool final);
  // Decides a burst after a cut paste that began after a gap: true when
  // it was one key, now queued, or is still undecided (`wait`).
  bool ParseCandidate(std::string_view rest, bool final, size_t& length, bool& wait);
  void Resolve(int64_t now_ms);

  DecoderOptions options_;
  std::string buf_;  // bytes not yet decoded (an incomplete sequence)
  int64_t last_byte_ms_ = 0;
  bool in_paste_ = false;
  // A paste the terminal went silent in for paste_timeout_ms was ended for
  // the program; until its end comes, or silence again for as long, the
  // rest of it is dropped, never typed.
  bool paste_cut_ = false;
  // While paste_cut_: the bytes in buf_ began after key_gap_ms of silence
  // and may be a key typed (decided once as long a silence follows, or
  // more bytes show they are not one key).
  bool candidate_ = false;
  bool candidate_whole_ = false;  // buf_ holds that one key complete
  bool burst_dropped_ = false;    // kDropped already given for this burst
  uint8_t overflow_ = 0;  // an overlong sequence is still being swallowed
  std::deque<DecodedInput> out_;
};

// Decodes `bytes` as one burst followed by silence: convenient for tables.
std::deque<DecodedInput> DecodeAll(std::string_view bytes, DecoderOptions options = {});

}  // namespace bfentry::con
