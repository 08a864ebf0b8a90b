// SPDX-License-Identifier: MIT
// The programs asked for help or their version: the text on standard output
// and exit 0, before any screen is drawn or a terminal mode touched; any other
// argument is the program's own, as before.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* binary;
};

constexpr Program kPrograms[] = {
    {"parrotly", PARROTLY_BINARY},           {"parrotly-mm", PARROTLY_MM_BINARY},
    {"parrotly-mail", PARROTLY_MAIL_BINARY}, {"parrotly-where", PARROTLY_WHERE_BINARY},
    {"parrotly-edit", PARROTLY_EDIT_BINARY},
};

// What the terminal shows of text written with LF ends (the line discipline
// turns each into CR LF).
std::string OnTerminal(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

TEST(ProgramFlags, EachProgramAnswersWithoutAScreen) {
  for (const Program& program : kPrograms) {
    for (const char* flag : {"--help", "-h", "-?", "/?", "--version"}) {
      SCOPED_TRACE(std::string(program.name) + " " + flag);
      TempDir dir;
      PtyTerminal t(PtyOptions().Binary(program.binary).Arguments({flag}).In(dir.path()));
      ASSERT_TRUE(t.WaitForExit());
      EXPECT_EQ(t.exit_code(), 0);
      EXPECT_EQ(t.error_output(), "");
      EXPECT_TRUE(t.ModesRestored());
      EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << "a screen was drawn: " << t.output();
      if (std::string_view(flag) == "--version") {
        EXPECT_EQ(t.output(),
                  OnTerminal(std::string(program.name) + " " + PARROTLY_PROJECT_VERSION + "\n"));
      } else {
        EXPECT_TRUE(t.output().starts_with("usage: " + std::string(program.name) + " "))
            << t.output();
        EXPECT_TRUE(
            t.output().ends_with(OnTerminal("  --version           show the program's "
                                            "version\n")))
            << t.output();
      }
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << "a file was written";
    }
  }
}

// Piped, as a script reads it: the text alone, and nothing on the terminal.
TEST(ProgramFlags, TheAnswerGoesToStandardOutput) {
  PtyTerminal t(PtyOptions().Arguments({"--version"}).StdoutPiped());
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.piped_output(), std::string("parrotly ") + PARROTLY_PROJECT_VERSION + "\n");
  EXPECT_EQ(t.output(), "");
}

// Only an argument that is exactly a flag is one; anything else is the
// configuration path, which here does not exist: the error box and help
// page come, and standard error names the path as it was typed.
TEST(ProgramFlags, AnythingElseIsTheConfigurationPath) {
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"-H"}, "parrotly: cannot read the configuration -H: File not found\n"},
      {{"--help", "me"}, "parrotly: cannot read the configuration --help me: File not found\n"},
      {{" --version"}, "parrotly: cannot read the configuration --version: File not found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    PtyTerminal t(PtyOptions().Arguments(c.arguments).In(dir.path()));
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Configuration File!"); })) << t.output();
    t.Type("\r");
    ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("EXAMPLE EDIT.BAT:"); })) << t.output();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(t.error_output(), c.line);
  }
}

// On the terminal the line comes once the terminal is given back: after the
// last of the screen, where the shell's prompt follows it.
TEST(ProgramFlags, TheConfigurationLineFollowsTheScreen) {
  TempDir dir;
  PtyOptions options = PtyOptions().Arguments({"NONE.CFG"}).In(dir.path());
  options.stderr_on_terminal = true;
  PtyTerminal t(options);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Configuration File!"); })) << t.output();
  t.Type("\r");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("EXAMPLE EDIT.BAT:"); })) << t.output();
  t.Type("\r");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_TRUE(t.output().ends_with(
      OnTerminal("parrotly: cannot read the configuration NONE.CFG: File not found\n")))
      << t.output();
  EXPECT_TRUE(t.Shows("parrotly: cannot read the configuration NONE.CFG: File not found"));
}

// One version for the programs, the Debian package and the manual pages.
TEST(ProgramVersion, IsTheSameEverywhere) {
  const auto read = [](const fs::path& path) {
    std::ifstream in(fs::path(PARROTLY_SOURCE_DIR) / path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::smatch match;
  const std::string changelog = read("debian/changelog");
  ASSERT_TRUE(std::regex_search(changelog, match, std::regex("^parrotly \\(([^)]*)\\)")))
      << "debian/changelog has no entry";
  EXPECT_EQ(match[1].str(), PARROTLY_PROJECT_VERSION) << "debian/changelog's latest entry";
  for (const char* page :
       {"parrotly.1", "parrotly.conf.5", "multimail/parrotly-mm.1", "mail/parrotly-mail.1",
        "tools/parrotly-where.1", "tools/parrotly-edit.1"}) {
    SCOPED_TRACE(page);
    const std::string text = read(page);
    ASSERT_TRUE(std::regex_search(text, match, std::regex("\\.TH [^\\n]* \"Parrotly ([^\"]*)\"")));
    EXPECT_EQ(match[1].str(), PARROTLY_PROJECT_VERSION);
  }
}

}  // namespace
}  // namespace parrotly::testing
