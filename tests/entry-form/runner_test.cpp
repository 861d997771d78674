/*
 * Drives whole forms from queued keystrokes to the records they return. A test parses a
 * description text, queues its keys on the in-memory console and then calls RunForm, which reads
 * them; the checks look at the returned records and at the screen rows left behind. The keys have
 * to be queued before the call, since nothing else types while the form runs. One test also hooks
 * the key read to see rows as they stood between keys.
 */
#include "tools/entry-form/runner.h"

#include <gtest/gtest.h>

#include "support/memory_fixture.h"

namespace entry_form {
namespace {

// The high byte is the scan code and the low byte the character, as the PC BIOS returns them; keys
// without a character, such as F1 and PgDn, have 0 there.
constexpr con::KeyWord kTab = 0x0F09, kEsc = 0x011B, kF1 = 0x3B00, kF10 = 0x4400;
constexpr con::KeyWord kPgDn = 0x5100, kPgUp = 0x4900, kCtrlJ = 0x240A, kCtrlY = 0x1519;
constexpr con::KeyWord kEnter = 0x1C0D;

// Rows 24 and 25 as they were when each key was read: what the user saw
// while deciding on the next key.
struct Seen {
  std::string error_row, status_row;
};
std::vector<Seen> g_seen;

// Copies both rows before it reads, so entry i holds the screen as it stood when key i was asked
// for. The cast needs the installed console to be a GridConsole.
con::KeyWord ReadKeyAndRemember() {
  con::Console& c = con::Get();
  auto& grid = static_cast<con::GridConsole&>(c);
  g_seen.push_back({grid.RowText(kErrorRow), grid.RowText(kStatusRow)});
  return c.ReadKey();
}

class RunnerTest : public testing_support::MemoryConsoleTest {
 protected:
  // A parse failure is recorded with its text and the test goes on with an empty Description,
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  Description Read(std::string_view text) {
    std::string error;
    std::optional<Description> d = ReadDescription(text, "f.toml", error);
    EXPECT_TRUE(d) << error;
    return d ? std::move(*d) : Description{};
  }
  static std::vector<std::string> Initial(const Description& d) {
    std::vector<std::string> v;
    for (const FieldSpec& f : d.fields) v.push_back(f.value);
    return v;
  }
};

constexpr std::string_view kTwoFields = R"(
title = "Order"
[[field]]
name = "code"
prompt = "Code"
picture = "!!-99"
validate = '[A-Z]{2}-[0-9]{2}'
message = "Two letters, a dash, two digits."
help = "The shelf code."
[[field]]
name = "qty"
prompt = "Quantity"
picture = "999"
numeric = true
value = "  1"
)";

TEST_F(RunnerTest, DoneGivesTheValuesTrimmed) {
  const Description d = Read(kTwoFields);
  console.Type("ab12");
  // Ctrl-Y empties the quantity first, so that 42 does not mix with the initial "  1".
  console.PushKeys({kTab, kCtrlY});
  console.Type("42");
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"AB-12", "42"}));
  ExpectRows(1, {"                                     Order"});
  // On screen 42 stays right-aligned in its three cells, while the record above holds it trimmed.
  ExpectRows(3, {" Code      AB-12", " Quantity   42"});
  EXPECT_NE(console.RowText(kStatusRow).find("F10: done   Esc: cancel   F1: help"),
            std::string::npos);
}

TEST_F(RunnerTest, EveryWayToFinishOrCancel) {
  const Description d = Read(kTwoFields);
  const struct {
    std::vector<con::KeyWord> keys;
    bool done;
  } cases[] = {
      {{kF10}, true},
      {{kCtrlJ}, true},          // Ctrl-Enter
      {{0x250B, 0x2064}, true},  // Ctrl-K D
      {{kEsc}, false},
      {{0x0000}, false},  // Ctrl-Break, as Ctrl-C arrives
  };
  for (const auto& c : cases) {
    // The engine's state is global, so each case has to start from a fresh one.
    entry::ResetEngineState();
    for (con::KeyWord k : c.keys) console.PushKey(k);
    const RunResult r = RunForm(d, Initial(d), false);
    EXPECT_EQ(r.done, c.done);
    EXPECT_EQ(r.records.empty(), !c.done) << "a cancelled run gives no values";
  }
}

