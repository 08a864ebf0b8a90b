// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "windows/windows_platform.h"

namespace parrotly {
namespace {

// Checks how a raw Windows command line becomes a command tail, and how a tail is cut down to one
// argument. CommandTail drops the program name and gives the rest as code page 437 bytes;
// SoleArgumentOfTail takes such a tail and trims the blanks and tabs at its ends. Each test walks
// a table and names the failing case in its trace.
struct TailCase {
  const char* name;
  std::wstring command_line;
  std::string tail;
};

// A quoted name ends at its closing quote, so text may follow it without a blank; with no closing
// quote the whole line counts as name. U+1F99C takes two wchar_t units on Windows, yet has to give
// a single question mark.
TEST(CommandTail, IsTheRawTextAfterTheProgramName) {
  const TailCase cases[] = {
      {"batch file call", L"Parrotly C:\\Olx\\", " C:\\Olx\\"},
      {"quoted program name", L"\"C:\\Program Files\\Parrotly.exe\" c:\\olx\\", " c:\\olx\\"},
      {"spaces and quotes kept", L"parrotly.exe  \" c:\\olx\\ \"  ", "  \" c:\\olx\\ \"  "},
      {"tab before the argument", L"parrotly\tC:\\X", "\tC:\\X"},
      {"no argument", L"parrotly.exe", ""},
      {"quoted program name without a blank after it", L"\"parrotly.exe\"c:\\olx\\", "c:\\olx\\"},
      {"quoted program name alone", L"\"C:\\Program Files\\Parrotly.exe\"", ""},
      {"unclosed quote", L"\"C:\\Program Files\\Parrotly.exe c:\\olx\\", ""},
      {"blanks only", L"parrotly.exe   ", "   "},
      {"code page 437 letter", L"parrotly C:\\CAF\u00c9", " C:\\CAF\x90"},
      {"character outside code page 437", L"parrotly C:\\\u20ac", " C:\\?"},
      {"character outside the first plane", L"parrotly \U0001F99C!", " ?!"},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandTail(c.command_line), c.tail);
  }
}

TEST(SoleArgumentOfTail, IsTheTailWithoutTheBlanksAroundIt) {
  const struct {
    const char* name;
    std::string tail;
    std::string argument;
  } cases[] = {
      {"a flag after the program name", " --help", "--help"},
      {"a batch line ending in a blank", " /? ", "/?"},
      {"tabs", "\t-h\t", "-h"},
      {"two words stay two", " --help me", "--help me"},
      {"quotes kept", " \"--version\"", "\"--version\""},
      {"blanks only", "   ", ""},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoleArgumentOfTail(c.tail), c.argument);
  }
}

}  // namespace
}  // namespace parrotly
