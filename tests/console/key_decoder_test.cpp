// SPDX-License-Identifier: MIT
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/code_page.h"

namespace {

using bfentry::con::DecodedInput;
using bfentry::con::DecoderOptions;
using bfentry::con::KeyDecoder;
using bfentry::con::KeyWord;

// Printable form of a byte string for failure messages.
std::string Show(std::string_view bytes) {
  std::string s;
  // Room for the four characters of an escape such as \x9f and the closing NUL.
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == 0x1B) s += "\\e";
    else if (c < 0x20 || c >= 0x7F) { std::snprintf(buf, sizeof buf, "\\x%02x", c); s += buf; }
    else s += static_cast<char>(c);
  }
  return s;
}

std::vector<KeyWord> KeysOf(const std::deque<DecodedInput>& in) {
  std::vector<KeyWord> keys;
  for (const auto& d : in) {
    if (d.kind == DecodedInput::kKey) keys.push_back(d.key);
    if (d.kind == DecodedInput::kText)
      for (char c : d.text) keys.push_back(bfentry::con::CharKey(static_cast<uint8_t>(c)));
  }
  return keys;
}

std::vector<KeyWord> Keys(std::string_view bytes, DecoderOptions o = {}) {
  return KeysOf(bfentry::con::DecodeAll(bytes, o));
}

// In a key word the low byte is the character and the high byte the PC scan code: 0x2C5A is 'Z' on
// key 0x2C. A low byte of 0 marks keys without a character, such as 0x4800 for Up, and characters
// beyond ASCII have a high byte of 0, such as 0x0082.
struct Case {
  const char* terminal;
  std::string bytes;
  std::vector<KeyWord> keys;
};

