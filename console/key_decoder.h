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
// other than a character; a paste that goes silent for `paste_timeout_ms`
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

namespace bfentry::con {

// Key word of a plain character as a US PC keyboard gives it; defined with
// the memory console, which types characters the same way.
KeyWord CharKey(uint8_t ch);

// The PC key words the decoder produces for keys without a character.
namespace pckey {
constexpr KeyWord kBreak = 0x0000;  // Ctrl-Break; the terminal's Ctrl-C
constexpr KeyWord kEsc = 0x011B;
constexpr KeyWord kEnter = 0x1C0D;
constexpr KeyWord kCtrlEnter = 0x1C0A;
constexpr KeyWord kTab = 0x0F09;
constexpr KeyWord kShiftTab = 0x0F00;
constexpr KeyWord kBackspace = 0x0E08;
constexpr KeyWord kCtrlBackspace = 0x0E7F;
constexpr KeyWord kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00;
constexpr KeyWord kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100;
constexpr KeyWord kIns = 0x5200, kDel = 0x5300;
constexpr KeyWord kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnd = 0x7500;
constexpr KeyWord kCtrlPgDn = 0x7600, kCtrlHome = 0x7700, kCtrlPgUp = 0x8400;
constexpr KeyWord kF1 = 0x3B00, kF2 = 0x3C00, kF10 = 0x4400, kF11 = 0x8500, kF12 = 0x8600;
constexpr KeyWord kAltB = 0x3000;
}  // namespace pckey

struct DecodedInput {
  enum Kind : uint8_t {
    kKey,               // `key` holds the key word
    kKittyFlags,        // the terminal answered the kitty keyboard query; `value` = its flags
    kDeviceAttributes,  // the terminal answered the device attributes query
    kCursorStyle,       // the terminal reported its cursor style; `value` = the DECSCUSR
                        // parameter (0-6), -1 when it reported none
    kPasteBegin,        // bracketed paste started / ended
    kPasteEnd,
    kIgnored,           // an unknown sequence, a reply, or a character dropped
    kUnstorable,        // a typed character the page lacks (on code page 437: Ł, €,
                        // emoji) or refuses (a growing page: `reason` says why)
    kDropped,           // the first of a burst dropped as the rest of a cut paste
  };
  Kind kind = kKey;
  KeyWord key = 0;
  bool pasted = false;  // a key between kPasteBegin and kPasteEnd (set by the console)
  int value = 0;
  std::string bytes;  // the bytes that made this input
  std::string reason;  // kUnstorable on a growing page: why, naming the character (UTF-8)
};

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

// A short human name of a key word ("Ctrl-Left", "F2", "Alt-B", "'Z'").
std::string DescribeKeyWord(KeyWord k);

}  // namespace bfentry::con
