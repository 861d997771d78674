// SPDX-License-Identifier: MIT
#include "app/driver.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/file_writer.h"
#include "app/record.h"
#include "app/template.h"
#include "app_test_support.h"
#include "console/memory_console.h"
#include "entry/keys.h"
#include "entry/state.h"

namespace {

namespace fs = std::filesystem;
using bfentry::con::KeyWord;

constexpr KeyWord kEsc = 0x011B;

// A memory console whose keys arrive in batches, as a person types them:
// a batch becomes readable only when the program waits for input, so keys
// typed ahead and keys typed after a prompt can be told apart.  Checks can
// sit between batches; they run when the program waits at that point.
class PacedConsole : public bfentry::con::MemoryConsole {
 public:
  void Arrive(std::vector<KeyWord> keys) { steps_.push_back({std::move(keys), {}}); }
  void Then(std::function<void()> check) { steps_.push_back({{}, std::move(check)}); }
  void Type(std::string_view text) {
    std::vector<KeyWord> keys;
    for (char c : text) keys.push_back(bfentry::con::CharKey(static_cast<uint8_t>(c)));
    Arrive(std::move(keys));
  }
  size_t Waits() const { return waits_; }
  // As a console started on a screen in `attr`: the text attribute and the
  // one the exit goes back to.
  void StartIn(uint8_t attr) {
    SetStartupAttr(attr);
    SetTextAttr(attr);
  }

  void WaitForInput() override {
    ++waits_;
    while (!KeyPressed()) {
      if (steps_.empty()) throw bfentry::con::ScriptExhausted();
      Step step = std::move(steps_.front());
      steps_.pop_front();
      if (step.check) step.check();
      for (KeyWord k : step.keys) PushKey(k);
    }
  }

 private:
  struct Step {
    std::vector<KeyWord> keys;
    std::function<void()> check;
  };
  std::deque<Step> steps_;
  size_t waits_ = 0;
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = bfentry::con::Install(&console);
    bfentry::entry::ResetEngineState();
  }
  void TearDown() override {
    bfentry::con::Install(previous_);
    bfentry::entry::ResetEngineState();
  }

  std::string Row(int row) const { return console.RowText(row); }
  // The 80 attributes of a row, as a string of bytes.
  std::string Attrs(int row) const { return console.RowAttrs(row); }
  static std::string Centred(std::string_view text) {
    return " " + bfentry::con::Centre(text, 78) + " ";
  }
  // Row text and attributes of a message row: columns 2 to 79 in the
  // message attribute around the centred text.
  void ExpectMessageRow(int row, std::string_view text) {
    EXPECT_EQ(Row(row), Centred(text)) << "row " << row;
    EXPECT_EQ(Attrs(row).substr(1, 78), std::string(78, char{app::MessageAttr})) << "row " << row;
  }
  static bool FileSaved() { return fs::exists(app::ApplicationFileName); }

  PacedConsole console;
  app_test::ScratchDir dir_;

 private:
  bfentry::con::Console* previous_ = nullptr;
};

TEST_F(DriverTest, ShowCentredPadsToTheMessageLineWithoutMovingTheCursor) {
  struct Case {
    std::string text;
    std::string row;  // the 80 cells expected
  };
  const std::string s77(77, 'x'), s78(78, 'y'), s80(80, 'z');
  const Case cases[] = {
      {"", " " + std::string(78, ' ') + " "},
      {"abc", " " + std::string(37, ' ') + "abc" + std::string(38, ' ') + " "},
      {s77, " " + s77 + "  "},
      {s78, " " + s78 + " "},
      {s80, " " + s80.substr(0, 79)},  // as it is, clipped at the screen's edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " characters");
    console.ClearScreen();
    console.GotoXY(7, 3);
    app::ShowCentred(c.text, 12);
    EXPECT_EQ(Row(12), c.row);
    EXPECT_EQ(Attrs(12)[0], 0x07);
    EXPECT_EQ(Attrs(12).substr(1, std::min<size_t>(79, std::max<size_t>(78, c.text.size()))),
              std::string(std::min<size_t>(79, std::max<size_t>(78, c.text.size())),
                          char{app::MessageAttr}));
    EXPECT_EQ(console.WhereX(), 7);
    EXPECT_EQ(console.WhereY(), 3);
  }
}