// What xterm, tmux, screen, rxvt and the Linux console send for the keys
// the form binds, and a few beyond.
const std::vector<Case>& LegacyCases() {
  // Literals such as "\x1b" "b" are split because a hex escape takes in all the hex digits that
  // follow it. The NUL case gives its length, since a plain C string would end there. The number
  // after the semicolon is 1 plus the modifier bits (Shift 1, Alt 2, Ctrl 4): 5 is Ctrl, and 6 is
  // Ctrl with Shift, which here gives the same word as Ctrl alone.
  static const std::vector<Case> cases = {
      {"xterm", "\x1b[A", {0x4800}},
      {"xterm app cursor", "\x1bOA", {0x4800}},
      {"xterm", "\x1b[B\x1b[C\x1b[D", {0x5000, 0x4D00, 0x4B00}},
      {"xterm", "\x1b[H", {0x4700}},
      {"xterm app cursor", "\x1bOH\x1bOF", {0x4700, 0x4F00}},
      {"xterm", "\x1b[F", {0x4F00}},
      {"xterm", "\x1b[5~\x1b[6~", {0x4900, 0x5100}},
      {"xterm", "\x1b[2~\x1b[3~", {0x5200, 0x5300}},
      {"xterm", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}},
      {"xterm", "\x1b[1;5F\x1b[1;5H", {0x7500, 0x7700}},
      {"xterm", "\x1b[6;5~\x1b[5;5~", {0x7600, 0x8400}},
      {"xterm ctrl+shift", "\x1b[1;6D", {0x7300}},
      {"xterm alt", "\x1b[1;3A\x1b[3;3~", {0x9800, 0xA300}},
      {"xterm shift", "\x1b[1;2A", {0x4800}},
      {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
      {"xterm", "\x1b[15~\x1b[17~\x1b[21~", {0x3F00, 0x4000, 0x4400}},
      {"xterm", "\x1b[23~\x1b[24~", {0x8500, 0x8600}},
      {"xterm modified F", "\x1b[1;2P\x1b[15;5~\x1b[1;3Q", {0x5400, 0x6200, 0x6900}},
      {"xterm", "\x1b[Z", {0x0F00}},
      {"xterm meta", "\x1b" "b\x1b" "B\x1b" "1\x1b-", {0x3000, 0x3000, 0x7800, 0x8200}},
      {"xterm meta", "\x1b\x7f\x1b\r", {0x0E00, 0x1C00}},
      {"tmux", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
      {"screen", "\x1bOA\x1b[1~\x1b[4~\x1b[3~", {0x4800, 0x4700, 0x4F00, 0x5300}},
      {"rxvt", "\x1b[7~\x1b[8~\x1b[11~", {0x4700, 0x4F00, 0x3B00}},
      {"rxvt ctrl", "\x1bOd\x1bOc\x1b[5^\x1b[6^\x1b[7^\x1b[8^",
       {0x7300, 0x7400, 0x8400, 0x7600, 0x7700, 0x7500}},
      {"rxvt shift", "\x1b[a\x1b[2$", {0x4800, 0x5200}},
      {"linux", "\x1b[[A\x1b[[B\x1b[[E", {0x3B00, 0x3C00, 0x3F00}},
      {"linux", "\x1b[G\x1b[25~\x1b[34~", {0x4C00, 0x5400, 0x5B00}},
      {"app keypad", "\x1bOp\x1bOk\x1bOM", {0x5230, 0x4E2B, 0x1C0D}},
      {"characters", "Za1 ~", {0x2C5A, 0x1E61, 0x0231, 0x3920, 0x297E}},
      {"controls", "\r\t\n", {0x1C0D, 0x0F09, 0x1C0A}},
      {"controls", "\x01\x19\x0b\x11", {0x1E01, 0x1519, 0x250B, 0x1011}},
      {"Ctrl-C is Ctrl-Break", "\x03", {0x0000}},
      {"Ctrl-Z, Ctrl-\\, Ctrl-G are keys", "\x1a\x1c\x07", {0x2C1A, 0x2B1C, 0x2207}},
      {"NUL is not Ctrl-Break", std::string("\0", 1), {0x0300}},
      {"backspace is kbs (DEL)", "\x7f\x08", {0x0E08, 0x0E7F}},
      {"UTF-8 to CP437", "\xc3\xa9\xc3\xbc\xe2\x96\x91\xc2\xa3", {0x0082, 0x0081, 0x00B0, 0x009C}},
      {"characters CP437 lacks", "\xe2\x82\xac" "a\xe2\x98\xba", {0x1E61}},
      {"invalid UTF-8", "\xff\xc0\x80\xed\xa0\x80" "b", {0x3062}},
      {"UTF-8 cut by ASCII", "\xc3Z", {0x2C5A}},
  };
  return cases;
}

TEST(KeyDecoder, LegacySequencesGiveTheirPcKeyWords) {
  for (const Case& c : LegacyCases()) {
    SCOPED_TRACE(std::string(c.terminal) + ": " + Show(c.bytes));
    EXPECT_EQ(Keys(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
  // Byte by byte, 10 ms apart: well inside the Esc delay.
  for (const Case& c : LegacyCases()) {
    SCOPED_TRACE(std::string(c.terminal) + ": " + Show(c.bytes));
    KeyDecoder d;
    int64_t t = 0;
    // The view points at the loop's own copy of one byte, which is gone after the call, so the
    // decoder must keep the bytes of an unfinished sequence itself.
    for (char b : c.bytes) d.Feed(std::string_view(&b, 1), t += 10);
    // Runs the clock well past the Esc delay, so that nothing still waiting is missed.
    d.Expire(t + 1000);
    EXPECT_EQ(KeysOf(d.output()), c.keys);
  }
}

TEST(KeyDecoder, BackspaceFollowsTerminfo) {
  DecoderOptions bs;
  // The option names the byte that means Backspace (0x0E08); the other of the pair becomes
  // Ctrl-Backspace (0x0E7F). With the default the two bytes have the opposite roles.
  bs.backspace = 0x08;
  EXPECT_EQ(Keys("\x08\x7f", bs), (std::vector<KeyWord>{0x0E08, 0x0E7F}));
}

TEST(KeyDecoder, Latin1InputWithoutUtf8) {
  DecoderOptions latin1;
  // Each byte is now a whole character: 0xE9 gives the same 0x0082 that C3 A9 gives in UTF-8.
  latin1.utf8 = false;
  EXPECT_EQ(Keys("\xe9\xa3", latin1), (std::vector<KeyWord>{0x0082, 0x009C}));
}

// The same key in the legacy encoding and in kitty's "disambiguate" level
// (or CSI-u, or xterm's modifyOtherKeys) gives the same key word.
TEST(KeyDecoder, KittyAndCsiUAgreeWithLegacy) {
  struct Pair {
    const char* key;
    std::string legacy, modern;
    KeyWord word;
  };
  // Lock keys add higher modifier bits that must not change the result: 69 is 1 + 4 (Ctrl) + 64
  // (Caps Lock), and 133 is 1 + 4 + 128 (Num Lock). In 97:65 the second number is the shifted
  // character, so the key is 'A'. Without it the decoder has to work out the shifted character
  // itself, as with 49 and Shift giving '!'.
  const Pair pairs[] = {
      {"Esc", "\x1b", "\x1b[27u", 0x011B},
      {"Enter", "\r", "\x1b[13u", 0x1C0D},
      {"Ctrl-Enter", "\n", "\x1b[13;5u", 0x1C0A},
      {"Tab", "\t", "\x1b[9u", 0x0F09},
      {"Shift-Tab", "\x1b[Z", "\x1b[9;2u", 0x0F00},
      {"Backspace", "\x7f", "\x1b[127u", 0x0E08},
      {"Ctrl-Backspace", "\x08", "\x1b[127;5u", 0x0E7F},
      {"Alt-B", "\x1b" "b", "\x1b[98;3u", 0x3000},
      {"Alt-Shift-B", "\x1b" "B", "\x1b[98;4u", 0x3000},
      {"Ctrl-A", "\x01", "\x1b[97;5u", 0x1E01},
      {"Ctrl-Shift-A", "\x01", "\x1b[97;6u", 0x1E01},
      {"Ctrl-C", "\x03", "\x1b[99;5u", 0x0000},
      {"Ctrl-K", "\x0b", "\x1b[107;5u", 0x250B},
      {"Ctrl-Y", "\x19", "\x1b[121;5u", 0x1519},
      {"Ctrl-A with Caps Lock", "\x01", "\x1b[97;69u", 0x1E01},
      {"Ctrl-A, modifyOtherKeys", "\x01", "\x1b[27;5;97~", 0x1E01},
      {"Ctrl-Enter, modifyOtherKeys", "\n", "\x1b[27;5;13~", 0x1C0A},
      {"Shift-A with shifted key", "A", "\x1b[97:65;2u", 0x1E41},
      {"Shift-1 without shifted key", "!", "\x1b[49;2u", 0x0221},
      {"F1", "\x1bOP", "\x1b[P", 0x3B00},
      {"F2", "\x1bOQ", "\x1b[1Q", 0x3C00},
      {"F3", "\x1bOR", "\x1b[13~", 0x3D00},
      {"Ctrl-F1", "\x1b[1;5P", "\x1b[1;5P", 0x5E00},
      {"Ctrl-Left with Num Lock", "\x1b[1;5D", "\x1b[1;133D", 0x7300},
      {"Ctrl-PgUp", "\x1b[5;5~", "\x1b[5;5~", 0x8400},
      {"keypad 0", "\x1bOp", "\x1b[57399u", 0x5230},
      {"keypad Enter", "\x1bOM", "\x1b[57414u", 0x1C0D},
      {"keypad Home", "\x1b[H", "\x1b[57423u", 0x4700},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.key) + ": " + Show(p.legacy) + " / " + Show(p.modern));
    // Comparing with a vector of one also catches a sequence whose tail leaks out as further keys.
    EXPECT_EQ(Keys(p.legacy), std::vector<KeyWord>{p.word});
    EXPECT_EQ(Keys(p.modern), std::vector<KeyWord>{p.word});
  }
}

// Ctrl-M comes out as 0x320D where Enter is 0x1C0D: the same character 0x0D under another scan
// code. In 97;5:3 the 3 after the colon marks a release.
TEST(KeyDecoder, KittyKeysThatLegacyCannotTellApart) {
  // Where kitty can tell them apart, the PC's own key words come out (the
  // characters, which the form reads, are the same).
  EXPECT_EQ(Keys("\x1b[104;5u\x1b[109;5u\x1b[106;5u"),
            (std::vector<KeyWord>{0x2308, 0x320D, 0x240A}));  // Ctrl-H, Ctrl-M, Ctrl-J
  // Releases, lone modifiers and locks are no keys.
  EXPECT_EQ(Keys("\x1b[97;5:3u\x1b[57441;2u\x1b[57358u"), std::vector<KeyWord>{});
}

TEST(KeyDecoder, RepliesAndUnknownSequencesAreSwallowedWhole) {
  const std::string replies[] = {
      "\x1b[?1;2c",                        // device attributes
      "\x1b[>41;380;0c",                   // secondary device attributes
      "\x1b[?1u",                          // kitty flags
      "\x1b[12;40R",                       // cursor position
      "\x1b]11;rgb:0000/0000/0000\x1b\\",  // colour, ST-terminated
      "\x1b]11;rgb:ffff/ffff/ffff\a",      // colour, BEL-terminated
      "\x1bP1$r0m\x1b\\",                  // DCS status string
      "\x1b[<0;10;5M",                     // SGR mouse
      "\x1b[I\x1b[O",                      // focus
      "\x1b[99X",                          // unknown
      "\x1b[?2004;1$y",                    // mode report
      "\x1b[201~",                         // paste end outside a paste
  };
  for (const std::string& r : replies) {
    SCOPED_TRACE(Show(r));
    EXPECT_EQ(Keys(r + "Z"), std::vector<KeyWord>{0x2C5A});
    // Split in two reads as well.
    KeyDecoder d;
    d.Feed(r.substr(0, r.size() / 2), 0);
    d.Feed(r.substr(r.size() / 2) + "Z", 5);
    EXPECT_EQ(KeysOf(d.output()), std::vector<KeyWord>{0x2C5A});
  }
  // The start-up queries' answers: the keyboard protocol's flags, the
  // cursor style (a steady bar; refused; xterm's older "0$r"), then the
  // device attributes.
  auto replies_seen = bfentry::con::DecodeAll(
      "\x1b[?5u\x1bP1$r6 q\x1b\\\x1bP0$r\x1b\\\x1bP0$r2 q\x1b\\\x1bP1$r0m\x1b\\\x1b[?62;22c");
  ASSERT_EQ(replies_seen.size(), 6u);
  EXPECT_EQ(replies_seen[0].kind, DecodedInput::kKittyFlags);
  EXPECT_EQ(replies_seen[0].value, 5);
  for (size_t i : {1, 2, 3}) EXPECT_EQ(replies_seen[i].kind, DecodedInput::kCursorStyle) << i;
  EXPECT_EQ(replies_seen[1].value, 6);
  EXPECT_EQ(replies_seen[2].value, -1);
  EXPECT_EQ(replies_seen[3].value, 2);
  EXPECT_EQ(replies_seen[4].kind, DecodedInput::kIgnored);  // a report of SGR, not asked for
  EXPECT_EQ(replies_seen[5].kind, DecodedInput::kDeviceAttributes);
}

// A typed character that code page 437 lacks is reported as such (the
// console refuses it with the bell), in every encoding a terminal may type
// it in; controls, broken UTF-8 and modified keys without a PC word are
// merely ignored.
TEST(KeyDecoder, CharactersCodePage437LacksAreReportedNotDropped) {
  DecoderOptions latin1;
  latin1.utf8 = false;
  const struct {
    const char* what;
    std::string bytes;
    DecoderOptions options;
    DecodedInput::Kind kind;
  } cases[] = {
      {"UTF-8 \u0141", "\xc5\x81", {}, DecodedInput::kUnstorable},
      {"UTF-8 euro sign", "\xe2\x82\xac", {}, DecodedInput::kUnstorable},
      {"UTF-8 emoji", "\xf0\x9f\x98\x80", {}, DecodedInput::kUnstorable},
      {"modifyOtherKeys shifted \u0141", "\x1b[27;2;321~", {}, DecodedInput::kUnstorable},
      {"CSI-u \u0142", "\x1b[322u", {}, DecodedInput::kUnstorable},
      {"Latin-1 currency sign", "\xa4", latin1, DecodedInput::kUnstorable},
      {"Latin-1 C1 control", "\x85", latin1, DecodedInput::kIgnored},
      {"UTF-8 C1 control", "\xc2\x85", {}, DecodedInput::kIgnored},
      {"invalid UTF-8", "\xff", {}, DecodedInput::kIgnored},
      {"Ctrl-\u0141", "\x1b[27;5;321~", {}, DecodedInput::kIgnored},
      {"kitty key without a PC word (F13)", "\x1b[57376u", {}, DecodedInput::kIgnored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + Show(c.bytes));
    auto in = bfentry::con::DecodeAll(c.bytes + "Z", c.options);
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].kind, c.kind);
    EXPECT_EQ(in[0].bytes, c.bytes);
    EXPECT_EQ(in[1].key, 0x2C5A);
  }
}

