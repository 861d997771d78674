// The key decoder fuzz target's seeds and saved crash inputs, replayed
// through the same checks as the fuzzer (fuzz/key_decoder_harness.h) on
// every test run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/key_decoder_harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputFiles(const std::string& dir) {
  const char* src = std::getenv("BF_SOURCE_DIR");
  const fs::path root = src ? fs::path(src) : fs::path(__FILE__).parent_path() / ".." / "..";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "fuzz" / dir / "key_decoder_fuzz", ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectAllPass(const std::vector<fs::path>& files) {
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(key_decoder_harness::Run(reinterpret_cast<const uint8_t*>(bytes.data()),
                                       bytes.size()),
              "")
        << "input " << p;
  }
}

TEST(KeyDecoderFuzzInputs, SeedsKeepEveryRule) {
  const auto files = InputFiles("corpus");
  ASSERT_FALSE(files.empty()) << "no seed corpus found";
  ExpectAllPass(files);
}

// An input that once broke a rule must keep every rule from then on.
TEST(KeyDecoderFuzzInputs, SavedCrashInputsKeepEveryRule) { ExpectAllPass(InputFiles("regressions")); }

}  // namespace