TEST_F(DriverTest, StartUpShowsTitleTemplateAndBlankFields) {
  const std::string tpl(app::ApplicationTemplate());
  const std::string blank = app::ComposeApplicationFile(app::ApplicationRecord{});
  // The form's colour 7 is set before anything is drawn, whatever the
  // screen started in.
  console.StartIn(0x1E);
  console.Then([&] {
    ExpectMessageRow(1, "brackenfly artists application");
    EXPECT_EQ(Row(1)[0], ' ');
    EXPECT_EQ(Attrs(1)[0], 0x07);
    ExpectMessageRow(25, "");
    EXPECT_EQ(Row(2), std::string(80, ' '));
    EXPECT_EQ(Attrs(2), std::string(80, 0x07));
    for (int row : {1, 25}) {
      EXPECT_EQ(Attrs(row).front(), 0x07) << row;
      EXPECT_EQ(Attrs(row).back(), 0x07) << row;
    }

    // Rows 3 to 18 are template lines 3 to 18; the fields cover the slots
    // with blanks in the field colour (the Alias field, being edited, in the
    // selected-field colour), everything else is in colour 7.
    size_t line_start = tpl.find("\r\n", tpl.find("\r\n") + 2) + 2;
    for (int row = 3; row <= 18; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const size_t line_end = tpl.find("\r\n", line_start);
      const std::string line = tpl.substr(line_start, line_end - line_start);
      const std::string shown = blank.substr(line_start, line_end - line_start);
      EXPECT_EQ(Row(row), shown + std::string(80 - shown.size(), ' '));
      std::string attrs(80, 0x07);
      for (size_t i = 0; i < line.size(); ++i)
        if (static_cast<uint8_t>(line[i]) >= 0x89 && static_cast<uint8_t>(line[i]) <= 0x96)
          attrs[i] = static_cast<uint8_t>(line[i]) == 0x89 ? static_cast<char>(0x8F) : char{0x08};
      EXPECT_EQ(Attrs(row), attrs);
      line_start = line_end + 2;
    }
    for (int row = 19; row <= 24; ++row) {
      EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
      EXPECT_EQ(Attrs(row), std::string(80, 0x07)) << row;
    }
  });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
}

TEST_F(DriverTest, StartUpDefinesTheFourteenFieldsOverTheTemplate) {
  struct Expected {
    const char* prompt;
    uint16_t prompt_row, prompt_col, field_row, field_col;
    uint8_t width;
    uint16_t options;
    bfentry::entry::StrVar variable;
  };
  app::ApplicationRecord& r = app::CurrentRecord;
  const Expected expected[] = {
      {"Alias", 5, 8, 5, 14, 20, 0x126C, r.Alias.Var()},
      {"Abbreviation", 6, 1, 6, 14, 4, 0x126C, r.Abbreviation.Var()},
      {"RealName", 7, 5, 7, 14, 25, 0x026C, r.RealName.Var()},
      {"Age", 8, 10, 8, 14, 2, 0x826C, r.Age.Var()},
      {"State", 9, 8, 9, 14, 10, 0x026C, r.State.Var()},
      {"City", 10, 9, 10, 14, 20, 0x026C, r.City.Var()},
      {"Address", 11, 6, 11, 14, 29, 0x026C, r.Address.Var()},
      {"E-mail", 12, 7, 12, 14, 29, 0x026C, r.EMail.Var()},
      {"Join as", 13, 6, 13, 14, 29, 0x126C, r.JoinAs.Var()},
      {"Previouse Groups", 14, 1, 14, 18, 25, 0x026C, r.PreviousGroups.Var()},
      {"Years Expirience", 15, 1, 15, 18, 2, 0x826C, r.YearsExperience.Var()},
      {"How many pix per month u can produce us", 16, 1, 16, 41, 2, 0x826C,
       r.PixPerMonth.Var()},
      {"Who is your favourite artist", 17, 1, 17, 30, 13, 0x026C, r.FavouriteArtist.Var()},
      {"What style do u use", 18, 1, 18, 21, 22, 0x026C, r.Style.Var()},
  };
  console.Then([&] {
    const bfentry::entry::EntryScreen& s = app::ApplicationScreen;
    EXPECT_EQ(s.FieldCount, 14);
    EXPECT_EQ(s.WrapMode, 1);
    const bfentry::entry::EntryField* f = s.FirstField;
    for (size_t i = 0; i < std::size(expected); ++i, f = f->Next) {
      const Expected& e = expected[i];
      SCOPED_TRACE(e.prompt);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Prompt->View(), e.prompt);
      EXPECT_EQ(f->PromptRow, e.prompt_row);
      EXPECT_EQ(f->PromptCol, e.prompt_col);
      EXPECT_EQ(f->FieldRow, e.field_row);
      EXPECT_EQ(f->FieldCol, e.field_col);
      EXPECT_EQ(f->Width, e.width);
      EXPECT_EQ(f->Picture->View(), std::string(e.width, 'X'));
      EXPECT_EQ(f->HelpIndex, i + 1);
      EXPECT_EQ(f->Options, e.options);
      EXPECT_EQ(f->ValidateProc, nullptr);
      EXPECT_EQ(f->Value.bytes, e.variable.bytes);
      EXPECT_EQ(f->Value.capacity, e.variable.capacity);
      EXPECT_EQ(f->PromptAttr, 0x07);
      EXPECT_EQ(f->FieldAttr, 0x08);
      EXPECT_EQ(f->SelFieldAttr, 0x8F);
      EXPECT_EQ(f->CtrlAttr, 0x07);
    }
    EXPECT_EQ(f, nullptr);
    // The option defaults are back to plain once the fields are added.
    EXPECT_EQ(bfentry::entry::engine.FieldOptions & (bfentry::entry::foRequired | bfentry::entry::foNumeric), 0);
    EXPECT_EQ(bfentry::entry::engine.GetKeyHook, &app::WaitKey);

    struct Binding {
      uint8_t keys[2];
      uint8_t command;
    };
    for (const Binding& b : {Binding{{0, 0x30}, bfentry::entry::cmdUser1},    // Alt-B
                             Binding{{0, 0x3C}, bfentry::entry::cmdUser2}}) {  // F2
      uint8_t command = 0;
      int position = 0;
      EXPECT_EQ(bfentry::entry::MatchKeys(bfentry::entry::engine.KeyCommandTable.data(), b.keys, 2, command,
                                 position),
                bfentry::entry::mrExact);
      EXPECT_EQ(command, b.command);
    }
    EXPECT_FALSE(console.BreakCheck());
  });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
}