// On a growing page a typed character becomes the byte the page gives it,
// in every encoding a terminal may type it in, even one code page 437 has
// (é is not 0x82 there); what the page refuses comes with its reason.
TEST(KeyDecoder, AGrowingPageTakesTypedCharactersOrSaysWhyNot) {
  auto page = bfentry::con::CodePage::Growing();
  DecoderOptions o;
  o.page = page.get();
  DecoderOptions latin1 = o;
  latin1.utf8 = false;
  const struct {
    const char* what;
    std::string bytes;
    DecoderOptions options;
    bfentry::con::KeyWord key;  // 0: refused
    std::string reason;
  } cases[] = {
      {"UTF-8 \u0142 takes the first free byte", "\xc5\x82", o, 0x0080, ""},
      {"its capital came with it", "\xc5\x81", o, 0x0081, ""},
      {"CSI-u \u0142 again", "\x1b[322u", o, 0x0080, ""},
      {"UTF-8 \u00e9, not code page 437's byte", "\xc3\xa9", o, 0x0082, ""},
      {"modifyOtherKeys shifted \u00e9 is its capital", "\x1b[27;2;201~", o, 0x0083, ""},
      {"Latin-1 \u00f1", "\xf1", latin1, 0x0084, ""},
      {"ASCII is ASCII", "a", o, 0x1E61, ""},
      {"an emoji", "\xf0\x9f\x98\x80", o, 0,
       "\U0001F600 takes two columns; this field holds one character a column"},
      {"a wide character", "\xe4\xb8\xad", o, 0,
       "\u4E2D takes two columns; this field holds one character a column"},
      {"a combining mark", "\xcc\x81", o, 0,
       "U+0301 takes no column of its own; this field holds one character a column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + Show(c.bytes));
    auto in = bfentry::con::DecodeAll(c.bytes + "Z", c.options);
    ASSERT_EQ(in.size(), 2u);
    if (c.key != 0) {
      EXPECT_EQ(in[0].kind, DecodedInput::kKey);
      EXPECT_EQ(in[0].key, c.key);
    } else {
      EXPECT_EQ(in[0].kind, DecodedInput::kUnstorable);
      EXPECT_EQ(in[0].reason, c.reason);
    }
    EXPECT_EQ(in[1].key, 0x2C5A);
  }
}

TEST(KeyDecoder, OverlongSequencesAreSwallowedHoweverSplit) {
  const std::string sequences[] = {
      "\x1b[" + std::string(150, '1') + "~",           // CSI past the length kept
      "\x1b[1;" + std::string(70, '+') + "u",          // with intermediates
      "\x1b]2;" + std::string(5000, 't') + "\a",        // OSC past the length kept
      "\x1bP" + std::string(9000, 'd') + "\x1b\\",     // DCS, ST-terminated
  };
  for (const std::string& seq : sequences) {
    for (size_t piece : {seq.size(), size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{4095}}) {
      SCOPED_TRACE(testing::Message() << Show(seq.substr(0, 8)) << "... in pieces of " << piece);
      KeyDecoder d;
      // The time stays at 0 throughout, so no deadline can pass and the sequence has to end by its
      // own final byte. The last piece may be shorter, as substr stops at the end.
      for (size_t at = 0; at < seq.size(); at += piece) d.Feed(seq.substr(at, piece), 0);
      d.Feed("Z", 0);
      d.Expire(1000);
      EXPECT_EQ(KeysOf(d.output()), std::vector<KeyWord>{0x2C5A});
    }
  }
  // An overlong sequence cut off by silence: what is typed later is a key.
  KeyDecoder d;
  // No final byte comes here, so silence alone has to end the sequence.
  d.Feed("\x1b[" + std::string(100, '1'), 0);
  d.Expire(50);
  // No deadline means that the decoder is idle again; the 'a' fed later is then read afresh and
  // not as more of the old sequence.
  EXPECT_FALSE(d.Deadline().has_value());
  d.Feed("a", 1000);
  EXPECT_EQ(KeysOf(d.output()), std::vector<KeyWord>{0x1E61});
}

TEST(KeyDecoder, InputsCarryTheirBytes) {
  auto in = bfentry::con::DecodeAll("\x1b[1;5Dz\x1b[?1;2c");
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].bytes, "\x1b[1;5D");
  EXPECT_EQ(in[1].bytes, "z");
  EXPECT_EQ(in[2].bytes, "\x1b[?1;2c");
}

