// SPDX-License-Identifier: MIT
// scripts/install-deps.sh on a machine of fakes: dpkg-query finds nothing
// installed, apt-get, apt-cache, sudo and clang only note how they were
// called, id says who runs it. So each purpose's packages, root against sudo
// against neither, and the clang runtime's name can be seen without
// installing anything.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

// Runs the real install script in a child bash whose PATH is one temporary folder, then checks
// what the script tried to run and what it said. RunInstallDeps turns a Machine into that folder
// of links and fakes, runs the script and hands back an Outcome for the test to compare with the
// expected commands. The fakes share one log, so the order of its lines is the order of the calls.
// The defaults, a test's {}, mean root with neither sudo nor clang.
struct Machine {
  bool root = true;
  bool sudo = false;
  const char* clang_version = nullptr;  // clang installed, of this version
};

struct Outcome {
  // Stays -1 when the shell was ended by a signal or never started, so it matches no real exit
  // code.
  int exit_code = -1;
  std::string calls;   // apt-get's and sudo's, one a line
  std::string errors;  // the script's standard error
};

Outcome RunInstallDeps(const Machine& machine, const std::string& arguments) {
  TempDir dir;
  const fs::path bin = dir.MakeDirectory("bin");
  // The script sees nothing outside this folder, so the real tools it may use have to be linked in
  // by name.
  for (const char* tool : {"sed", "grep", "head", "env", "cat"}) {
    const char* path_of[] = {"/usr/bin/", "/bin/"};
    for (const char* prefix : path_of) {
      if (fs::exists(std::string(prefix) + tool)) {
        fs::create_symlink(std::string(prefix) + tool, bin / tool);
        // The first place wins. Where /bin is a link to /usr/bin both hold the tool, and a second
        // create_symlink at the same name would throw.
        break;
      }
    }
  }
  const std::string log = (dir.path() / "calls").string();
  const auto fake = [&](const char* name, const std::string& body) {
    dir.Write(fs::path("bin") / name, "#!/bin/bash\n" + body + "\n");
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  fake("id", std::string("echo ") + (machine.root ? "0" : "1000"));
  fake("dpkg-query", "exit 1");
  fake("apt-get", "echo \"apt-get $*\" >>'" + log + "'");
  fake("apt-cache", "exit 0");
  // Notes only its first argument, then runs the whole command, which notes itself: "sudo apt-get
  // update -qq" leaves "sudo apt-get" and then "apt-get update -qq".
  if (machine.sudo) fake("sudo", "echo \"sudo $1\" >>'" + log + "'; exec \"$@\"");
  if (machine.clang_version) {
    fake("clang", std::string("echo 'Debian clang version ") + machine.clang_version + "'");
  }
  const std::string errors = (dir.path() / "errors").string();
  const std::string command = "PATH='" + bin.string() +
                              "' /bin/bash '" PARROTLY_SOURCE_DIR "/scripts/install-deps.sh' " +
                              arguments + " >/dev/null 2>'" + errors + "'";
  const int status = std::system(command.c_str());
  Outcome outcome;
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The log exists only once a fake has written to it; without it calls stays empty. The errors
  // file needs no such check, as the shell's redirection creates it.
  if (fs::exists(log)) outcome.calls = dir.Read("calls");
  outcome.errors = dir.Read("errors");
  return outcome;
}

// Compared as one string, so the order of the names counts too.
constexpr const char* kBuildPackages = "cmake ninja-build g++ pkg-config libncurses-dev";

TEST(InstallDeps, TheBuildNeedsNoTestTool) {
  const Outcome o = RunInstallDeps({}, "build");
  EXPECT_EQ(o.exit_code, 0) << o.errors;
  EXPECT_EQ(o.calls, std::string("apt-get update -qq\n"
                                 "apt-get install -y -qq --no-install-recommends ") +
                         kBuildPackages + "\n");
}

TEST(InstallDeps, TheTestsTakeTheRuntimeOfTheInstalledClang) {
  // Only the leading 16 may reach the package's name, not the other numbers of the version.
  const Outcome o = RunInstallDeps({.clang_version = "16.0.6 (15)"}, "test");
  EXPECT_EQ(o.exit_code, 0) << o.errors;
  EXPECT_TRUE(o.calls.starts_with(std::string("apt-get update -qq\n"
                                              "apt-get install -y -qq --no-install-recommends ") +
                                  kBuildPackages + " clang "))
      << o.calls;
  EXPECT_TRUE(
      o.calls.ends_with("apt-get install -y -qq --no-install-recommends "
                        "libclang-rt-16-dev\n"))
      << o.calls;
  EXPECT_EQ(o.calls.find("libclang-rt-14"), std::string::npos) << o.calls;
}

TEST(InstallDeps, SudoOnlyWhenNotRootAndAClearLineWithoutIt) {
  {
    SCOPED_TRACE("root");
    const Outcome o = RunInstallDeps({.root = true, .sudo = true}, "build");
    EXPECT_EQ(o.exit_code, 0) << o.errors;
    EXPECT_EQ(o.calls.find("sudo"), std::string::npos) << o.calls;
  }
  {
    SCOPED_TRACE("a user with sudo");
    const Outcome o = RunInstallDeps({.root = false, .sudo = true}, "build");
    EXPECT_EQ(o.exit_code, 0) << o.errors;
    // The second call goes through env, so the fake sudo notes "env" and the apt-get that env
    // starts notes the rest.
    EXPECT_EQ(o.calls, std::string("sudo apt-get\napt-get update -qq\nsudo env\n"
                                   "apt-get install -y -qq --no-install-recommends ") +
                           kBuildPackages + "\n");
  }
  {
    SCOPED_TRACE("a user without sudo");
    const Outcome o = RunInstallDeps({.root = false, .sudo = false}, "build");
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.calls, "") << "nothing may be tried";
    EXPECT_EQ(o.errors, std::string("install-deps: missing ") + kBuildPackages +
                            "; installing needs root and there is no sudo: as root, run "
                            "apt-get install " +
                            kBuildPackages + "\n");
  }
}

}  // namespace
}  // namespace parrotly::testing
