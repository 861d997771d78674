// SPDX-License-Identifier: MIT
// Test support: the saved inputs of a fuzz target (its seed corpus or its
// regression cases under fuzz/<kind>/<target>/), read in name order, so
// plain tests can replay them through the fuzzer's own checks.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct FuzzInput {
  std::filesystem::path path;
  std::string bytes;
};

// `kind` is "corpus" or "regressions".  The source tree comes from
// BF_SOURCE_DIR (set by ctest), else from this file's place.
inline std::vector<FuzzInput> SavedFuzzInputs(const std::string& kind, const std::string& target) {
  namespace fs = std::filesystem;
  const char* src = std::getenv("BF_SOURCE_DIR");
  const fs::path root = src ? fs::path(src) : fs::path(__FILE__).parent_path() / ".." / "..";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "fuzz" / kind / target, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<FuzzInput> inputs;
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    inputs.push_back({p, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  return inputs;
}

}  // namespace testing_support
