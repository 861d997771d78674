// SPDX-License-Identifier: MIT
// The decoding state machine: finds keys, replies, paste brackets and
// control strings in the byte stream and cuts it into inputs, waiting for
// more bytes while a sequence may go on.  Which key word a found key gives
// is looked up in key_tables.cpp.  A sequence decodes the same however its
// bytes are split between Feed calls; an overlong one is swallowed in
// pieces cut by position.
#include "console/key_decoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "console/key_tables_internal.h"

namespace bfentry::con {

namespace {

using namespace keytab;

constexpr uint8_t kEscByte = 0x1B;

// CSI parameters: ';' separates parameters, ':' their sub-values; an empty
// value is -1.
using Params = std::vector<std::vector<int>>;

Params ParseParams(std::string_view s) {
  Params p;
  p.emplace_back();
  p.back().push_back(-1);
  for (char c : s) {
    if (c == ';') {
      p.emplace_back();
      p.back().push_back(-1);
    } else if (c == ':') {
      p.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = p.back().back();
      if (v < 0) v = 0;
      if (v < 10000000) v = v * 10 + (c - '0');
    }
  }
  return p;
}

int Param(const Params& p, size_t i, size_t sub = 0, int fallback = -1) {
  if (i >= p.size() || sub >= p[i].size() || p[i][sub] < 0) return fallback;
  return p[i][sub];
}

DecodedInput KeyInput(KeyWord w) {
  DecodedInput d;
  if (w == kNone) {
    d.kind = DecodedInput::kIgnored;
  } else {
    d.kind = DecodedInput::kKey;
    d.key = w;
  }
  return d;
}

// A typed character by its code point: its key, or kUnstorable for a
// printable one the page lacks (controls, C1 controls, surrogates and the
// private use planes' key codes are no characters: ignored).  Code page 437
// (no page given) is looked up as the PC's keyboard has it; a growing page
// takes a byte for a character it has not met, or says why it cannot.
DecodedInput TextInput(char32_t cp, CodePage* page) {
  const bool growing = page != nullptr && page->growing();
  KeyWord w = growing && cp >= 0x80 ? kNone : CharWord(cp);
  if (w != kNone) return KeyInput(w);
  DecodedInput d;
  const bool printable = cp >= 0xA0 && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                         !(cp >= 0xE000 && cp <= 0xF8FF) && cp <= 0x10FFFF;
  if (printable && growing) {
    if (std::optional<uint8_t> byte = page->Take(cp, &d.reason)) return KeyInput(CharKey(*byte));
  }
  d.kind = printable ? DecodedInput::kUnstorable : DecodedInput::kIgnored;
  return d;
}

// A key reported by code point and modifiers (CSI-u, modifyOtherKeys): as
// CodepointWord says, except that a character the page lacks, typed with at
// most Shift, is refused rather than dropped, and that on a growing page
// every character beyond ASCII is the page's.
DecodedInput CodepointInput(int code, int shifted, Mods m, CodePage* page) {
  const bool text = !m.alt && !m.ctrl && code >= 0xA0 && code <= 0x10FFFF;
  if (text && page != nullptr && page->growing())
    return TextInput(static_cast<char32_t>(m.shift && shifted > 0 ? shifted : code), page);
  KeyWord w = CodepointWord(code, shifted, m);
  if (w != kNone || !text) return KeyInput(w);
  return TextInput(static_cast<char32_t>(m.shift && shifted > 0 ? shifted : code), page);
}

DecodedInput Ignored() {
  DecodedInput d;
  d.kind = DecodedInput::kIgnored;
  return d;
}

DecodedInput Marker(DecodedInput::Kind k, int value = 0) {
  DecodedInput d;
  d.kind = k;
  d.value = value;
  return d;
}

// The longest sequence kept while waiting for its end.  A longer one is
// swallowed in pieces of this size until its end; the pieces are cut by
// position in the sequence, never by how the bytes were read, so a
// sequence decodes the same however it is split.
constexpr size_t kMaxCsi = 64;
constexpr size_t kMaxString = 4096;

// What an overlong sequence still being swallowed is.
enum Overflow : uint8_t { kNoOverflow = 0, kCsiOverflow = 1, kStringOverflow = 2 };

struct Unit {
  size_t length = 0;  // 0: incomplete, wait for more bytes
  DecodedInput input;
};

Unit Incomplete() { return Unit{}; }
Unit Make(size_t n, DecodedInput d) { return Unit{n, std::move(d)}; }

// A UTF-8 character (or a Latin-1 byte) at the start of `b`.
Unit ParseText(std::string_view b, bool final, const DecoderOptions& o) {
  uint8_t lead = static_cast<uint8_t>(b[0]);
  if (lead < 0x80) return Make(1, KeyInput(CharWord(lead)));
  if (!o.utf8) return Make(1, TextInput(lead, o.page));
  size_t need;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) { need = 2; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { need = 3; cp = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { need = 4; cp = lead & 0x07; }
  else return Make(1, Ignored());
  for (size_t i = 1; i < need; ++i) {
    if (i >= b.size()) return final ? Make(b.size(), Ignored()) : Incomplete();
    uint8_t c = static_cast<uint8_t>(b[i]);
    // The second byte's range also rules out overlong forms, surrogates
    // and code points above U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (i == 1) {
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    if (c < lo || c > hi) return Make(i, Ignored());
    cp = cp << 6 | (c & 0x3F);
  }
  return Make(need, TextInput(cp, o.page));
}

DecodedInput InterpretCsi(uint8_t prefix, const Params& p, std::string_view inter,
                          uint8_t final, CodePage* page) {
  if (prefix == '?') {
    if (final == 'u' && inter.empty()) return Marker(DecodedInput::kKittyFlags, Param(p, 0, 0, 0));
    if (final == 'c') return Marker(DecodedInput::kDeviceAttributes);
    return Ignored();
  }
  if (prefix != 0) return Ignored();
  if (!inter.empty()) return Ignored();
  int first = Param(p, 0);
  Mods m = ModsFromParam(Param(p, 1, 0, 1));
  if (Param(p, 1, 1, 1) == 3) return Ignored();  // a kitty key release
  Special s;
  switch (final) {
    case 'u':
      if (first < 0) return Ignored();
      return CodepointInput(first, Param(p, 0, 1), m, page);
    case '~':
      if (first == 27) return CodepointInput(Param(p, 2, 0, 0), -1, m, page);
      if (first == 200) return Marker(DecodedInput::kPasteBegin);
      if (first == 201) return Ignored();  // a paste end outside a paste
      return KeyInput(TildeWord(first, m));
    // rxvt marks modified "~" keys by the final byte instead.
    case '^': return KeyInput(TildeWord(first, Mods{false, false, true}));
    case '$': return KeyInput(TildeWord(first, Mods{true, false, false}));
    case '@': return KeyInput(TildeWord(first, Mods{true, false, true}));
    case 'Z': {
      Mods z = m;
      z.shift = true;
      return KeyInput(SpecialWord(kTabKey, z));
    }
    case 'a': case 'b': case 'c': case 'd':
      return KeyInput(RxvtArrow(final, Mods{true, false, false}));
    default: break;
  }
  if (LetterSpecial(final, s)) {
    // A cursor position report (row;col R) looks like a modified F3; only
    // "1;mod R" is the key.  We never ask for the cursor position.
    if (first > 1) return Ignored();
    return KeyInput(SpecialWord(s, m));
  }
  return Ignored();  // focus reports, mouse reports, anything else
}

// ESC [ ... at the start of `b`.
Unit ParseCsi(std::string_view b, bool final, uint8_t& overflow, CodePage* page) {
  if (b.size() == 2) return final ? Make(2, KeyInput(AltWord('['))) : Incomplete();
  if (b[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E.
    if (b.size() == 3) return final ? Make(3, Ignored()) : Incomplete();
    uint8_t c = static_cast<uint8_t>(b[3]);
    if (c >= 'A' && c <= 'E') return Make(4, KeyInput(LinuxConsoleFKey(c)));
    if (c < 0x20 || c >= 0x7F) return Make(3, Ignored());
    return Make(4, Ignored());
  }
  size_t i = 2;
  uint8_t prefix = 0;
  if (b[i] == '<' || b[i] == '=' || b[i] == '>' || b[i] == '?') prefix = static_cast<uint8_t>(b[i++]);
  size_t params_begin = i;
  size_t end = std::min(b.size(), kMaxCsi);
  while (i < end) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c >= 0x30 && c <= 0x3F) { ++i; continue; }
    break;
  }
  size_t params_end = i;
  // rxvt's Shift-"~" keys end in '$', which is otherwise an intermediate.
  // Only within the length kept: past it the sequence is overlong however
  // its bytes were read.
  if (i < end && b[i] == '$' && prefix == 0 && params_end > params_begin) {
    Params p = ParseParams(b.substr(params_begin, params_end - params_begin));
    return Make(i + 1, InterpretCsi(0, p, {}, '$', page));
  }
  while (i < end) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c >= 0x20 && c <= 0x2F) { ++i; continue; }
    break;
  }
  if (i == kMaxCsi) {
    overflow = kCsiOverflow;
    return Make(i, Ignored());
  }
  if (i >= b.size()) return final ? Make(b.size(), Ignored()) : Incomplete();
  uint8_t c = static_cast<uint8_t>(b[i]);
  if (c < 0x40 || c > 0x7E) return Make(i, Ignored());  // broken off: reread that byte
  Params p = ParseParams(b.substr(params_begin, params_end - params_begin));
  return Make(i + 1, InterpretCsi(prefix, p, b.substr(params_end, i - params_end), c, page));
}

