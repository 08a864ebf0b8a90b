// SPDX-License-Identifier: MIT
#pragma once

// Locales of other charsets (en_US.IBM437, en_US.ISO-8859-1), made for a test
// in a folder of its own: point LOCPATH at path().

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/temp_dir.h"

namespace parrotly::testing {

class TestLocales : public TempDir {
 public:
  TestLocales() {
    for (const auto& [name, charmap] :
         {std::pair{"en_US.IBM437", "IBM437"}, std::pair{"en_US.ISO-8859-1", "ISO-8859-1"}}) {
      const std::string command = "localedef -f " + std::string(charmap) + " -i en_US " +
                                  (path() / name).string() + " >/dev/null 2>&1";
      [[maybe_unused]] const int status = std::system(command.c_str());  // warnings exit 1
      if (!std::filesystem::exists(path() / name / "LC_CTYPE")) {
        throw std::runtime_error("localedef made no " + std::string(name));
      }
    }
  }
};

}  // namespace parrotly::testing
