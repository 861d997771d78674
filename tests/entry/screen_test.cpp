// SPDX-License-Identifier: MIT
#include "entry/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entry/alerts.h"
#include "support/memory_fixture.h"

namespace {

using bfentry::entry::EntryField;
using bfentry::entry::EntryScreen;
using bfentry::entry::PStr;
using bfentry::entry::ShortString;
using bfentry::entry::StrVar;

// A memory console that keeps book of the heap blocks the engine holds, so
// a test can see that every block is given back with the size it had.
class HeapCountingConsole : public bfentry::con::MemoryConsole {
 public:
  // A null result is not booked, so an allocation made to fail on purpose never counts as a live
  // block.
  void* Allocate(size_t size) override {
    void* p = MemoryConsole::Allocate(size);
    if (p) live_[p] = size;
    return p;
  }
  // The entry is erased before the base class frees the block, so the same address can be handed
  // out and booked again later. A null block leaves the book alone but is still passed on. An
  // unknown block or a wrong size fails the running test without stopping it.
  void Free(void* block, size_t size) override {
    if (block) {
      auto it = live_.find(block);
      EXPECT_NE(it, live_.end()) << "freed a block that was not allocated";
      if (it != live_.end()) {
        EXPECT_EQ(it->second, size) << "freed with another size";
        live_.erase(it);
      }
      freed.push_back(block);
    }
    MemoryConsole::Free(block, size);
  }
  size_t LiveBlocks() const { return live_.size(); }

  std::vector<void*> freed;  // in the order given back

 private:
  std::map<void*, size_t> live_;
};

// One call of the error hook, with the message copied so that it can be compared after the add has
// ended.
struct Report {
  uint8_t number;
  std::string message;
};
// Global because the hook is a plain function pointer and has no object to write to. SetUp empties
// it, and tests that provoke several errors clear it before each one.
std::vector<Report> g_reports;
void RecordingHook(EntryScreen&, uint8_t number, const PStr& message) {
  g_reports.push_back({number, message.Str()});
}

class ScreenTest : public testing_support::MemoryConsoleTest {
 protected:
  void SetUp() override {
    MemoryConsoleTest::SetUp();
    previous_ = bfentry::con::Install(&heap);
    g_reports.clear();
    bfentry::entry::InitEntryScreen(screen);
  }
  void TearDown() override {
    bfentry::entry::DisposeEntryScreen(screen);
    EXPECT_EQ(heap.LiveBlocks(), 0u) << "blocks left after dispose";
    bfentry::con::Install(previous_);
    MemoryConsoleTest::TearDown();
  }

  void Add(std::string_view picture, uint16_t row, uint16_t col, uint8_t width,
           StrVar var, uint16_t prompt_row = 1, uint16_t prompt_col = 1,
           std::string_view prompt = "Name") {
    bfentry::entry::AddStringField(screen, prompt, prompt_row, prompt_col, picture, row, col, width, 0,
                          nullptr, var);
  }
  void Add(std::string_view picture, uint16_t row, uint16_t col, uint8_t width) {
    Add(picture, row, col, width, big.Var());
  }

  // The exit code `action` ended the program with, or -1 when it returned.
  static int ExitCodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const bfentry::con::ExitCalled& e) {
      return e.code;
    }
    return -1;
  }

  HeapCountingConsole heap;
  EntryScreen screen;
  ShortString<255> big;

 private:
  bfentry::con::Console* previous_ = nullptr;
};

TEST_F(ScreenTest, InitMakesAnEmptyValidScreenOverTheWholeConsole) {
  screen.FieldCount = 9;
  screen.WrapMode = 2;
  screen.ErrorHook = &RecordingHook;
  screen.CurFieldNum = 4;
  bfentry::entry::InitEntryScreen(screen);
  EXPECT_EQ(screen.Signature, 11058);
  EXPECT_EQ(screen.Status, 0);
  EXPECT_EQ(screen.FieldCount, 0);
  EXPECT_EQ(screen.CurFieldNum, 0);
  EXPECT_EQ(screen.WrapMode, 0);
  EXPECT_EQ(screen.FirstField, nullptr);
  EXPECT_EQ(screen.LastField, nullptr);
  EXPECT_EQ(screen.TopField, nullptr);
  EXPECT_EQ(screen.ErrorHook, nullptr);
  EXPECT_EQ(screen.WinXL, 0);
  EXPECT_EQ(screen.WinYL, 0);
  EXPECT_EQ(screen.WinXH, 79);
  EXPECT_EQ(screen.WinYH, 24);

  bfentry::entry::SetWrapMode(screen, 7);  // stored unchecked
  EXPECT_EQ(screen.WrapMode, 7);
}

