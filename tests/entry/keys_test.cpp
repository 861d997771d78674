// SPDX-License-Identifier: MIT
// Command keys: the default table byte for byte, the reader over key-word
// sequences, rebinding with AddCommand, and the reader's limits on tables
// that were not built by AddCommand.
#include "entry/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/memory_fixture.h"

namespace {

using bfentry::entry::engine;
using bfentry::entry::KeyWord;
using namespace bfentry::entry;  // command codes

// Key words as a PC keyboard gives them.
constexpr KeyWord kCtrlBreak = 0x0000;
constexpr KeyWord kCtrlEnter = 0x1C0A;
constexpr KeyWord kEnter = 0x1C0D;
constexpr KeyWord kTab = 0x0F09;
constexpr KeyWord kShiftTab = 0x0F00;
constexpr KeyWord kEsc = 0x011B;
constexpr KeyWord kCtrlB = 0x3002;
constexpr KeyWord kCtrlD = 0x2004;
constexpr KeyWord kCtrlK = 0x250B;
constexpr KeyWord kCtrlQ = 0x1011;
constexpr KeyWord kCtrlS = 0x1F13;
constexpr KeyWord kCtrlW = 0x1117;
constexpr KeyWord kCtrlBackspace = 0x0E7F;
constexpr KeyWord kLeft = 0x4B00;
constexpr KeyWord kPgDn = 0x5100;
constexpr KeyWord kF1 = 0x3B00;
constexpr KeyWord kF2 = 0x3C00;
constexpr KeyWord kF3 = 0x3D00;
constexpr KeyWord kAltB = 0x3000;
constexpr KeyWord kAltX = 0x2D00;
constexpr KeyWord kChar80 = 0x0080;
constexpr KeyWord kCharFF = 0x00FF;

KeyWord Ch(char c) { return bfentry::con::CharKey(static_cast<uint8_t>(c)); }

std::string Hex(const std::vector<KeyWord>& keys) {
  std::string s;
  for (KeyWord k : keys) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X ", k);
    s += buf;
  }
  return s;
}

// The default bindings as {key bytes..., command}, in table order.
const std::vector<std::vector<uint8_t>> kDefaultEntries = {
    {0x00, 0x00, 44}, {0x00, 0x0F, 19}, {0x00, 0x3B, 17}, {0x00, 0x47, 4},  {0x00, 0x48, 25},
    {0x00, 0x49, 27}, {0x00, 0x4B, 6},  {0x00, 0x4D, 7},  {0x00, 0x4F, 5},  {0x00, 0x50, 24},
    {0x00, 0x51, 26}, {0x00, 0x52, 16}, {0x00, 0x53, 11}, {0x00, 0x73, 8},  {0x00, 0x74, 9},
    {0x00, 0x75, 13}, {0x00, 0x76, 29}, {0x00, 0x77, 14}, {0x00, 0x84, 28}, {0x01, 8},
    {0x04, 7},        {0x05, 25},       {0x06, 9},        {0x07, 11},       {0x08, 10},
    {0x09, 18},       {0x0A, 43},       {0x0D, 22},       {0x10, 2},        {0x12, 3},
    {0x13, 6},        {0x14, 15},       {0x18, 24},       {0x19, 12},       {0x1B, 44},
    {0x7F, 10},       {0x0B, 0x04, 43}, {0x0B, 0x11, 43}, {0x11, 0x03, 29}, {0x11, 0x04, 5},
    {0x11, 0x0C, 3},  {0x11, 0x12, 28}, {0x11, 0x13, 4},  {0x11, 0x19, 13}, {0x00, 0xEC, 22},
    {0x00, 0xED, 17}, {0x00, 0xEE, 44}, {0x00, 0xEF, 46}, {0x2D, 21},       {0x2B, 20},
    {0x20, 20},
};

// The whole 241-byte area holding `entries` and zero bytes after them.
std::vector<uint8_t> Image(const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> image;
  for (const auto& e : entries) {
    image.push_back(static_cast<uint8_t>(e.size()));
    image.insert(image.end(), e.begin(), e.end());
  }
  image.resize(bfentry::entry::kKeyTableCapacity + 1, 0);
  return image;
}

