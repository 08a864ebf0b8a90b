// SPDX-License-Identifier: MIT
#include "about/program_flags.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace parrotly {
namespace {

// The whole argument must match, case included: a blank at either end, a suffix such as =1 or a
// capital gives nullopt, and so does an empty argument.
TEST(ProgramFlagOf, OnlyTheExactFlagsAreFlags) {
  const struct {
    const char* argument;
    std::optional<ProgramFlag> flag;
  } cases[] = {
      {"--help", ProgramFlag::kHelp},
      {"-h", ProgramFlag::kHelp},
      {"-?", ProgramFlag::kHelp},
      {"/?", ProgramFlag::kHelp},
      {"--version", ProgramFlag::kVersion},
      // Everything else is a configuration path, as before.
      {"--HELP", std::nullopt},
      {"-H", std::nullopt},
      {"-help", std::nullopt},
      {"--help ", std::nullopt},
      {" --help", std::nullopt},
      {"--help=1", std::nullopt},
      {"--versions", std::nullopt},
      {"-v", std::nullopt},
      {"/h", std::nullopt},
      {"\\?", std::nullopt},
      {"?", std::nullopt},
      {"", std::nullopt},
      {"C:\\OLX\\", std::nullopt},
  };
  for (const auto& c : cases) {
    // The quotes make a blank at either end visible in a failure message, as in "--help ".
    SCOPED_TRACE(std::string("argument \"") + c.argument + "\"");
    EXPECT_EQ(ProgramFlagOf(c.argument), c.flag);
  }
}

TEST(FlagAnswer, HelpIsTheUsageTheDescriptionAndTheFlags) {
  // The usage is given without a line end and the description with its own; the help text ends the
  // usage line and sets a blank line before and after the description.
  const ProgramAbout about{.name = "parrotly-test",
                           .usage = "usage: parrotly-test THING",
                           .description = "Does a thing.\nTwice.\n"};
  EXPECT_EQ(FlagAnswer(ProgramFlag::kHelp, about),
            "usage: parrotly-test THING\n"
            "\n"
            "Does a thing.\n"
            "Twice.\n"
            "\n"
            "  --help, -h, -?, /?  show this text\n"
            "  --version           show the program's version\n");
  // This answer uses only the name. The version is read from ParrotlyVersion(), so a new release
  // needs no change here.
  EXPECT_EQ(FlagAnswer(ProgramFlag::kVersion, about),
            "parrotly-test " + std::string(ParrotlyVersion()) + "\n");
}

}  // namespace
}  // namespace parrotly
