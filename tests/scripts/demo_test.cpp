// SPDX-License-Identifier: MIT
// scripts/demo.sh, what `make demo` runs: on a checkout whose folders all
// have DOS names it runs Parrotly in build/demo, not in a scratch folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

// What the command printed on standard output.
std::string OutputOf(const std::string& command) {
  std::string out;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe.get())) > 0;) {
    out.append(block, n);
  }
  return out;
}

// A checkout of its own, the built programs in its build/: the first demo
// there finds build/demo not made yet.
TEST(Demo, RunsInTheCheckoutsBuildFolderFromTheFirstTime) {
  const TempDir root;
  const fs::path source = PARROTLY_SOURCE_DIR;
  const fs::path built = fs::path(PARROTLY_BINARY).parent_path();
  root.MakeDirectory("scripts");
  root.MakeDirectory("build");
  fs::copy_file(source / "scripts/demo.sh", root.path() / "scripts/demo.sh");
  fs::create_directory_symlink(source / "examples", root.path() / "examples");
  for (const char* program : {"parrotly", "parrotly-where"}) {
    fs::create_symlink(built / program, root.path() / "build" / program);
  }
  const std::string output =
      OutputOf("printf 1 | bash '" + (root.path() / "scripts/demo.sh").string() + "' 2>&1");
  EXPECT_NE(output.find("Reply written to " + (root.path() / "build/demo/work/new.msg").string()),
            std::string::npos)
      << output;
}

}  // namespace
}  // namespace parrotly::testing