// ESC O ... at the start of `b`: cursor and F1-F4 keys in application mode,
// and the application keypad.
Unit ParseSs3(std::string_view b, bool final) {
  size_t i = 2;
  while (i < b.size() && i < kMaxCsi && b[i] >= '0' && b[i] <= '9') ++i;
  if (i == kMaxCsi) return Make(i, Ignored());
  if (i >= b.size()) {
    if (!final) return Incomplete();
    return i == 2 ? Make(2, KeyInput(AltWord('O'))) : Make(i, Ignored());
  }
  uint8_t c = static_cast<uint8_t>(b[i]);
  if (c < 0x40 || c > 0x7E) {
    if (i == 2) return Make(2, KeyInput(AltWord('O')));
    return Make(i, Ignored());
  }
  int mod = 1;
  if (i > 2) mod = ParseParams(b.substr(2, i - 2))[0][0];
  Mods m = ModsFromParam(mod);
  Special s;
  if (LetterSpecial(c, s)) return Make(i + 1, KeyInput(SpecialWord(s, m)));
  // The application keypad; its Enter has modified forms.
  if (KeyWord w = Ss3KeypadWord(c); w != kNone) return Make(i + 1, KeyInput(w));
  if (c == 'M') return Make(i + 1, KeyInput(SpecialWord(kEnterKey, m)));
  if (c >= 'a' && c <= 'd') return Make(i + 1, KeyInput(RxvtArrow(c, Mods{false, false, true})));
  return Make(i + 1, Ignored());
}