TEST(KeyDecoder, LoneEscWaitsForTheDelayThenIsEsc) {
  KeyDecoder d;
  d.Feed("\x1b", 1000);
  EXPECT_FALSE(d.HasOutput());
  ASSERT_TRUE(d.Deadline().has_value());
  // The read at 1000 plus the default delay of 50 ms. The deadline itself counts as passed: 1049
  // still yields nothing, while 1050 yields Esc.
  EXPECT_EQ(*d.Deadline(), 1050);
  d.Expire(1049);
  EXPECT_FALSE(d.HasOutput());
  d.Expire(1050);
  EXPECT_EQ(KeysOf(d.output()), std::vector<KeyWord>{0x011B});
  EXPECT_FALSE(d.Deadline().has_value());  // nothing pending: no timer
}

TEST(KeyDecoder, EscTiming) {
  // The times in reads must not run backwards, as they are handed to the decoder as its clock.
  struct Timed {
    const char* what;
    int esc_delay;
    std::vector<std::pair<int, std::string>> reads;  // (ms, bytes)
    std::vector<KeyWord> keys;
  };
  // With a delay of 0 the Esc is settled by the time 1 ms has gone by, so "[A" is two typed
  // characters. In the cut-off case ESC [1; is dropped at 100 ms and "5D" arrives as plain keys.
  // ESC [ with nothing after it is not dropped, though: it is taken as Alt-[, and ESC O and ESC P
  // likewise.
  const Timed cases[] = {
      {"sequence completed in time", 50, {{0, "\x1b"}, {30, "[A"}}, {0x4800}},
      {"a key after the delay", 50, {{0, "\x1b"}, {60, "x"}}, {0x011B, 0x2D78}},
      {"Alt + key in time", 50, {{0, "\x1b"}, {30, "x"}}, {0x2D00}},
      {"Esc Esc", 50, {{0, "\x1b\x1b"}}, {0x011B, 0x011B}},
      {"Esc Esc Up", 50, {{0, "\x1b\x1b[A"}}, {0x011B, 0x4800}},
      {"a longer ESCDELAY", 200, {{0, "\x1b"}, {150, "[A"}}, {0x4800}},
      {"ESCDELAY 0", 0, {{0, "\x1b"}, {1, "[A"}}, {0x011B, 0x1A5B, 0x1E41}},
      {"ESC [ alone is Alt-[", 50, {{0, "\x1b["}}, {0x1A00}},
      {"ESC O alone is Alt-O", 50, {{0, "\x1bO"}}, {0x1800}},
      {"ESC P alone is Alt-P", 50, {{0, "\x1bP"}}, {0x1900}},
      {"cut-off sequence swallowed", 50, {{0, "\x1b[1;"}, {100, "5D"}}, {0x0635, 0x2044}},
  };
  for (const Timed& c : cases) {
    SCOPED_TRACE(c.what);
    DecoderOptions o;
    o.esc_delay_ms = c.esc_delay;
    KeyDecoder d(o);
    // Each read ends a wait: a deadline before it passed in silence.
    for (auto& [t, bytes] : c.reads) {
      // Expire has to come before Feed. With Esc at 0 and x at 60, it makes the Esc a key of its
      // own first, so the two don't join into Alt-X.
      d.Expire(t);
      d.Feed(bytes, t);
    }
    d.Expire(100000);
    EXPECT_EQ(KeysOf(d.output()), c.keys);
  }
}

