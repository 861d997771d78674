// SPDX-License-Identifier: MIT
// Choice fields in entry-form: what a description's choices, multi,
// separator and value become, what is refused and how it is said, --set,
// and the ticked choices in every output format.
#include "tools/entry-form/choice_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/entry-form/description.h"
#include "tools/entry-form/values_input.h"
#include "tools/entry-form/writers.h"

namespace entry_form {
namespace {

constexpr const char* kForm = R"(
[[field]]
name = "proto"
choices = ["tcp", "udp", "icmp"]
value = "UDP"
[[field]]
name = "services"
prompt = "Services"
choices = ["ssh", "http", "smtp"]
multi = true
separator = "; "
value = "smtp; ssh"
[[field]]
name = "extras"
choices = ["a", "b"]
multi = true
value = ["b", "a"]
width = 2
)";

Description MustRead(std::string_view text) {
  std::string error;
  std::optional<Description> d = ReadDescription(text, "f.toml", error);
  EXPECT_TRUE(d.has_value()) << error;
  return d ? std::move(*d) : Description{};
}

TEST(ChoicesTest, TheDescriptionGivesListPictureWidthAndValue) {
  const Description d = MustRead(kForm);
  ASSERT_EQ(d.fields.size(), 3u);
  const FieldSpec& proto = d.fields[0];
  EXPECT_EQ(proto.choices, (std::vector<std::string>{"tcp", "udp", "icmp"}));
  EXPECT_FALSE(proto.multi);
  EXPECT_EQ(proto.picture, "XXXX");
  EXPECT_EQ(proto.width, 4);
  EXPECT_EQ(proto.value, "udp");  // as the list writes it
  const FieldSpec& services = d.fields[1];
  EXPECT_TRUE(services.multi);
  EXPECT_EQ(services.separator, "; ");
  EXPECT_EQ(services.picture.size(), std::string("ssh, http, smtp").size());
  EXPECT_EQ(services.value, "ssh, smtp");  // list order
  EXPECT_EQ(d.fields[2].value, "a, b");
  EXPECT_EQ(d.fields[2].width, 2);
  EXPECT_EQ(d.fields[2].separator, ",");
}

TEST(ChoicesTest, AMultiFieldWithoutWidthShowsWhatTheRowHolds) {
  const Description d = MustRead(R"(
[[field]]
name = "many"
col = 60
field_col = 70
choices = ["alpha", "beta", "gamma"]
multi = true
)");
  EXPECT_EQ(d.fields[0].width, 11);  // columns 70 to 80 of "alpha, beta, gamma"
}

TEST(ChoicesTest, RefusalsNameTheFaultAndItsPlace) {
  struct Bad {
    const char* what;
    const char* text;
    const char* error;
  };
  const Bad cases[] = {
      {"no choices", "[[field]]\nname = \"a\"\nchoices = []\n",
       "f.toml:3:11: 'choices': the list has no choices"},
      {"a choice twice", "[[field]]\nname = \"a\"\nchoices = [\"x\", \"y\", \"x\"]\n",
       "f.toml:3:11: 'choices': choice 3 is choice 1 again"},
      {"not strings", "[[field]]\nname = \"a\"\nchoices = [1]\n",
       "f.toml:3:12: 'choices' must be a string, not an integer"},
      {"a picture as well", "[[field]]\nname = \"a\"\nchoices = [\"x\"]\npicture = \"XX\"\n",
       "f.toml:4:11: a field with 'choices' takes no 'picture'"},
      {"numeric", "[[field]]\nname = \"a\"\nchoices = [\"x\"]\nnumeric = true\n",
       "f.toml:1:1: field 'a' has 'choices': it cannot be 'numeric' or 'masked' or take "
       "'decimals'"},
      {"multi without choices", "[[field]]\nname = \"a\"\nwidth = 3\nmulti = true\n",
       "f.toml:4:9: 'multi' is for a field with 'choices'"},
      {"an empty separator",
       "[[field]]\nname = \"a\"\nchoices = [\"x\"]\nmulti = true\nseparator = \"\"\n",
       "f.toml:5:13: 'separator' is empty"},
      {"a value not in the list", "[[field]]\nname = \"a\"\nchoices = [\"x\", \"y\"]\nvalue = \"z\"\n",
       "f.toml:4:9: field 'a': 'value' 'z' is not one of its choices: x, y"},
      {"two values for one choice",
       "[[field]]\nname = \"a\"\nchoices = [\"x\", \"y\"]\nvalue = [\"x\", \"y\"]\n",
       "f.toml:4:9: 'value' is an array; field 'a' holds one choice (multi = true holds "
       "several)"},
      {"a multi value naming no choice",
       "[[field]]\nname = \"a\"\nchoices = [\"x\", \"y\"]\nmulti = true\nvalue = \"x,q\"\n",
       "f.toml:5:9: field 'a': 'value' 'q' is not one of its choices: x, y"},
  };
  for (const Bad& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadDescription(c.text, "f.toml", error).has_value()) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(ChoicesTest, SetNamesChoicesOrSaysWhichThereAre) {
  const Description d = MustRead(kForm);
  std::vector<std::string> initial(3);
  struct Set {
    const char* name;
    const char* value;
    const char* why;
    const char* stored;
  };
  const Set sets[] = {
      {"proto", "icmp", "", "icmp"},
      {"proto", "Tcp", "", "tcp"},
      {"proto", "", "", ""},
      {"proto", "ftp", "proto: 'ftp' is not one of its choices: tcp, udp, icmp", nullptr},
      {"services", "http; ssh", "", "ssh, http"},
      {"services", "http,ssh", "services: 'http,ssh' is not one of its choices: ssh, http, smtp",
       nullptr},
      {"extras", "b", "", "b"},
  };
  for (const Set& s : sets) {
    SCOPED_TRACE(std::string(s.name) + "=" + s.value);
    const int i = FindField(d, s.name);
    initial[static_cast<size_t>(i)] = "unchanged";
    EXPECT_EQ(SetValue(d, s.name, s.value, initial), s.why);
    EXPECT_EQ(initial[static_cast<size_t>(i)], s.stored ? s.stored : "unchanged");
  }
}

TEST(ChoicesTest, TickedChoicesInEveryFormat) {
  const Description d = MustRead(kForm);
  const std::vector<std::string> names = {"proto", "services", "extras"};
  const std::vector<Record> held = {{"udp", "ssh, smtp", ""}};
  std::vector<Record> joined = held;
  JoinForOutput(d, joined);
  EXPECT_EQ(FormatLines(joined), "udp\nssh; smtp\n\n");
  EXPECT_EQ(FormatShell(names, joined.front()), "proto='udp'\nservices='ssh; smtp'\nextras=''\n");
  EXPECT_EQ(FormatCsv(names, joined), "proto,services,extras\r\nudp,ssh; smtp,\r\n");
  EXPECT_EQ(FormatNul(names, joined), std::string("proto=udp\0services=ssh; smtp\0extras=\0", 37));
  EXPECT_EQ(FormatJson(names, held, false, ListFields(d)),
            "{\"proto\":\"udp\",\"services\":[\"ssh\",\"smtp\"],\"extras\":[]}\n");
}


TEST(ChoicesTest, JsonOutputReadsBackThroughValuesFrom) {
  const Description d = MustRead(kForm);
  std::string error;
  const std::optional<NamedValues> got =
      ParseValues(R"({"proto":"icmp","services":["http","ssh"],"extras":[]})", "v", error, &d);
  ASSERT_TRUE(got) << error;
  EXPECT_EQ(*got, (NamedValues{{"proto", "icmp"}, {"services", "http; ssh"}, {"extras", ""}}));
  std::vector<std::string> initial(3);
  for (const auto& [name, value] : *got) EXPECT_EQ(SetValue(d, name, value, initial), "");
  EXPECT_EQ(initial, (std::vector<std::string>{"icmp", "ssh, http", ""}));
  const struct {
    const char* text;
    const char* error;
  } refused[] = {
      {R"({"services":["a; b"]})", "v: the value of 'services' must be an array of strings without '; ' in them"},
      {R"({"services":[["ssh"]]})", "v: the value of 'services' must be an array of strings without '; ' in them"},
      {R"({"proto":["tcp"]})", "v: the value of 'proto' must be a string, a number or a boolean"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(ParseValues(r.text, "v", error, &d)) << r.text;
    EXPECT_EQ(error, r.error);
  }
  // Without the description an array is no value.
  EXPECT_FALSE(ParseValues(R"({"services":["ssh"]})", "v", error));
}

}  // namespace
}  // namespace entry_form