// The body of a control string from `start` on: up to and with its end
// (BEL or ST), or a piece of kMaxString bytes of a longer one.  An ESC that
// does not make ST ends the string unfinished and begins a new sequence;
// `overflow` says whether more of the string is still to come.
Unit StringBody(std::string_view b, size_t start, bool final, uint8_t& overflow) {
  for (size_t i = start; i < b.size(); ++i) {
    if (i == kMaxString) {
      overflow = kStringOverflow;
      return Make(i, Ignored());
    }
    if (b[i] == '\a') {
      overflow = kNoOverflow;
      return Make(i + 1, Ignored());
    }
    if (b[i] == '\x1b') {
      if (i + 1 >= b.size()) break;
      overflow = kNoOverflow;
      if (b[i + 1] == '\\') return Make(i + 2, Ignored());
      return i > 0 ? Make(i, Ignored()) : Unit{};
    }
  }
  if (!final) return Incomplete();
  overflow = kNoOverflow;
  return Make(b.size(), Ignored());
}

// ESC P / ESC ] / ESC _ / ESC ^ / ESC X: a control string up to ST (ESC \)
// or BEL.  Such strings are only ever replies; alone, the two bytes are Alt
// plus the character.
Unit ParseString(std::string_view b, bool final, uint8_t& overflow) {
  if (b.size() == 2) return final ? Make(2, KeyInput(AltWord(static_cast<uint8_t>(b[1])))) : Incomplete();
  Unit u = StringBody(b, 2, final, overflow);
  if (b[1] == 'P' && u.length >= 4 && overflow == kNoOverflow) {
    std::string_view body = b.substr(2, u.length - 2);
    if (body.size() >= 2 && body.substr(body.size() - 2) == "\x1b\\") body.remove_suffix(2);
    else if (!body.empty() && body.back() == '\a') body.remove_suffix(1);
    else return u;  // cut off: no report
    // A setting report (DECRQSS) for the cursor style, DECSCUSR: "1$r"
    // (xterm before patch 354 says "0$r") and its parameter, "2 q".  A
    // report of nothing (the terminal refuses the request) is value -1;
    // reports of other settings stay ignored.
    if (body.size() >= 3 && (body[0] == '0' || body[0] == '1') && body.substr(1, 2) == "$r") {
      std::string_view setting = body.substr(3);
      if (setting.empty()) {
        u.input = Marker(DecodedInput::kCursorStyle, -1);
      } else if (setting.size() >= 2 && setting.size() <= 4 &&
                 setting.substr(setting.size() - 2) == " q") {
        std::string_view digits = setting.substr(0, setting.size() - 2);
        if (digits.find_first_not_of("0123456789") == std::string_view::npos)
          u.input = Marker(DecodedInput::kCursorStyle,
                           digits.empty() ? 0 : std::stoi(std::string(digits)));
      }
    }
  }
  return u;
}