TEST_F(RunnerTest, RefusedValueShowsItsMessageOnTheErrorRowUntilPutRight) {
  const Description d = Read(kTwoFields);
  g_seen.clear();
  entry::engine.GetKeyHook = &ReadKeyAndRemember;
  console.Type("a");
  // Tab would only jump to the digits after the dash; Enter leaves.
  console.PushKeys({kEnter, kF1, kCtrlY});
  console.Type("ab12");
  console.PushKeys({kTab, kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.records[0][0], "AB-12");
  // One entry per key: a, then Enter, F1 and Ctrl-Y, then the four of ab12, then Tab and F10, so 1
  // + 3 + 4 + 2 = 10. Index 2 is thus the read of F1 and index 9 that of F10.
  ASSERT_EQ(g_seen.size(), 10u);
  auto blank = [](const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; };
  EXPECT_TRUE(blank(g_seen[1].error_row));
  // Read F1: the refusal is in view; read Ctrl-Y: the help too.
  EXPECT_EQ(g_seen[2].error_row.substr(0, 34), " Two letters, a dash, two digits. ");
  EXPECT_EQ(g_seen[3].status_row.substr(0, 17), " The shelf code. ");
  // Once the field is left both are gone.
  EXPECT_TRUE(blank(g_seen[9].error_row));
  EXPECT_EQ(g_seen[9].status_row.substr(0, 11), " F10: done ");
}

TEST_F(RunnerTest, RecordsGoForwardAndBackAndEveryOneIsKept) {
  const Description d = Read(kTwoFields);
  console.Type("aa11");
  console.PushKeys({kPgDn});
  console.Type("bb22");
  console.PushKeys({kPgDn});
  console.Type("cc33");
  // Two steps back from record 3 lead to record 1, and record 3 is kept although it is left
  // backwards.
  console.PushKeys({kPgUp, kPgUp});
  console.Type("zz99");  // replaces the first record's code
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), true);
  ASSERT_TRUE(r.done);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"ZZ-99", "1"}));
  EXPECT_EQ(r.records[1], (std::vector<std::string>{"BB-22", "1"}));  // new records start from the initial values
  EXPECT_EQ(r.records[2], (std::vector<std::string>{"CC-33", "1"}));
  // The text fills all 80 columns: 52 for the keys, 14 blanks and 14 for the record count.
  EXPECT_EQ(console.RowText(kStatusRow),
            " F10: done  Esc: cancel  F1: help  PgDn/PgUp: record" + std::string(14, ' ') +
                "Record 1 of 3 ");
}

TEST_F(RunnerTest, EnterOnAProtectedFieldMovesOn) {
  const Description d = Read(R"(
[[field]]
name = "id"
width = 4
value = "B-42"
protected = true
[[field]]
name = "note"
width = 5
)");
  console.PushKeys({kEnter});
  console.Type("hi");
  console.PushKeys({kF10});
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"B-42", "hi"}));
}

TEST_F(RunnerTest, PageKeysDoNothingWithOneRecord) {
  const Description d = Read(kTwoFields);
  console.Type("aa11");
  console.PushKeys({kPgDn, kPgUp, kF10});
  // With false as the last argument the form holds a single record, so neither page key may add
  // one or lose what was typed.
  const RunResult r = RunForm(d, Initial(d), false);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0][0], "AA-11");
  EXPECT_EQ(console.RowText(kStatusRow).find("Record"), std::string::npos);
}

}  // namespace
}  // namespace entry_form