std::vector<uint8_t> Table() {
  return {engine.KeyCommandTable.begin(), engine.KeyCommandTable.end()};
}

// Table bytes [from, to).
std::vector<uint8_t> Bytes(int from, int to) {
  return {engine.KeyCommandTable.begin() + from, engine.KeyCommandTable.begin() + to};
}

void DriverBindings() {
  AddCommand(cmdUser1, 1, kAltB, 0);
  AddCommand(cmdUser2, 1, kF2, 0);
}

class KeysTest : public testing_support::MemoryConsoleTest {
 protected:
  // Reads one command from the scripted keys through the engine's table and
  // key hook.
  uint8_t Read(const std::vector<KeyWord>& keys, KeyWord* last = nullptr) {
    for (KeyWord k : keys) console.PushKey(k);
    KeyWord kw = 0xBEEF;
    uint8_t cmd = ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, kw);
    if (last) *last = kw;
    return cmd;
  }
  void Drain() {
    while (console.PendingKeys() > 0) console.ReadKey();
  }
};

TEST_F(KeysTest, DefaultTableIsTheImageByteForByte) {
  EXPECT_EQ(Table(), Image(kDefaultEntries));
  EXPECT_EQ(Table()[184], 0);
}

TEST_F(KeysTest, DriverBindingsContinueAtByte184) {
  EXPECT_TRUE(AddCommand(cmdUser1, 1, kAltB, 0));
  EXPECT_TRUE(AddCommand(cmdUser2, 1, kF2, 0));
  auto entries = kDefaultEntries;
  entries.push_back({0x00, 0x30, 33});
  entries.push_back({0x00, 0x3C, 34});
  EXPECT_EQ(Table(), Image(entries));
  EXPECT_EQ(Read({kAltB}), cmdUser1);
  EXPECT_EQ(Read({kF2}), cmdUser2);
}

TEST_F(KeysTest, CommandNames) {
  EXPECT_EQ(CommandName(cmdNone), "cmdNone");
  EXPECT_EQ(CommandName(cmdChar), "cmdChar");
  EXPECT_EQ(CommandName(cmdBackTab), "cmdBackTab");
  EXPECT_EQ(CommandName(cmdNextPage), "cmdNextPage");
  EXPECT_EQ(CommandName(cmdUser0), "cmdUser0");
  EXPECT_EQ(CommandName(cmdUser10), "cmdUser10");
  EXPECT_EQ(CommandName(cmdQuit), "cmdQuit");
  EXPECT_EQ(CommandName(cmdMouseSel), "cmdMouseSel");
  EXPECT_EQ(CommandName(cmdEnterDone), "cmdEnterDone");
  EXPECT_EQ(CommandName(49), "cmd?");
  EXPECT_EQ(CommandName(255), "cmd?");
}

