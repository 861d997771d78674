// SPDX-License-Identifier: MIT
#include "tools/entry-form/input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/entry-form/values_input.h"

namespace entry_form {
namespace {

namespace fs = std::filesystem;

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("entry-form-input-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Make(const std::string& name, size_t bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << std::string(bytes, '#');
    return p.string();
  }
  fs::path dir_;
};

// Every kind of file that used to crash, grow without end or hang is one
// line naming it, and the limit is exact.
TEST_F(InputTest, OnlyRegularFilesUpToTheLimit) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = dir_.string();
  const struct {
    std::string path;
    InputKind kind;
    std::string error;  // "" to be read
  } cases[] = {
      {Make("ok.toml", kMaxInputBytes), InputKind::kRegularOnly, ""},
      {Make("big.toml", kMaxInputBytes + 1), InputKind::kRegularOnly, "is larger than 1 MiB"},
      {dir, InputKind::kRegularOnly, "is a directory"},
      {"/dev/zero", InputKind::kRegularOnly, "is not a regular file (a device)"},
      {"/dev/zero", InputKind::kFileOrPipe, "is not a regular file (a device)"},
      {fifo, InputKind::kRegularOnly, "is not a regular file (a pipe)"},
      {fifo, InputKind::kFileOrPipe, ""},  // no writer: read as empty, at once
      {(dir_ / "none").string(), InputKind::kRegularOnly, "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> text = ReadInput(c.path, c.kind, error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.path;
    if (c.error.empty()) {
      EXPECT_TRUE(text) << c.path << ": " << error;
    } else {
      EXPECT_FALSE(text) << c.path;
      EXPECT_EQ(error, c.path + ": " + c.error);
    }
  }
}

TEST(ValuesInputTest, LinesAndJsonGiveTheSamePairs) {
  const NamedValues want = {{"user", "jane"}, {"pass", " a=b  "}, {"note", ""}};
  for (const char* text : {
           "user=jane\npass= a=b  \n\n# a comment\nnote=\n",
           "user=jane\r\npass= a=b  \r\nnote=",
           R"({"user": "jane", "pass": " a=b  ", "note": ""})",
       }) {
    std::string error;
    const std::optional<NamedValues> got = ParseValues(text, "v", error);
    ASSERT_TRUE(got) << text << ": " << error;
    EXPECT_EQ(*got, want) << text;
  }
  std::string error;
  const std::optional<NamedValues> json = ParseValues(R"({"a":"two\nlines","n":12,"b":true})", "v", error);
  ASSERT_TRUE(json) << error;
  EXPECT_EQ(*json, (NamedValues{{"a", "two\nlines"}, {"n", "12"}, {"b", "true"}}));
}

TEST(ValuesInputTest, RefusalsNameTheSourceAndLine) {
  const struct {
    std::string text, error;
  } cases[] = {
      {"a=1\njust text\n", "v:2: not a name=value line"},
      {"=1\n", "v:1: not a name=value line"},
      {R"({"a": [1, 2]})", "v: the value of 'a' must be a string, a number or a boolean"},
      {R"({"a": {"b": "c"}})", "v: the value of 'a' must be a string, a number or a boolean"},
      {R"({"a": null})", "v: the value of 'a' must be a string, a number or a boolean"},
      {R"({"a": "x")", "v: not a JSON object (error at byte 10)"},
      {R"({"a": 1E400})", "v: not a JSON object (a number out of range)"},
      {std::string(100000, '['), "v:1: not a name=value line"},
      // Deep nesting is parsed and dropped, never built.
      {"{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "v: the value of 'a' must be a string, a number or a boolean"},
      {"{" + std::string(100000, '['), "v: not a JSON object (error at byte 2)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseValues(c.text, "v", error)) << c.text.substr(0, 20);
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace entry_form
