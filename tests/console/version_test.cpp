// SPDX-License-Identifier: MIT
#include <bfentry/version.h>

#include <gtest/gtest.h>

#include <string>

// The library a program links reports the version its headers name, and the
// macros spell the same version.
TEST(VersionTest, LibraryAndHeadersAgree) {
  const std::string spelled = std::to_string(BFENTRY_VERSION_MAJOR) + "." +
                              std::to_string(BFENTRY_VERSION_MINOR) + "." +
                              std::to_string(BFENTRY_VERSION_PATCH);
  EXPECT_EQ(spelled, BFENTRY_VERSION_STRING);
  EXPECT_EQ(std::string(bfentry::Version()), BFENTRY_VERSION_STRING);
  EXPECT_EQ(BFENTRY_VERSION_MAJOR, 2);
}