// Every case's keys make exactly one command: the reader must consume all
// of them (none left over) and ask for no more (the script would run out).
TEST_F(KeysTest, KeySequencesGiveCommands) {
  struct Case {
    std::vector<KeyWord> keys;
    uint8_t command;
  };
  const Case cases[] = {
      // printable characters, the bound ones among them
      {{Ch('Z')}, cmdChar},
      {{Ch('D')}, cmdChar},  // a first key is never folded
      {{Ch('~')}, cmdChar},
      {{kChar80}, cmdChar},
      {{kCharFF}, cmdChar},
      {{Ch('+')}, cmdIncChoice},
      {{Ch('-')}, cmdDecChoice},
      {{Ch(' ')}, cmdIncChoice},
      // control characters and extended keys
      {{kEnter}, cmdEnter},
      {{kTab}, cmdTab},
      {{kShiftTab}, cmdBackTab},
      {{kCtrlS}, cmdLeft},
      {{kCtrlBackspace}, cmdDelLeft},
      {{kLeft}, cmdLeft},
      {{kPgDn}, cmdNextRecord},
      {{kF1}, cmdHelp},
      {{kEsc}, cmdQuit},
      {{kCtrlBreak}, cmdQuit},
      {{kCtrlEnter}, cmdDone},
      {{kF3}, cmdNone},
      {{kAltX}, cmdNone},
      {{kAltB}, cmdNone},  // bound only by the driver
      {{kCtrlB}, cmdNone},
      // two-key sequences; the second key is folded
      {{kCtrlK, kCtrlD}, cmdDone},
      {{kCtrlK, Ch('D')}, cmdDone},
      {{kCtrlK, Ch('d')}, cmdDone},
      {{kCtrlK, Ch('q')}, cmdDone},
      {{kCtrlQ, Ch('s')}, cmdHome},
      {{kCtrlQ, Ch('C')}, cmdLastField},
      {{kCtrlQ, Ch('y')}, cmdDelEol},
      // sequences that stop matching consume their keys
      {{kCtrlQ, kEsc}, cmdNone},
      {{kCtrlK, kLeft}, cmdNone},
      {{kCtrlK, Ch('x')}, cmdNone},
      {{kCtrlQ, Ch('1')}, cmdNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys " + Hex(c.keys));
    KeyWord last = 0;
    EXPECT_EQ(Read(c.keys, &last), c.command);
    EXPECT_EQ(last, c.keys.back());
    EXPECT_EQ(console.PendingKeys(), 0u);
  }
}

TEST_F(KeysTest, FailedSequenceDoesNotLeakItsLastKey) {
  // The Esc after Ctrl-Q belongs to the failed sequence: the next command is
  // the key after it, not a quit.
  EXPECT_EQ(Read({kCtrlQ, kEsc, Ch('a')}), cmdNone);
  KeyWord last = 0;
  EXPECT_EQ(Read({}, &last), cmdChar);
  EXPECT_EQ(last, Ch('a'));
}

// What a key hook sees of a begun sequence each time it is asked for a key:
// nothing for the first key, the first key while a later one is awaited,
// and nothing once the command is read.
TEST_F(KeysTest, ABegunSequenceIsVisibleToTheKeyHookWhileItWaits) {
  struct Case {
    std::vector<KeyWord> keys;
    std::vector<bool> pending;  // at each call of the hook
  };
  const Case cases[] = {
      {{kCtrlK, kCtrlD}, {false, true}},
      {{kCtrlQ, kEsc}, {false, true}},  // a failed sequence too
      {{kTab}, {false}},
      {{kF1}, {false}},
  };
  static std::vector<std::pair<bool, KeyWord>> seen;
  static std::vector<KeyWord> script;
  for (const Case& c : cases) {
    SCOPED_TRACE("keys " + Hex(c.keys));
    seen.clear();
    script = c.keys;
    KeyWord kw = 0;
    ReadCommand(engine.KeyCommandTable.data(), [] {
      seen.emplace_back(engine.SequencePending, engine.SequenceFirstKey);
      KeyWord k = script.front();
      script.erase(script.begin());
      return k;
    }, kw);
    ASSERT_EQ(seen.size(), c.pending.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].first, c.pending[i]) << "call " << i;
      if (c.pending[i]) {
        EXPECT_EQ(seen[i].second, c.keys[0]) << "call " << i;
      }
    }
    EXPECT_FALSE(engine.SequencePending);
  }
}