TEST_F(ScreenTest, FieldsAreLinkedInOrderAndCopyTheDefaults) {
  ShortString<10> a, b, c;
  Add("XXXXXXXXXX", 3, 20, 10, a.Var(), 3, 2, "Alias");
  Add("XXXXXXXXXX", 4, 20, 10, b.Var(), 4, 2, "Abbreviation");
  Add("XXXXXXXXXX", 5, 20, 10, c.Var(), 5, 2, "Name");

  ASSERT_EQ(screen.FieldCount, 3);
  EntryField* f0 = screen.FirstField;
  ASSERT_NE(f0, nullptr);
  EntryField* f1 = f0->Next;
  ASSERT_NE(f1, nullptr);
  EntryField* f2 = f1->Next;
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->Next, nullptr);
  EXPECT_EQ(screen.LastField, f2);
  EXPECT_EQ(screen.TopField, f0);
  EXPECT_EQ(f0->Prev, nullptr);
  EXPECT_EQ(f1->Prev, f0);
  EXPECT_EQ(f2->Prev, f1);

  int n = 0;
  for (EntryField* f = f0; f; f = f->Next, ++n) {
    SCOPED_TRACE("field " + std::to_string(n));
    EXPECT_EQ(f->Number, n);
    EXPECT_EQ(f->NextLink, 0xFFFF);
    EXPECT_EQ(f->PrevLink, 0xFFFF);
    EXPECT_EQ(f->Options, 0x0268);
    EXPECT_EQ(f->Options2, 0);
    EXPECT_EQ(f->PromptAttr, 7);
    EXPECT_EQ(f->SkipPromptAttr, 7);
    EXPECT_EQ(f->FieldAttr, 7);
    EXPECT_EQ(f->SelFieldAttr, 7);
    EXPECT_EQ(f->SkipFieldAttr, 7);
    EXPECT_EQ(f->CtrlAttr, 7);
    EXPECT_EQ(f->PadChar, ' ');
    EXPECT_EQ(f->Decimals, 0);
    EXPECT_EQ(f->Converter, &bfentry::entry::StringConverter);
    EXPECT_TRUE(f->EditBuf->Empty());
    EXPECT_EQ(f->Picture->Str(), "XXXXXXXXXX");
  }
  EXPECT_EQ(f1->Prompt->Str(), "Abbreviation");
  EXPECT_EQ(f1->PromptRow, 4);
  EXPECT_EQ(f1->PromptCol, 2);
  EXPECT_EQ(f1->FieldRow, 4);
  EXPECT_EQ(f1->FieldCol, 20);
  EXPECT_EQ(f1->Value.bytes, b.bytes);
  // Each field has texts of its own.
  EXPECT_NE(f0->Picture, f1->Picture);
  EXPECT_NE(f0->EditBuf, f1->EditBuf);
}

TEST_F(ScreenTest, SettersChangeOnlyFieldsAddedAfterThem) {
  Add("XXXX", 1, 1, 4);
  bfentry::entry::SetRequiredOption(true);
  bfentry::entry::SetClearFirstOption(true);
  bfentry::entry::SetPromptAttr(0x1E);
  bfentry::entry::SetFieldAttr(8);
  bfentry::entry::SetSelFieldAttr(0x8F);
  bfentry::entry::SetCtrlAttr(0x4F);
  Add("XXXX", 2, 1, 4);
  bfentry::entry::SetSkipAttr(0x02, 0x0A);
  bfentry::entry::SetRequiredOption(false);
  bfentry::entry::SetNumericOption(true);
  bfentry::entry::SetClearFirstOption(false);
  bfentry::entry::SetLeaveAtEdgesOption(false);
  Add("XXXX", 3, 1, 4);

  const EntryField* f0 = screen.FirstField;
  const EntryField* f1 = f0->Next;
  const EntryField* f2 = f1->Next;
  EXPECT_EQ(f0->Options, 0x0268);
  EXPECT_EQ(f1->Options, 0x126C);
  EXPECT_EQ(f2->Options, 0x8208);  // numeric on; clear-first, leave-at-edges off
  EXPECT_EQ(f0->PromptAttr, 7);
  EXPECT_EQ(f1->PromptAttr, 0x1E);
  EXPECT_EQ(f1->SkipPromptAttr, 0x1E);
  EXPECT_EQ(f1->FieldAttr, 8);
  EXPECT_EQ(f1->SkipFieldAttr, 8);
  EXPECT_EQ(f1->SelFieldAttr, 0x8F);
  EXPECT_EQ(f1->CtrlAttr, 0x4F);
  EXPECT_EQ(f2->PromptAttr, 0x1E);
  EXPECT_EQ(f2->SkipPromptAttr, 0x02);
  EXPECT_EQ(f2->FieldAttr, 8);
  EXPECT_EQ(f2->SkipFieldAttr, 0x0A);

  bfentry::entry::SetClearFirstOption(true);
  bfentry::entry::SetLeaveAtEdgesOption(true);
  bfentry::entry::SetNumericOption(false);
  EXPECT_EQ(bfentry::entry::engine.FieldOptions, 0x026C);
}

