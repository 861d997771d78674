// SPDX-License-Identifier: MIT
// The form on a screen without colour: whatever the description's colours,
// the field being edited in reverse video, the other fields underlined.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/attr_map.h"

#include "support/memory_fixture.h"
#include "tools/entry-form/runner.h"

namespace entry_form {
namespace {

class ColourlessTest : public testing_support::MemoryConsoleTest {};

// The attributes of columns 10..14 of rows 3 and 4 when each key is read.
std::vector<std::pair<uint8_t, uint8_t>> g_attrs;
bfentry::con::KeyWord RememberAttrs() {
  bfentry::con::Console& c = bfentry::con::Get();
  g_attrs.emplace_back(c.CellAt(3, 12).attr, c.CellAt(4, 12).attr);
  return c.ReadKey();
}

TEST_F(ColourlessTest, TheEditedFieldIsReversedTheOthersUnderlined) {
  std::string error;
  const std::optional<Description> d = ReadDescription(R"(
title = "Order"
[colours]
field = 0x1E
selected = 0x4F
[[field]]
name = "a"
prompt = "First"
width = 5
[[field]]
name = "b"
prompt = "Second"
width = 5
)", "f.toml", error);
  ASSERT_TRUE(d) << error;
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "no colour");
    bfentry::entry::ResetEngineState();
    console.SetShowsColour(colour);
    g_attrs.clear();
    bfentry::entry::engine.GetKeyHook = &RememberAttrs;
    console.PushKeys({0x0F09, 0x4400});  // Tab, F10
    ASSERT_TRUE(RunForm(*d, {"", ""}, false).done);
    ASSERT_EQ(g_attrs.size(), 2u);
    const uint8_t field = colour ? 0x1E : kColourless.field, edited = colour ? 0x4F : kColourless.selected;
    EXPECT_EQ(g_attrs[0], std::make_pair(edited, field));
    EXPECT_EQ(g_attrs[1], std::make_pair(field, edited));
    EXPECT_EQ(console.CellAt(1, 38).attr, colour ? Colours{}.title : kColourless.title);
  }
  // As the terminal shows them without colour.
  EXPECT_TRUE(bfentry::con::MapPcAttr(kColourless.field, 0).underline);
  EXPECT_TRUE(bfentry::con::MapPcAttr(kColourless.selected, 0).reverse);
  EXPECT_FALSE(bfentry::con::MapPcAttr(kColourless.prompt, 0).underline);
}

}  // namespace
}  // namespace entry_form