// Folding at the edges of its ranges, read through a table and key hook of
// the caller's own.
TEST_F(KeysTest, SecondKeysFoldAtTheRangeEdges) {
  static std::vector<KeyWord> script;
  static size_t next = 0;
  auto hook = []() -> KeyWord { return script.at(next++); };
  const auto table = Image({{0x17, 0x01, cmdUser0},
                            {0x17, 0x1A, cmdUser1},
                            {0x17, 0x40, cmdUser2},
                            {0x17, 0x1F, cmdUser3},
                            {0x17, 0x60, cmdUser4},
                            {0x17, 0x7B, cmdUser5}});
  // `typed` is the entry's second byte: what TypedSecondKey gives a binder.
  struct Case {
    char second;
    uint8_t command;
    KeyWord typed;
  };
  const Case cases[] = {{'a', cmdUser0, 0x01}, {'A', cmdUser0, 0x01}, {'z', cmdUser1, 0x1A},
                        {'Z', cmdUser1, 0x1A}, {'@', cmdUser2, 0x40}, {'_', cmdUser3, 0x1F},
                        {'`', cmdUser4, 0x60}, {'{', cmdUser5, 0x7B}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Ctrl-W ") + c.second);
    script = {kCtrlW, Ch(c.second)};
    next = 0;
    KeyWord last = 0;
    EXPECT_EQ(ReadCommand(table.data(), hook, last), c.command);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(last, Ch(c.second));
    EXPECT_EQ(TypedSecondKey(Ch(c.second)), c.typed);
  }
  // An extended second key is read as it is.
  EXPECT_EQ(TypedSecondKey(kF2), kF2);
}

TEST_F(KeysTest, MatchKeysResults) {
  const uint8_t* table = engine.KeyCommandTable.data();
  struct Case {
    std::vector<uint8_t> keys;
    MatchResult result;
    uint8_t command;
    int position;
  };
  const Case cases[] = {
      {{0x00, 0x00}, mrExact, cmdQuit, 0},
      {{0x00, 0x0F}, mrExact, cmdBackTab, 4},
      {{0x20}, mrExact, cmdIncChoice, 181},
      {{0x0B, 0x11}, mrExact, cmdDone, 131},
      {{0x00}, mrPartial, 0, 0},        // begins the first entry
      {{0x11}, mrPartial, 0, 0},        // begins Ctrl-Q Ctrl-C
      {{0x1B, 0x04}, mrPartial, 0, 0},  // Esc alone begins it
      {{0x11, 0x05}, mrNone, 0, 0},
      {{0x00, 0x3D}, mrNone, 0, 0},
      {{0x41}, mrNone, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    uint8_t command = 99;
    int position = -1;
    EXPECT_EQ(MatchKeys(table, c.keys.data(), static_cast<int>(c.keys.size()), command, position),
              c.result);
    EXPECT_EQ(command, c.command);
    if (c.result == mrExact) {
      EXPECT_EQ(position, c.position);
    }
  }
}

TEST_F(KeysTest, RebindingAKeyReplacesItInPlace) {
  auto want = Table();
  EXPECT_TRUE(AddCommand(cmdDone, 1, kEsc, 0));
  want[123] = cmdDone;  // Esc's command byte
  EXPECT_EQ(Table(), want);
  EXPECT_EQ(Read({kEsc}), cmdDone);

  // A two-key sequence is found whatever its first key's scan code.
  EXPECT_TRUE(AddCommand(cmdUser0, 2, 0x000B, 0x0004));
  want[130] = cmdUser0;  // Ctrl-K Ctrl-D's command byte
  EXPECT_EQ(Table(), want);
  EXPECT_EQ(Read({kCtrlK, Ch('d')}), cmdUser0);
}

TEST_F(KeysTest, RefusedBindingsLeaveTheTableUnchanged) {
  struct Case {
    const char* what;
    int count;
    KeyWord key1, key2;
  };
  const Case cases[] = {
      {"Ctrl-K alone begins Ctrl-K Ctrl-D", 1, kCtrlK, 0},
      {"Ctrl-Q alone begins Ctrl-Q sequences", 1, kCtrlQ, 0},
      {"Esc alone begins Esc x", 2, kEsc, Ch('x')},
      {"Left alone begins Left F3", 2, kLeft, kF3},
      {"key count 0", 0, Ch('x'), 0},
      {"key count 3", 3, Ch('x'), Ch('y')},
  };
  const auto before = Table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(AddCommand(cmdUser3, c.count, c.key1, c.key2));
    EXPECT_EQ(Table(), before);
  }
}