TEST_F(ScreenTest, ColourSettersUseTheConsolesMonochromeMapping) {
  heap.SetMonochrome(true);
  heap.SetMonoMapping(true);
  const uint8_t mapped = heap.MapAttr(0x1E);
  ASSERT_NE(mapped, 0x1E) << "the mapping should change a colour attribute";
  bfentry::entry::SetPromptAttr(0x1E);
  bfentry::entry::SetFieldAttr(0x1E);
  bfentry::entry::SetSelFieldAttr(0x1E);
  bfentry::entry::SetCtrlAttr(0x1E);
  EXPECT_EQ(bfentry::entry::engine.PromptAttr, mapped);
  EXPECT_EQ(bfentry::entry::engine.SkipPromptAttr, mapped);
  EXPECT_EQ(bfentry::entry::engine.FieldAttr, mapped);
  EXPECT_EQ(bfentry::entry::engine.SkipFieldAttr, mapped);
  EXPECT_EQ(bfentry::entry::engine.SelFieldAttr, mapped);
  EXPECT_EQ(bfentry::entry::engine.CtrlAttr, mapped);
  bfentry::entry::SetSkipAttr(0x1E, 0x1E);
  EXPECT_EQ(bfentry::entry::engine.SkipPromptAttr, mapped);
  EXPECT_EQ(bfentry::entry::engine.SkipFieldAttr, mapped);
}

TEST_F(ScreenTest, PictureAndWidthRules) {
  const std::string long_picture(255, 'X');
  struct Case {
    std::string picture;
    uint8_t width;
    std::string stored;
    int width_after;
    bool number_style;
  } cases[] = {
      {"", 12, std::string(12, 'X'), 12, false},  // replacement never counts as a number
      {long_picture, 10, std::string(254, 'X'), 10, false},
      {"", 80, std::string(80, 'X'), 80, false},
      {"XXXX", 10, "XXXX", 4, false},
      {"XXXX", 0, "XXXX", 4, false},
      {"XXXXXXXX", 3, "XXXXXXXX", 3, false},  // a field narrower than its picture
      {"999.99", 6, "999.99", 6, true},
      {"$9999", 5, "$9999", 5, true},
      {"9,999", 5, "9,999", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("picture \"" + c.picture + "\" width " + std::to_string(c.width));
    bfentry::entry::DisposeEntryScreen(screen);
    Add(c.picture, 1, 1, c.width);
    const EntryField* f = screen.LastField;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Picture->Str(), c.stored);
    EXPECT_EQ(f->Width, c.width_after);
    EXPECT_EQ((f->Options & bfentry::entry::foNumberStyle) != 0, c.number_style);
  }
}

// A prompt may lie outside the 25-row window, since its row and column are only held to 255. The
// field itself must fit: starting in column 71 with width 10 it ends in 71 + 10 - 1 = 80.
TEST_F(ScreenTest, FieldsAtTheWindowEdgesAndPromptsOutsideItAreAccepted) {
  Add("XXXXXXXXXX", 25, 71, 10);  // row 25, ending in column 80
  Add("XXXXXXXXXX", 1, 1, 10, big.Var(), 40, 1);
  Add("XXXXXXXXXX", 1, 1, 10, big.Var(), 255, 255);
  EXPECT_EQ(screen.FieldCount, 3);
  EXPECT_TRUE(g_reports.empty());
  EXPECT_TRUE(heap.Tones().empty());
}