TEST(KeyDecoder, BracketedPasteTypesCharactersOnly) {
  // Newlines, tabs, Esc and other controls in a paste must not act as keys.
  auto keys = Keys("\x1b[200~ab\r\ncd\te\x1b\x03\x7f" "f\xc3\xa9\x1b[201~g");
  // Of the pasted bytes only a to f and the accented letter come through, the CR, LF, tab, ESC,
  // 0x03 and DEL giving no key. The final 0x2267 is the g typed after the end mark, which shows
  // that the paste was closed.
  EXPECT_EQ(keys, (std::vector<KeyWord>{0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265, 0x2166, 0x0082,
                                        0x2267}));
}

// A paste comes as runs of characters, one input for all that a read
// brings, not one per byte: "[" and "]" for its ends, text(...) for a run
// (its characters as code page bytes), "?" for a character the page lacks.
TEST(KeyDecoder, APasteComesAsRunsOfText) {
  auto describe = [](const std::deque<DecodedInput>& in) {
    std::string s;
    for (const DecodedInput& d : in) {
      if (d.kind == DecodedInput::kPasteBegin) s += "[";
      if (d.kind == DecodedInput::kPasteEnd) s += "]";
      if (d.kind == DecodedInput::kText) s += "text(" + Show(d.text) + ")";
      if (d.kind == DecodedInput::kUnstorable) s += "?";
      if (d.kind == DecodedInput::kKey) s += bfentry::con::DescribeKeyWord(d.key);
    }
    return s;
  };
  const std::string long_text(3000, 'x');
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::string want;
  } cases[] = {
      {"controls among the characters are dropped, not run ends",
       {"\x1b[200~one\r\ntwo\tthr\x1b" "ee\x7f\x1b[201~\r"}, "[text(onetwothree)]Enter"},
      {"a long paste read at once is one run", {"\x1b[200~" + long_text + "\x1b[201~"},
       "[text(" + long_text + ")]"},
      {"UTF-8 turned into the page's bytes; a character it lacks is an input of its own",
       {"\x1b[200~caf\xc3\xa9 \xe2\x82\xac" "5\x1b[201~"}, "[text(caf\\x82 )?text(5)]"},
      {"a character and the paste's end split between reads",
       {"\x1b[200~ab\xc3", "\xa9" "c\x1b[20", "1~"}, "[text(ab)text(\\x82c)]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder d;
    std::string fed, decoded;
    for (const std::string& r : c.reads) {
      d.Feed(r, 0);
      fed += r;
    }
    d.Expire(100000);
    EXPECT_EQ(describe(d.output()), c.want);
    for (const DecodedInput& in : d.output()) decoded += in.bytes;
    EXPECT_EQ(Show(decoded), Show(fed)) << "every byte fed is in one input";
  }
}