// More of an overlong CSI sequence: parameter and intermediate bytes up to
// the final byte.  A byte that cannot be in a sequence ends it unfinished.
Unit ContinueCsi(std::string_view b, bool final, uint8_t& overflow) {
  size_t end = std::min(b.size(), kMaxCsi);
  for (size_t i = 0; i < end; ++i) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    if (c >= 0x20 && c <= 0x3F) continue;
    overflow = kNoOverflow;
    if (c >= 0x40 && c <= 0x7E) return Make(i + 1, Ignored());
    if (i == 0) return Unit{};  // nothing of it here: decode the byte afresh
    return Make(i, Ignored());
  }
  if (end == kMaxCsi) return Make(end, Ignored());
  if (final) {
    overflow = kNoOverflow;
    return Make(b.size(), Ignored());
  }
  return Incomplete();
}

// One input at the start of `b` outside a paste.  `final`: no more bytes
// will join these.
Unit ParseGround(std::string_view b, bool final, const DecoderOptions& o, uint8_t& overflow) {
  uint8_t b0 = static_cast<uint8_t>(b[0]);
  if (b0 != kEscByte) {
    if (b0 < 0x20 || b0 == 0x7F) return Make(1, KeyInput(ControlWord(b0, o.backspace)));
    return ParseText(b, final, o);
  }
  if (b.size() == 1) return final ? Make(1, KeyInput(pckey::kEsc)) : Incomplete();
  uint8_t b1 = static_cast<uint8_t>(b[1]);
  switch (b1) {
    case '[': return ParseCsi(b, final, overflow, o.page);
    case 'O': return ParseSs3(b, final);
    case kEscByte: return Make(1, KeyInput(pckey::kEsc));  // Esc Esc: two Escs
    case 'P': case ']': case '_': case '^': case 'X': return ParseString(b, final, overflow);
    default: break;
  }
  // Esc + a key: the terminal's way of sending Alt + that key.
  if (b1 >= 0x20 && b1 < 0x7F) return Make(2, KeyInput(AltWord(b1)));
  if (b1 == 0x7F || b1 == 0x08) return Make(2, KeyInput(SpecialWord(kBackspaceKey, Mods{false, true, false})));
  if (b1 == '\r' || b1 == '\n') return Make(2, KeyInput(SpecialWord(kEnterKey, Mods{false, true, false})));
  if (b1 == '\t') return Make(2, KeyInput(SpecialWord(kTabKey, Mods{false, true, false})));
  if (b1 >= 0x01 && b1 <= 0x1A) return Make(2, KeyInput(AltWord('a' + b1 - 1)));
  if (b1 < 0x20) return Make(2, Ignored());
  // Esc + a non-ASCII character: no PC Alt key; the character stands alone.
  return Make(1, Ignored());
}

constexpr std::string_view kPasteEnd = "\x1b[201~";