TEST_F(ScreenTest, OutOfRangeFieldsEndTheProgramWithError2) {
  struct Case {
    const char* what;
    std::string picture;
    uint16_t row, col;
    uint8_t width;
    uint16_t prompt_row, prompt_col;
  } cases[] = {
      {"empty picture, width 0", "", 1, 1, 0, 1, 1},
      {"field on row 26", "XXXXXXXXXX", 26, 1, 10, 1, 1},
      {"field ending in column 81", "XXXXXXXXXX", 1, 72, 10, 1, 1},
      {"field row above 255", "X", 256, 1, 1, 1, 1},
      {"field column above 255", "X", 1, 256, 1, 1, 1},
      {"prompt row above 255", "X", 1, 1, 1, 256, 1},
      {"prompt column above 255", "X", 1, 1, 1, 1, 256},
  };
  screen.ErrorHook = &RecordingHook;
  // A refused add must leave the list untouched, so one screen serves all cases. Rows and columns
  // are 16 bits wide here so that 256 reaches the check as 256 and does not wrap to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_reports.clear();
    EXPECT_EQ(ExitCodeOf([&] {
                Add(c.picture, c.row, c.col, c.width, big.Var(), c.prompt_row, c.prompt_col);
              }),
              1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].number, 2);
    EXPECT_EQ(g_reports[0].message, "Number is out of range.");
    EXPECT_EQ(screen.FieldCount, 0);
    EXPECT_EQ(screen.FirstField, nullptr);
  }
  EXPECT_TRUE(heap.Tones().empty()) << "a hook replaces the beep";
}

TEST_F(ScreenTest, WindowLimitsFollowTheScreensWindow) {
  screen.WinXL = 10;
  screen.WinXH = 29;  // 20 columns
  screen.WinYL = 5;
  screen.WinYH = 9;  // 5 rows
  // Positions are relative to the window and start at 1. Column 16 with width 5 ends in column 20,
  // the last of the 20, and row 5 is the last of the five rows. Row 6, or a start in column 17
  // that ends in 21, is refused.
  Add("XXXXX", 5, 16, 5);
  EXPECT_EQ(screen.FieldCount, 1);
  EXPECT_EQ(ExitCodeOf([&] { Add("XXXXX", 6, 1, 5); }), 1);
  EXPECT_EQ(ExitCodeOf([&] { Add("XXXXX", 1, 17, 5); }), 1);
  EXPECT_EQ(screen.FieldCount, 1);
}

TEST_F(ScreenTest, The1999thFieldIsTheLast) {
  for (int i = 0; i < 1998; ++i) Add("X", 1, 1, 1);
  ASSERT_EQ(screen.FieldCount, 1998);
  Add("X", 1, 1, 1);
  // Numbers start at 0, so the 1999th field carries 1998 while the count is one higher.
  EXPECT_EQ(screen.LastField->Number, 1998);
  EXPECT_EQ(screen.FieldCount, 1999);

  screen.ErrorHook = &RecordingHook;
  EXPECT_EQ(ExitCodeOf([&] { Add("X", 1, 1, 1); }), 1);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].number, 1);
  EXPECT_EQ(g_reports[0].message, "Too many edit fields.");
  EXPECT_EQ(screen.FieldCount, 1999);
}

TEST_F(ScreenTest, AFailedAllocationIsError3AndLeavesNothingBehind) {
  screen.ErrorHook = &RecordingHook;
  Add("XXXX", 1, 1, 4);
  const size_t blocks_per_field = heap.LiveBlocks();
  EXPECT_EQ(blocks_per_field, 4u);  // record, picture, edit buffer, prompt
  // A field takes four allocations, so letting 0, 1, 2 and then 3 of them succeed makes each one
  // fail in turn. The unchanged block count afterwards shows that the blocks already obtained for
  // the half-built field were given back.
  for (int succeed = 0; succeed < 4; ++succeed) {
    SCOPED_TRACE("allocations that succeed: " + std::to_string(succeed));
    g_reports.clear();
    heap.FailAllocationsAfter(succeed);
    EXPECT_EQ(ExitCodeOf([&] { Add("XXXX", 2, 1, 4); }), 1);
    // -1 turns the forced failure off again, so it does not reach beyond the add under test.
    heap.FailAllocationsAfter(-1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].number, 3);
    EXPECT_EQ(g_reports[0].message, "Insufficient memory");
    EXPECT_EQ(screen.FieldCount, 1);
    EXPECT_EQ(screen.LastField, screen.FirstField);
    EXPECT_EQ(screen.FirstField->Next, nullptr);
    EXPECT_EQ(heap.LiveBlocks(), blocks_per_field);
  }
}