TEST_F(KeysTest, RemovalMarksTheEntryAndItsRoomIsReused) {
  DriverBindings();
  EXPECT_TRUE(AddCommand(cmdNone, 1, kAltB, 0));
  auto want = Table();
  EXPECT_EQ(std::vector<uint8_t>(want.begin() + 184, want.begin() + 193),
            (std::vector<uint8_t>{3, 0xFF, 0xFF, 0, 3, 0x00, 0x3C, 34, 0}));
  EXPECT_EQ(Read({kAltB}), cmdNone);
  EXPECT_TRUE(IsRemovedBinding(engine.KeyCommandTable.data() + 184));
  EXPECT_FALSE(IsRemovedBinding(engine.KeyCommandTable.data() + 188));

  // A single key does not fit the removed 2-byte room: appended at 192.
  EXPECT_TRUE(AddCommand(cmdUser4, 1, Ch('!'), 0));
  EXPECT_EQ(Bytes(192, 196),
            (std::vector<uint8_t>{2, '!', cmdUser4, 0}));

  struct Case {
    const char* what;
    int count;
    KeyWord key1, key2;
    std::vector<uint8_t> entry;
  };
  const Case cases[] = {
      {"one extended key", 1, kF3, 0, {3, 0x00, 0x3D, cmdUser3}},
      {"two plain keys", 2, kCtrlW, kCtrlB, {3, 0x17, 0x02, cmdUser3}},
  };
  const auto removed = Table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.KeyCommandTable.fill(0);
    std::copy(removed.begin(), removed.end(), engine.KeyCommandTable.begin());
    EXPECT_TRUE(AddCommand(cmdUser3, c.count, c.key1, c.key2));
    auto want_after = removed;
    std::copy(c.entry.begin(), c.entry.end(), want_after.begin() + 184);
    EXPECT_EQ(Table(), want_after);
  }
}

TEST_F(KeysTest, NewSequenceBoundToNoneIsStoredAndIsAFreeSlot) {
  EXPECT_TRUE(AddCommand(cmdNone, 1, kCtrlB, 0));
  EXPECT_EQ(Bytes(184, 188),
            (std::vector<uint8_t>{2, 0x02, 0, 0}));
  EXPECT_EQ(Read({kCtrlB}), cmdNone);
  // It matches (typing Ctrl-B gives cmdNone), so it is no removed binding.
  EXPECT_FALSE(IsRemovedBinding(engine.KeyCommandTable.data() + 184));
  EXPECT_TRUE(AddCommand(cmdUser6, 1, Ch('!'), 0));
  EXPECT_EQ(Bytes(184, 188),
            (std::vector<uint8_t>{2, '!', cmdUser6, 0}));
  EXPECT_EQ(Read({Ch('!')}), cmdUser6);
}

TEST_F(KeysTest, LetterAsSecondKeyIsStoredButCannotBeTyped) {
  EXPECT_TRUE(AddCommand(cmdUser7, 2, kCtrlW, Ch('D')));
  EXPECT_EQ(Read({kCtrlW, Ch('D')}), cmdNone);
  EXPECT_TRUE(AddCommand(cmdUser7, 2, kCtrlW, kCtrlD));
  EXPECT_EQ(Read({kCtrlW, Ch('D')}), cmdUser7);
}

TEST_F(KeysTest, CapacityIs240Bytes) {
  DriverBindings();
  // 48 bytes from 192 to 239: fifteen single characters leave 3 bytes,
  // too few for an extended key (4) but enough for one more character.
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(AddCommand(cmdUser8, 1, Ch(static_cast<char>('a' + i)), 0));
  }
  const auto before = Table();
  EXPECT_FALSE(AddCommand(cmdUser8, 1, kF3, 0));
  EXPECT_EQ(Table(), before);
  EXPECT_TRUE(AddCommand(cmdUser9, 1, Ch('p'), 0));
  EXPECT_EQ(Bytes(237, 241),
            (std::vector<uint8_t>{2, 'p', cmdUser9, 0}));
  EXPECT_FALSE(AddCommand(cmdUser9, 1, Ch('q'), 0));
  EXPECT_EQ(Read({Ch('p')}), cmdUser9);
  EXPECT_EQ(Read({Ch('q')}), cmdChar);
}