TEST_F(DriverTest, ColoursReachAMonochromeScreenUnmapped) {
  // The colour setters map through the monochrome table; start-up turns the
  // mapping off before it sets them.
  console.SetMonochrome(true);
  console.Then([&] {
    EXPECT_EQ(bfentry::entry::engine.PromptAttr, 0x07);
    EXPECT_EQ(bfentry::entry::engine.FieldAttr, 0x08);
    EXPECT_EQ(bfentry::entry::engine.SelFieldAttr, 0x8F);
    EXPECT_EQ(bfentry::entry::engine.CtrlAttr, 0x07);
    EXPECT_EQ(bfentry::entry::engine.SkipPromptAttr, 0x07);
    EXPECT_EQ(bfentry::entry::engine.SkipFieldAttr, 0x0F);
    EXPECT_EQ(Attrs(1)[40], char{app::MessageAttr});
  });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
}

TEST_F(DriverTest, EscAsksAndAnotherKeyReturnsToTheFormWithTheMessagesKept) {
  const std::string send_to = app::SendToMessage();
  console.Arrive({kEsc});
  console.Then([&] {
    ExpectMessageRow(25, "Press Esc again to save the application");
    ExpectMessageRow(24, send_to);
    EXPECT_EQ(console.CursorShape() & bfentry::con::kCursorHidden, bfentry::con::kCursorHidden);
  });
  console.Type("x");
  console.Then([&] {
    EXPECT_FALSE(FileSaved());
    EXPECT_EQ(app::PageNumber, 1);
    ExpectMessageRow(25, "Press Esc again to save the application");
    ExpectMessageRow(24, send_to);
    EXPECT_EQ(Row(5).substr(0, 13), "       Alias ");
  });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
  EXPECT_TRUE(FileSaved());
}

TEST_F(DriverTest, EscEscWritesTheFileAndEndsWithTheBanner) {
  // The exit screen is in the attribute the screen started in, not the
  // form's 7.
  constexpr char kStartAttr = 0x1E;
  console.StartIn(kStartAttr);
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
  EXPECT_EQ(app_test::ReadFile(app::ApplicationFileName), app_test::Fixture("blank-page.expected"));

  EXPECT_EQ(Row(1), bfentry::con::PadRight("brackenfly artists application ver 2.00", 80));
  EXPECT_EQ(Attrs(1), std::string(80, kStartAttr));
  EXPECT_EQ(console.WhereY(), 2);  // the banner line ended with CR LF
  EXPECT_EQ(console.WhereX(), 1);
  ExpectMessageRow(10, app::SendToMessage());
  for (int row = 2; row <= 25; ++row) {
    if (row == 10) continue;
    EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(Attrs(row), std::string(80, kStartAttr)) << row;
  }
  EXPECT_EQ(Attrs(10).front(), kStartAttr);
  EXPECT_EQ(Attrs(10).back(), kStartAttr);
  EXPECT_EQ(app::ApplicationScreen.FirstField, nullptr) << "the screen is disposed of";
}