TEST_F(ScreenTest, AnUninitialisedScreenIsError0WhichAlwaysBeeps) {
  const struct {
    const char* what;
    uint16_t signature, status;
  } cases[] = {{"never initialised", 0, 0}, {"wrong status", 11058, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heap.ClearRecords();
    g_reports.clear();
    EntryScreen bad;
    bad.Signature = c.signature;
    bad.Status = c.status;
    bad.ErrorHook = &RecordingHook;
    EXPECT_EQ(ExitCodeOf([&] {
                bfentry::entry::AddStringField(bad, "P", 1, 1, "XX", 1, 1, 2, 0, nullptr, big.Var());
              }),
              1);
    EXPECT_TRUE(g_reports.empty()) << "error 0 has no message, so no hook";
    EXPECT_EQ(heap.Tones(), (std::vector<bfentry::con::Tone>{{700, 100}}));
    EXPECT_EQ(bad.FieldCount, 0);
  }
}

TEST_F(ScreenTest, FatalErrorWithoutHookBeepsAndExitsWith1) {
  EXPECT_EQ(ExitCodeOf([&] { Add("XXXX", 26, 1, 4); }), 1);
  EXPECT_EQ(heap.Tones(), (std::vector<bfentry::con::Tone>{{700, 100}}));
}

TEST_F(ScreenTest, FatalErrorEndsTheRealProcessWithCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        heap.SetRealExit(true);
        Add("", 1, 1, 0);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        heap.SetRealExit(true);
        EntryScreen bad;
        bfentry::entry::AddStringField(bad, "P", 1, 1, "XX", 1, 1, 2, 0, nullptr, big.Var());
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(ScreenTest, DisposeReleasesEverythingAndTheScreenTakesNewFields) {
  ShortString<10> var;
  var.Assign("kept");
  Add("XXXXXXXXXX", 1, 1, 10, var.Var());
  Add("XXXXXXXXXX", 2, 1, 10, var.Var());
  std::vector<void*> blocks;  // per field: picture, EditBuf, prompt, record
  for (EntryField* f = screen.FirstField; f; f = f->Next)
    blocks.insert(blocks.end(), {f->Picture, f->EditBuf, f->Prompt, f});
  screen.CurFieldNum = 1;
  heap.freed.clear();
  bfentry::entry::DisposeEntryScreen(screen);
  EXPECT_EQ(heap.freed, blocks);
  EXPECT_EQ(heap.LiveBlocks(), 0u);
  EXPECT_EQ(screen.FieldCount, 0);
  EXPECT_EQ(screen.FirstField, nullptr);
  EXPECT_EQ(screen.LastField, nullptr);
  EXPECT_EQ(screen.CurFieldNum, 0);
  EXPECT_EQ(screen.Signature, 11058);
  EXPECT_EQ(var.View(), "kept");

  Add("XXXXXXXXXX", 1, 1, 10, var.Var());
  EXPECT_EQ(screen.FirstField->Number, 0);
  EXPECT_EQ(screen.TopField, screen.FirstField);
  EXPECT_EQ(screen.FieldCount, 1);
}

TEST_F(ScreenTest, AVariableSmallerThanThePictureIsRefused) {
  const struct {
    const char* what;
    std::string picture;
    uint8_t width;
    uint8_t capacity;
    bool accepted;
  } cases[] = {
      {"capacity below the picture", "XXXXXXXXXX", 10, 5, false},
      {"capacity below a narrow field's picture", "XXXXXXXXXX", 4, 9, false},
      {"capacity equal to the picture", "XXXXXXXXXX", 10, 10, true},
      {"empty picture made longer than the variable", "", 12, 10, false},
      {"255-character picture cut to fit", std::string(255, 'X'), 10, 254, true},
      {"no variable at all", "X", 1, 0, false},
  };
  uint8_t storage[256] = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_reports.clear();
    bfentry::entry::DisposeEntryScreen(screen);
    screen.ErrorHook = &RecordingHook;
    StrVar var{c.capacity ? storage : nullptr, c.capacity};
    const int code = ExitCodeOf([&] { Add(c.picture, 1, 1, c.width, var); });
    if (c.accepted) {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(screen.FieldCount, 1);
    } else {
      EXPECT_EQ(code, 1);
      ASSERT_EQ(g_reports.size(), 1u);
      EXPECT_EQ(g_reports[0].number, 2);
      EXPECT_EQ(g_reports[0].message, "Number is out of range.");
      EXPECT_EQ(screen.FieldCount, 0);
    }
  }
}

TEST_F(ScreenTest, ConverterLoadsAsLongAsThePictureAndStoresPlainly) {
  const struct {
    const char* what;
    std::string value;
    std::string edit_buf;
    std::string variable_after;
  } cases[] = {
      {"empty variable", "", "      ", ""},
      {"short value", "abc", "abc   ", "abc"},
      {"value as long as the picture", "abcdef", "abcdef", "abcdef"},
      {"longer value cuts the variable", "abcdefghij", "abcdef", "abcdef"},
  };
  ShortString<20> var;
  Add("XXXXXX", 1, 1, 6, var.Var());
  EntryField& f = *screen.FirstField;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    var.Assign(c.value);
    bfentry::entry::StringConverter(f, false);
    EXPECT_EQ(f.EditBuf->Str(), c.edit_buf);
    EXPECT_EQ(std::string(var.View()), c.variable_after);
  }

  f.EditBuf->Assign("Z     ");
  bfentry::entry::StringConverter(f, true);
  EXPECT_EQ(var.View(), "Z     ");  // trimming is the edit loop's business
}

