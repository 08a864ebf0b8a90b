// SPDX-License-Identifier: MIT
// The installed manual pages name the examples where this install put them
// (/usr/share/doc/parrotly/examples in the package), whatever the prefix.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

TEST(InstalledManual, PagesNameTheExamplesUnderThePrefix) {
  TempDir prefix;
  const std::filesystem::path build = std::filesystem::path(PARROTLY_BINARY).parent_path();
  const std::string install = "cmake --install '" + build.string() + "' --prefix '" +
                              prefix.path().string() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const std::string examples = prefix.path().string() + "/share/doc/parrotly/examples";
  ASSERT_TRUE(std::filesystem::is_directory(examples));
  for (const char* page :
       {"man1/parrotly.1", "man5/parrotly.conf.5", "man1/parrotly-mail.1", "man1/parrotly-mm.1"}) {
    SCOPED_TRACE(page);
    const std::string text = prefix.Read(std::filesystem::path("share/man") / page);
    EXPECT_NE(text.find(examples), std::string::npos) << "the examples are not named there";
    EXPECT_EQ(text.find("/usr/local"), std::string::npos) << "a place this install did not use";
  }
}

}  // namespace
}  // namespace parrotly::testing
