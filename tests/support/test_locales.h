// SPDX-License-Identifier: MIT
#pragma once

// Locales of other charsets (en_US.IBM437, en_US.ISO-8859-1) for a run: point
// LOCPATH at path(). The build makes them once (tests/CMakeLists.txt), since
// localedef is slow; the runs only read them.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace parrotly::testing {

class TestLocales {
 public:
  TestLocales() {
    for (const char* name : {"en_US.IBM437", "en_US.ISO-8859-1"}) {
      if (!std::filesystem::exists(path_ / name / "LC_CTYPE")) {
        throw std::runtime_error(path_.string() + " has no " + name +
                                 ": the build makes it (target parrotly_test_locales)");
      }
    }
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_ = PARROTLY_TEST_LOCALES;
};

}  // namespace parrotly::testing