TEST(KeyDecoder, APastedRunTakesItsBytesFromThePage) {
  auto page = bfentry::con::CodePage::Growing();
  auto same = bfentry::con::CodePage::Growing();
  DecoderOptions o;
  o.page = page.get();
  auto in = bfentry::con::DecodeAll("\x1b[200~a\xc5\x81\xc3\xa9\xe2\x82\xac\x1b[201~", o);
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[1].kind, DecodedInput::kText);
  EXPECT_EQ(Show(in[1].text), Show(same->FromUtf8("a\xc5\x81\xc3\xa9\xe2\x82\xac").value()));
}

TEST(KeyDecoder, PasteEndSplitAcrossReads) {
  KeyDecoder d;
  // The read stops inside the end mark ESC [201~, so the decoder must hold back those bytes and
  // stay in the paste until the rest comes.
  d.Feed("\x1b[200~a\x1b[20", 0);
  EXPECT_TRUE(d.InPaste());
  d.Feed("1~\r", 10);
  EXPECT_FALSE(d.InPaste());
  EXPECT_EQ(KeysOf(d.output()), (std::vector<KeyWord>{0x1E61, 0x1C0D}));  // the CR after it is a key
}

TEST(KeyDecoder, PasteWithoutEndStopsAfterSilence) {
  KeyDecoder d;
  d.Feed("\x1b[200~a", 0);
  ASSERT_TRUE(d.Deadline().has_value());
  d.Expire(1999);
  EXPECT_TRUE(d.InPaste());
  d.Expire(2000);
  EXPECT_FALSE(d.InPaste());
  // The cut lasts until 2 s of silence.  Meanwhile one key after a gap is
  // typed once 30 ms of silence follow it (an Esc once its delay is over);
  // anything more at once is the paste's rest.
  ASSERT_EQ(d.Deadline(), 4000);
  d.Feed("\r", 2100);
  ASSERT_EQ(d.Deadline(), 2130);
  d.Expire(2130);
  ASSERT_EQ(d.Deadline(), 4100);
  d.Feed("\x1b", 2300);
  ASSERT_EQ(d.Deadline(), 2350);
  d.Expire(2350);
  d.Feed("\r", 2400);
  d.Feed("x", 2410);
  ASSERT_EQ(d.Deadline(), 4410);
  d.Expire(4410);
  EXPECT_FALSE(d.Deadline().has_value());
  d.Feed("\r", 5000);
  EXPECT_EQ(KeysOf(d.output()), (std::vector<KeyWord>{0x1E61, 0x1C0D, 0x011B, 0x1C0D}));
}