// One input inside a bracketed paste: characters only; controls (CR, LF,
// Tab, Esc and the rest) are dropped so a paste cannot act as keys.
Unit ParsePaste(std::string_view b, bool final, const DecoderOptions& o) {
  uint8_t b0 = static_cast<uint8_t>(b[0]);
  if (b0 == kEscByte) {
    size_t n = std::min(b.size(), kPasteEnd.size());
    if (b.substr(0, n) == kPasteEnd.substr(0, n)) {
      if (n == kPasteEnd.size()) return Make(n, Marker(DecodedInput::kPasteEnd));
      if (!final) return Incomplete();
    }
    return Make(1, Ignored());
  }
  if (b0 < 0x20 || b0 == 0x7F) return Make(1, Ignored());
  return ParseText(b, final, o);
}

// As many pasted characters at the start of `b` as come before anything
// that is an input of its own (the paste's end, a character the page
// lacks, or what may be either once more bytes come): their bytes appended
// to `text`, one for each character, as ParsePaste would give them key by
// key; controls and broken UTF-8 among them are dropped.  Returns the bytes
// taken, 0 when `b` begins with such an input.
size_t PasteRun(std::string_view b, bool final, const DecoderOptions& o, std::string& text) {
  size_t i = 0;
  while (i < b.size()) {
    const uint8_t c = static_cast<uint8_t>(b[i]);
    // Printable ASCII is the same byte on every code page: no lookup.
    if (c >= 0x20 && c < 0x7F) {
      text.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (c == kEscByte) {
      const size_t n = std::min(b.size() - i, kPasteEnd.size());
      if (b.substr(i, n) == kPasteEnd.substr(0, n) && (n == kPasteEnd.size() || !final)) break;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      ++i;
      continue;
    }
    Unit u = ParseText(b.substr(i), final, o);
    if (u.length == 0 || u.input.kind == DecodedInput::kUnstorable) break;
    if (u.input.kind == DecodedInput::kKey) text.push_back(static_cast<char>(u.input.key & 0xFF));
    i += u.length;
  }
  return i;
}

}  // namespace

void KeyDecoder::Parse(bool final) {
  size_t pos = 0;
  while (pos < buf_.size()) {
    std::string_view rest(buf_);
    rest.remove_prefix(pos);
    if (candidate_) {
      size_t length = 0;
      bool wait = false;
      if (ParseCandidate(rest, final, length, wait)) {
        if (wait) break;
        pos += length;
        continue;
      }
      // More than one key at paste speed: the burst is the paste's rest.
    }
    if (overflow_ == kNoOverflow && (in_paste_ || paste_cut_)) {
      // A paste's characters in one input for all of them, not one for
      // each: a long paste costs a few inputs per read, not one per byte.
      DecodedInput run;
      run.text.reserve(rest.size());
      if (size_t n = PasteRun(rest, final, options_, run.text); n > 0) {
        if (paste_cut_) {
          run.text.clear();
          run.kind = burst_dropped_ ? DecodedInput::kIgnored : DecodedInput::kDropped;
          burst_dropped_ = true;
        } else {
          run.kind = run.text.empty() ? DecodedInput::kIgnored : DecodedInput::kText;
        }
        run.bytes.assign(rest.substr(0, n));
        out_.push_back(std::move(run));
        pos += n;
        continue;
      }
    }
    const bool continuing = overflow_ != kNoOverflow;
    // Made in place: an input is built once and moved once, onto out_.
    Unit u = [&] {
      if (overflow_ == kCsiOverflow) return ContinueCsi(rest, final, overflow_);
      if (overflow_ == kStringOverflow) return StringBody(rest, 0, final, overflow_);
      if (in_paste_ || paste_cut_) return ParsePaste(rest, final, options_);
      return ParseGround(rest, final, options_, overflow_);
    }();
    if (!continuing && (in_paste_ || paste_cut_)) {
      if (paste_cut_ && u.length > 0) {
        // The rest of a cut-off paste: dropped, its end included; the
        // first of a burst says so.
        if (u.input.kind == DecodedInput::kPasteEnd) {
          paste_cut_ = false;
          u.input = Ignored();
        } else if (!burst_dropped_) {
          burst_dropped_ = true;
          u.input = Marker(DecodedInput::kDropped);
        } else {
          u.input = Ignored();
        }
      }
    }
    // An overlong sequence that ended just before these bytes: decode them
    // afresh.
    if (u.length == 0 && continuing && overflow_ == kNoOverflow) continue;
    if (u.length == 0) break;
    u.input.bytes.assign(rest.substr(0, u.length));
    if (u.input.kind == DecodedInput::kPasteBegin) in_paste_ = true;
    if (u.input.kind == DecodedInput::kPasteEnd) in_paste_ = false;
    out_.push_back(std::move(u.input));
    pos += u.length;
  }
  buf_.erase(0, pos);
}

