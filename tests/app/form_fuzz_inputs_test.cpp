// The form fuzz target's seed sessions and saved crash inputs, replayed
// through the same checks as the fuzzer (fuzz/form_harness.h: edit buffers,
// capacities, the current field, the cursor, the saved file) on every test
// run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/form_harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputFiles(const std::string& dir) {
  const char* src = std::getenv("BF_SOURCE_DIR");
  const fs::path root = src ? fs::path(src) : fs::path(__FILE__).parent_path() / ".." / "..";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "fuzz" / dir / "form_fuzz", ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectAllPass(const std::vector<fs::path>& files) {
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto keys = form_harness::KeysFromBytes(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(form_harness::RunForm(keys), "") << "input " << p;
  }
}

TEST(FormFuzzInputs, SeedSessionsKeepEveryInvariant) {
  const auto files = InputFiles("corpus");
  ASSERT_FALSE(files.empty()) << "no seed corpus found";
  ExpectAllPass(files);
}

// An input that once broke an invariant must keep every one from then on.
TEST(FormFuzzInputs, SavedCrashInputsKeepEveryInvariant) { ExpectAllPass(InputFiles("regressions")); }

}  // namespace