// Removed bindings keep their key bytes 0xFF but do not match, so the
// character 0xFF reads as any unbound character and can itself be bound.
TEST_F(KeysTest, CharacterFFAfterRemovals) {
  DriverBindings();
  EXPECT_TRUE(AddCommand(cmdNone, 1, kAltB, 0));  // [3 FF FF 0] at 184
  EXPECT_TRUE(AddCommand(cmdNone, 1, Ch('+'), 0));  // [2 FF 0] at 178

  KeyWord last = 0;
  EXPECT_EQ(Read({kCharFF, Ch('x')}, &last), cmdChar);
  EXPECT_EQ(last, kCharFF);
  EXPECT_EQ(console.PendingKeys(), 1u);  // it did not wait for a second key
  EXPECT_EQ(Read({}), cmdChar);
  EXPECT_EQ(Read({Ch('+')}), cmdChar);

  // 0xFF binds into the removed one-key room; with a removed two-key entry in
  // front of it, it still reads alone.
  EXPECT_TRUE(AddCommand(cmdUser3, 1, kCharFF, 0));
  EXPECT_EQ(Bytes(178, 181),
            (std::vector<uint8_t>{2, 0xFF, cmdUser3}));
  EXPECT_FALSE(IsRemovedBinding(engine.KeyCommandTable.data() + 178));
  EXPECT_EQ(Read({kCharFF}), cmdUser3);
  EXPECT_EQ(console.PendingKeys(), 0u);

  // Sequences beginning with 0xFF do not conflict with the removed entries.
  EXPECT_TRUE(AddCommand(cmdNone, 1, kCharFF, 0));
  EXPECT_TRUE(AddCommand(cmdUser4, 2, kCharFF, kCtrlB));
  EXPECT_EQ(Read({kCharFF, Ch('b')}), cmdUser4);
  EXPECT_EQ(Read({kCharFF, Ch('c')}), cmdNone);
  EXPECT_EQ(console.PendingKeys(), 0u);
}

// A table written by other means than AddCommand: the reader stops at its
// 6-byte buffer, and nothing reads or writes past the area.
TEST_F(KeysTest, MalformedTablesStayBounded) {
  // Count 1 entries have no key bytes, so every sequence stays partial.
  engine.KeyCommandTable.fill(1);
  engine.KeyCommandTable[bfentry::entry::kKeyTableCapacity] = 0;
  EXPECT_EQ(Read({Ch('a'), Ch('b'), Ch('c'), Ch('d'), Ch('e'), Ch('f'), Ch('g')}), cmdNone);
  EXPECT_EQ(console.PendingKeys(), 1u);  // six keys, six bytes
  Drain();
  EXPECT_EQ(Read({kF3, kF3, Ch('a'), kF3, Ch('b')}), cmdNone);
  EXPECT_EQ(console.PendingKeys(), 1u);  // 2 + 2 + 1 bytes, then F3 is read but does not fit
  Drain();
  EXPECT_FALSE(AddCommand(cmdUser0, 1, Ch('x'), 0));

  // An entry running past the area ends the table: "a ..." whose command
  // byte would be the closing zero neither matches nor leaves room.
  engine.KeyCommandTable.fill(0);
  engine.KeyCommandTable[0] = 199;
  engine.KeyCommandTable[200] = 40;
  engine.KeyCommandTable[201] = 'a';
  EXPECT_EQ(Read({Ch('a')}), cmdChar);
  EXPECT_FALSE(AddCommand(cmdUser0, 1, Ch('x'), 0));
  engine.KeyCommandTable[0] = 240;
  EXPECT_EQ(Read({Ch('a')}), cmdChar);
  EXPECT_FALSE(AddCommand(cmdUser0, 1, Ch('x'), 0));

  // F3 x bound by an entry whose command byte would be the closing zero:
  // the entry is outside the area, so rebinding it must not write there.
  engine.KeyCommandTable.fill(0);
  engine.KeyCommandTable[0] = 235;
  const uint8_t tail[] = {4, 0x00, 0x3D, 'x'};
  std::copy(std::begin(tail), std::end(tail), engine.KeyCommandTable.begin() + 236);
  EXPECT_FALSE(AddCommand(cmdUser0, 2, kF3, Ch('x')));
  EXPECT_EQ(engine.KeyCommandTable[bfentry::entry::kKeyTableCapacity], 0);
}