bool KeyDecoder::ParseCandidate(std::string_view rest, bool final, size_t& length, bool& wait) {
  candidate_whole_ = false;
  uint8_t overflow = kNoOverflow;
  Unit u = ParseGround(rest, final, options_, overflow);
  if (u.length == 0) {
    wait = true;  // an unfinished sequence: the Esc delay decides it
    return true;
  }
  const std::string_view unit = rest.substr(0, u.length);
  if (unit == kPasteEnd) {
    // The end the cut paste lacked: keys count again from here on.  Its
    // bytes still come out, as nothing, so every byte fed is accounted for.
    candidate_ = false;
    paste_cut_ = false;
    DecodedInput end = Ignored();
    end.bytes.assign(unit);
    out_.push_back(std::move(end));
    length = u.length;
    return true;
  }
  if (u.input.kind == DecodedInput::kPasteBegin) {
    // A new paste: the old one is over for good.
    candidate_ = false;
    paste_cut_ = false;
    in_paste_ = true;
  } else if (overflow != kNoOverflow || u.length < rest.size()) {
    candidate_ = false;
    return false;
  } else if (!final) {
    candidate_whole_ = true;
    wait = true;  // one key so far: typed, if silence follows
    return true;
  }
  candidate_ = false;
  u.input.bytes.assign(unit);
  out_.push_back(std::move(u.input));
  length = u.length;
  return true;
}

void KeyDecoder::Resolve(int64_t now_ms) {
  if (paste_cut_ && (candidate_ || !buf_.empty())) {
    // A burst after the cut, silent since: decided; the cut goes on.
    Parse(true);
    return;
  }
  Parse(true);
  overflow_ = kNoOverflow;  // after a pause, what comes is new input
  if (paste_cut_) {
    paste_cut_ = false;  // silent again for as long: keys count again
  } else if (in_paste_) {
    // The paste is over for the program; whatever of it still comes is
    // dropped, timed from now.
    in_paste_ = false;
    paste_cut_ = true;
    burst_dropped_ = false;
    last_byte_ms_ = now_ms;
    out_.push_back(Marker(DecodedInput::kPasteEnd));
  }
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  const DecoderOptions& o = options_;
  if (paste_cut_) {
    if (candidate_ && candidate_whole_) return last_byte_ms_ + o.key_gap_ms;
    if (candidate_) return last_byte_ms_ + std::max(o.key_gap_ms, o.esc_delay_ms);
    if (!buf_.empty()) return last_byte_ms_ + o.key_gap_ms;
    return last_byte_ms_ + o.paste_timeout_ms;
  }
  if (in_paste_) return last_byte_ms_ + o.paste_timeout_ms;
  if (!buf_.empty() || overflow_ != kNoOverflow) return last_byte_ms_ + o.esc_delay_ms;
  return std::nullopt;
}

void KeyDecoder::Expire(int64_t now_ms) {
  std::optional<int64_t> d = Deadline();
  if (d && now_ms >= *d) Resolve(now_ms);
}

void KeyDecoder::Feed(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  // No deadline is judged here: these bytes may be the rest of what waits,
  // sent in time but read late because the program was busy.  Only a gap
  // before them starts a new burst.
  if (paste_cut_ && now_ms - last_byte_ms_ >= options_.key_gap_ms) {
    burst_dropped_ = false;
    if (buf_.empty()) candidate_ = true;
  }
  buf_.append(bytes);
  last_byte_ms_ = std::max(last_byte_ms_, now_ms);
  Parse(false);
}

DecodedInput KeyDecoder::Pop() {
  DecodedInput d = std::move(out_.front());
  out_.pop_front();
  return d;
}

std::deque<DecodedInput> DecodeAll(std::string_view bytes, DecoderOptions options) {
  KeyDecoder d(options);
  d.Feed(bytes, 0);
  d.Expire(INT64_MAX / 2);
  return std::move(d.output());
}

}  // namespace bfentry::con