TEST(KeyDecoder, KeyNames) {
  const std::pair<KeyWord, const char*> names[] = {
      {0x7300, "Ctrl-Left"}, {0x3000, "Alt-B"}, {0x3C00, "F2"},       {0x5400, "Shift-F1"},
      {0x2C5A, "'Z'"},       {0x0000, "Ctrl-Break"}, {0x1E01, "Ctrl-A"}, {0x7800, "Alt-1"},
      {0x1C0A, "Ctrl-Enter"}, {0x0E7F, "Ctrl-Backspace"}, {0x0F00, "Shift-Tab"},
  };
  for (auto [k, name] : names) EXPECT_EQ(bfentry::con::DescribeKeyWord(k), name) << std::hex << k;
}

// Each named key word is the key its name says, as the decoder's tables
// know it (a mistyped number names another key, or none).
TEST(KeyDecoder, NamedKeysAreTheKeysTheirNamesSay) {
  namespace k = bfentry::con::pckey;
  const std::pair<KeyWord, const char*> names[] = {
      {k::kBreak, "Ctrl-Break"},   {k::kEsc, "Esc"},
      {k::kEnter, "Enter"},        {k::kCtrlEnter, "Ctrl-Enter"},
      {k::kTab, "Tab"},            {k::kShiftTab, "Shift-Tab"},
      {k::kBackspace, "Backspace"}, {k::kCtrlBackspace, "Ctrl-Backspace"},
      {k::kHome, "Home"},          {k::kUp, "Up"},
      {k::kPgUp, "PgUp"},          {k::kLeft, "Left"},
      {k::kRight, "Right"},        {k::kEnd, "End"},
      {k::kDown, "Down"},          {k::kPgDn, "PgDn"},
      {k::kIns, "Ins"},            {k::kDel, "Del"},
      {k::kCtrlLeft, "Ctrl-Left"}, {k::kCtrlRight, "Ctrl-Right"},
      {k::kCtrlEnd, "Ctrl-End"},   {k::kCtrlPgDn, "Ctrl-PgDn"},
      {k::kCtrlHome, "Ctrl-Home"}, {k::kCtrlPgUp, "Ctrl-PgUp"},
      {k::kF1, "F1"},              {k::kF2, "F2"},
      {k::kF3, "F3"},              {k::kF4, "F4"},
      {k::kF5, "F5"},              {k::kF6, "F6"},
      {k::kF7, "F7"},              {k::kF8, "F8"},
      {k::kF9, "F9"},              {k::kF10, "F10"},
      {k::kF11, "F11"},            {k::kF12, "F12"},
      {k::kAltB, "Alt-B"},         {k::kAltDown, "Alt-Down"},
  };
  for (auto [key, name] : names) EXPECT_EQ(bfentry::con::DescribeKeyWord(key), name) << std::hex << key;
}

}  // namespace
