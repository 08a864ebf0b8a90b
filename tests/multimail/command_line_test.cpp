// SPDX-License-Identifier: MIT
#include "multimail/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_environment.h"

namespace parrotly::multimail {
namespace {

using testing::FakeEnvironment;

// Table-driven checks of how parrotly-mm settles its arguments and then the charset of the mail.
// ReadOptions turns an argument array into a file and an optional charset name, or into nothing
// when the arguments do not fit. FindCharset takes such Options with an environment and gives a
// MailCharset, or nothing. The name leaves ReadOptions as typed, so "latin-1" stays in lower case;
// whether it is known is settled in FindCharset.
TEST(MmCommandLine, ReadOptions) {
  struct Case {
    std::vector<const char*> args;    // after the program's name
    std::optional<std::string> file;  // none: the usage line
    std::optional<std::string> charset;
  };
  const std::vector<Case> cases = {
      {{"reply"}, "reply", std::nullopt},
      {{"--charset", "CP437", "reply"}, "reply", "CP437"},
      {{"--charset=latin-1", "reply"}, "reply", "latin-1"},
      {{"--charset="}, std::nullopt, std::nullopt},  // no file after it
      {{"--", "--charset"}, "--charset", std::nullopt},
      {{"-x"}, "-x", std::nullopt},  // one dash is a name
      {{"--verbose", "reply"}, std::nullopt, std::nullopt},
      {{}, std::nullopt, std::nullopt},
      {{"a", "b"}, std::nullopt, std::nullopt},
      {{"--charset"}, std::nullopt, std::nullopt},  // no name after it
  };
  for (const Case& c : cases) {
    // Unlike main's array, this one has no null pointer at its end, so the count passed is its
    // only bound; the empty case passes 1.
    std::vector<const char*> argv = {"parrotly-mm"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const char* arg : c.args) line += std::string(arg) + " ";
    SCOPED_TRACE(line);
    const std::optional<Options> options = ReadOptions(static_cast<int>(argv.size()), argv.data());
    // A mismatch has to end the test here, because *c.file below is valid only when both sides
    // hold a value.
    ASSERT_EQ(options.has_value(), c.file.has_value());
    if (!options) continue;
    EXPECT_EQ(options->file, *c.file);
    EXPECT_EQ(options->charset, c.charset);
  }
}

// The command line first, then the .mmailrc MultiMail itself reads ($MMAIL
// alone when set, else $HOME), then Latin-1.
TEST(MmCommandLine, FindCharset) {
  struct Case {
    const char* name;
    std::optional<std::string> named;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> files;
    std::optional<MailCharset> charset;
  };
  // No charset is expected only for a name that was given but is unknown: that does not fall back
  // to Latin-1. The last case puts a file at /.mmailrc, which would be found if an unset HOME were
  // taken as an empty prefix.
  const std::vector<Case> cases = {
      {"named",
       "ibm437",
       {{"HOME", "/h"}},
       {{"/h/.mmailrc", "Charset: Latin-1\n"}},
       MailCharset::kCp437},
      {"named and unknown", "EBCDIC", {}, {}, std::nullopt},
      {"the .mmailrc in HOME",
       std::nullopt,
       {{"HOME", "/h"}},
       {{"/h/.mmailrc", "charset: cp437\n"}},
       MailCharset::kCp437},
      {"MMAIL alone when set",
       std::nullopt,
       {{"HOME", "/h"}, {"MMAIL", "/m"}},
       {{"/h/.mmailrc", "Charset: CP437\n"}},
       MailCharset::kLatin1},
      {"an empty MMAIL is not set",
       std::nullopt,
       {{"HOME", "/h"}, {"MMAIL", ""}},
       {{"/h/.mmailrc", "Charset: CP437\n"}},
       MailCharset::kCp437},
      {"no .mmailrc", std::nullopt, {{"HOME", "/h"}}, {}, MailCharset::kLatin1},
      {"no home", std::nullopt, {}, {{"/.mmailrc", "Charset: CP437\n"}}, MailCharset::kLatin1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnvironment environment;
    environment.variables = c.variables;
    environment.files = c.files;
    EXPECT_EQ(FindCharset(Options{.file = "reply", .charset = c.named}, environment), c.charset);
  }
}

}  // namespace
}  // namespace parrotly::multimail