TEST_F(DriverTest, ConfirmSaveGivesBackTheNormalCursorWhateverTheAnswer) {
  struct Case {
    KeyWord answer;
    bool saved;
  };
  for (const Case& c : {Case{bfentry::con::CharKey('n'), false}, Case{kEsc, true}}) {
    SCOPED_TRACE(testing::Message() << "answer 0x" << std::hex << c.answer);
    console.CursorBlock();  // the shape an editor left
    console.Then([&] {
      EXPECT_EQ(console.CursorShape() & bfentry::con::kCursorHidden, bfentry::con::kCursorHidden);
    });
    console.Arrive({c.answer});
    EXPECT_EQ(app::ConfirmSave(), c.saved);
    EXPECT_EQ(console.CursorShape(), bfentry::con::kCursorUnderline);
    EXPECT_EQ(FileSaved(), c.saved);
  }
}

TEST_F(DriverTest, KeysTypedAheadDoNotAnswerTheSaveQuestion) {
  // The second Esc and the 'a' arrive with the first Esc, before the
  // question is shown: they are thrown away, and the answer is the 'x'.
  console.Arrive({kEsc, bfentry::con::CharKey('a'), kEsc});
  console.Type("x");
  console.Then([&] { EXPECT_FALSE(FileSaved()); });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
  EXPECT_TRUE(FileSaved());
}

TEST_F(DriverTest, FailedSaveShowsTheReasonAndKeepsThePages) {
  fs::create_directory(app::ApplicationFileName);
  console.Then([&] {
    // As if the user had typed it into the City field.
    app::CurrentRecord.City.Assign("Harrowgate");
  });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  console.Then([&] {
    ExpectMessageRow(24, "Cannot save bf-appl.app in " + dir_.path().string() + ": " +
                             std::strerror(EISDIR));
    ExpectMessageRow(25, "fix the cause and press Esc, Esc to save again");
    EXPECT_EQ(app::PageNumber, 1);
    EXPECT_EQ(app::Pages[0].City.View(), "Harrowgate");
    EXPECT_EQ(app::CurrentRecord.City.View(), "Harrowgate");
    fs::remove(app::ApplicationFileName);  // the user fixes the cause
  });
  console.Arrive({kEsc});
  console.Arrive({kEsc});
  EXPECT_EQ(app::RunApplication(), 0);
  const std::string file = app_test::ReadFile(app::ApplicationFileName);
  EXPECT_NE(file.find("        City Harrowgate           "), std::string::npos);
  EXPECT_EQ(Row(1).substr(0, 39), "brackenfly artists application ver 2.00");
}

TEST_F(DriverTest, SaveFailedMessageNamesTheDirectoryInScreenCharacters) {
  struct Case {
    std::string directory;
    std::string message;
  };
  const std::string head = "Cannot save bf-appl.app in ";
  const std::string tail = ": Permission denied";
  // 78 columns less the fixed words leave 32 for the directory.
  const std::string long_dir = "/home/" + std::string(40, 'a') + "/forms/2026/spring";
  const Case cases[] = {
      {"/srv/forms", head + "/srv/forms" + tail},
      {"/", head + "/" + tail},
      {long_dir, head + "..." + long_dir.substr(long_dir.size() - 29) + tail},
      {"/home/ren\xC3\xA9" "e", head + "/home/ren\x82" "e" + tail},  // é is CP437 0x82
      {"/data/\xC5\x81\xC3\xB3" "d\xC5\xBA", head + "/data/?\xA2" "d?" + tail},  // Ł, ź lacking
      {"/bad/\xFF\xC3", head + "/bad/??" + tail},  // not UTF-8, cut sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::string message = app::SaveFailedMessage(c.directory, "Permission denied");
    EXPECT_EQ(message, c.message);
    EXPECT_LE(message.size(), 78u);
  }
}

TEST_F(DriverTest, WaitKeyWaitsForInputInsteadOfSpinning) {
  console.Type("q");
  EXPECT_EQ(app::WaitKey(), bfentry::con::CharKey('q'));
  EXPECT_EQ(console.Waits(), 1u);
  console.PushKey(kEsc);  // already waiting: read at once
  EXPECT_EQ(app::WaitKey(), kEsc);
  EXPECT_EQ(console.Waits(), 1u);
}

}  // namespace
