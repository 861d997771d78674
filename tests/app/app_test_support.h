// SPDX-License-Identifier: MIT
// Shared by the form's tests: a fresh working directory per test (the form
// writes its file into the current directory) and the golden files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace app_test {

namespace fs = std::filesystem;

// Makes a new temporary directory current for its lifetime.
class ScratchDir {
 public:
  ScratchDir() {
    previous_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "bf-appl-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    fs::current_path(path_);
  }
  ~ScratchDir() {
    fs::current_path(previous_);
    std::error_code ec;
    // A test may leave the directory read-only.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline fs::path FixturePath(const std::string& name) {
  const char* src = std::getenv("BF_SOURCE_DIR");
  fs::path dir = src ? fs::path(src) / "tests" / "app" : fs::path(__FILE__).parent_path();
  return dir / "fixtures" / name;
}

inline std::string Fixture(const std::string& name) {
  fs::path p = FixturePath(name);
  EXPECT_TRUE(fs::exists(p)) << "missing fixture " << p;
  return ReadFile(p);
}

// Every entry of the current directory, by name.
inline std::vector<std::string> DirectoryNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace app_test