TEST_F(KeysTest, RandomTablesNeverOverrunTheBufferOrTheArea) {
  std::mt19937 rng(12345);
  const KeyWord pool[] = {kCtrlK, kCtrlQ, kCtrlD, kCharFF, kF3, kCtrlBreak, Ch('a'), Ch('+')};
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < bfentry::entry::kKeyTableCapacity; ++i)
      engine.KeyCommandTable[i] = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 6);
    for (int i = 0; i < 3; ++i)
      AddCommand(static_cast<uint8_t>(rng() % 47), 1 + static_cast<int>(rng() % 2),
                 pool[rng() % 8], pool[rng() % 8]);
    ASSERT_EQ(engine.KeyCommandTable[bfentry::entry::kKeyTableCapacity], 0);
    Drain();
    for (int i = 0; i < 8; ++i) console.PushKey(pool[rng() % 8]);
    KeyWord last = 0;
    ReadCommand(engine.KeyCommandTable.data(), engine.GetKeyHook, last);
    ASSERT_GE(console.PendingKeys(), 2u);  // at most six keys read
  }
}


// The walk from byte 0 that the first-key index stands in for: the first
// entry whose keys agree with the typed ones as far as both go decides.
MatchResult WalkFromStart(const uint8_t* table, const uint8_t* keys, int length, uint8_t& command) {
  command = 0;
  for (int p = 0; p < bfentry::entry::kKeyTableCapacity;) {
    const int count = table[p];
    if (count == 0 || p + count >= bfentry::entry::kKeyTableCapacity) return mrNone;
    bool removed = table[p + count] == 0;
    for (int i = 1; i < count && removed; ++i) removed = table[p + i] == 0xFF;
    int i = 0;
    const int compare = std::min(length, count - 1);
    while (!removed && i < compare && keys[i] == table[p + 1 + i]) ++i;
    if (!removed && i == compare) {
      if (count - 1 != length) return mrPartial;
      command = table[p + count];
      return mrExact;
    }
    p += count + 1;
  }
  return mrNone;
}

TEST_F(KeysTest, IndexFollowsWhicheverTableIsInForceHoweverItChanges) {
  std::mt19937 rng(2027);
  std::array<uint8_t, bfentry::entry::kKeyTableCapacity + 1> second{};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    // Two tables in turn, each changed now and then behind the index's back:
    // by a byte written directly, by AddCommand, or rewritten whole.
    uint8_t* table = round % 3 == 0 ? second.data() : engine.KeyCommandTable.data();
    switch (rng() % 4) {
      case 0:
        table[rng() % bfentry::entry::kKeyTableCapacity] = static_cast<uint8_t>(rng() % 6);
        break;
      case 1:
        AddCommand(static_cast<uint8_t>(rng() % 47), 1 + static_cast<int>(rng() % 2),
                   static_cast<KeyWord>(rng() % 3 == 0 ? (rng() % 0x90) << 8 : rng() % 0x30),
                   static_cast<KeyWord>(rng() % 0x30));
        break;
      case 2:
        if (rng() % 8 == 0)
          for (int i = 0; i < bfentry::entry::kKeyTableCapacity; ++i)
            table[i] = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : rng() % 6);
        break;
      default:
        break;
    }
    uint8_t keys[4];
    const int length = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < length; ++i)
      keys[i] = static_cast<uint8_t>(rng() % 2 ? rng() % 6 : rng() % 0x90);
    uint8_t want_command = 0, command = 0;
    int position = 0;
    const MatchResult want = WalkFromStart(table, keys, length, want_command);
    ASSERT_EQ(MatchKeys(table, keys, length, command, position), want);
    ASSERT_EQ(command, want_command);
  }
}

}  // namespace