TEST_F(ScreenTest, ConverterNeverTouchesBytesBeyondTheVariable) {
  // A 6-character variable followed by guard bytes.
  uint8_t storage[16];
  std::memset(storage, 0xAA, sizeof storage);
  storage[0] = 0;
  StrVar var{storage, 6};
  Add("XXXXXX", 1, 1, 6, var);
  EntryField& f = *screen.FirstField;

  f.EditBuf->Assign("abcdefghij");  // longer than the variable can hold
  bfentry::entry::StringConverter(f, true);
  EXPECT_EQ(std::string(var.View()), "abcdef");
  for (int i = 7; i < 16; ++i) EXPECT_EQ(storage[i], 0xAA) << "byte " << i;

  storage[0] = 12;  // a length byte claiming more than the variable owns
  bfentry::entry::StringConverter(f, false);
  EXPECT_EQ(f.EditBuf->Str(), "abcdef");
  EXPECT_EQ(storage[0], 6);
}

}  // namespace

// A program's fatal handler that throws turns misuse into an error it can
// catch: the screen keeps the fields it had and takes more, nothing is
// reported or heard the default way, and a reset takes the handler away.
struct Misuse {
  uint8_t number;
  std::string text;
};
void ThrowingHandler(uint8_t number, const PStr& message) { throw Misuse{number, message.Str()}; }

TEST_F(ScreenTest, AThrowingFatalHandlerLeavesTheScreenWhole) {
  Add("XXXX", 1, 1, 4);
  bfentry::entry::engine.FatalErrorHandler = &ThrowingHandler;
  ShortString<2> small;
  struct Case {
    const char* what;
    std::function<void()> misuse;
    uint8_t number;
  } cases[] = {
      {"variable shorter than its picture", [&] { Add("XXXXX", 2, 1, 5, small.Var()); }, 2},
      {"field below the window", [&] { Add("XXXX", 26, 1, 4); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.misuse();
      ADD_FAILURE() << "returned";
    } catch (const Misuse& m) {
      EXPECT_EQ(m.number, c.number);
      EXPECT_EQ(m.text, bfentry::entry::kMsgOutOfRange);
    }
    EXPECT_EQ(screen.FieldCount, 1);
  }
  Add("XXXX", 2, 1, 4);
  EXPECT_EQ(screen.FieldCount, 2);
  EXPECT_TRUE(heap.Tones().empty());
  bfentry::entry::ResetEngineState();
  EXPECT_EQ(bfentry::entry::engine.FatalErrorHandler, nullptr);
}
