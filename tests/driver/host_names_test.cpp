// SPDX-License-Identifier: MIT
// Whole runs on the names a Linux home really has: a configuration in a
// hidden folder, a work directory such as first.m.last, a current directory
// below a hidden one. Names that match no host entry keep every DOS rule.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_fixture.h"

namespace parrotly::testing {
namespace {

const std::vector<std::string> kHeader{"1", "Polly Perch", "Captain Flint", "Crackers"};
const std::string kReply = std::string(WholeRun::kSimpleHeader) + "\r\n\r\nHello\r\n";

struct NamesCase {
  const char* what;
  std::string current_directory;  // host path below C:\ (empty: C:\ itself)
  std::string config_file;        // host path below C:\ of the configuration
  std::vector<std::string> config;
  std::string work;  // host path below C:\ of the work directory
  std::string command_line;
  std::string reply_file;         // host path below C:\ that gets the reply, if any
  std::string report = {};        // the failure report's message, if any
  std::string error_output = {};  // the line on standard error, if any
};

TEST(HostNames, WholeRunsOnDottedAndHiddenNames) {
  const NamesCase cases[] = {
      {"a configuration in a hidden folder, a work directory with two dots",
       "",
       "home/first.m.last/.olx/Config.Olx",
       {"WORK = C:\\home\\first.m.last\\mail", "QUOTEDFILE = OLD.MSG", "REPLYFILE = NEW.MSG"},
       "home/first.m.last/mail",
       "C:\\HOME\\FIRST.M.LAST\\.OLX\\",
       "home/first.m.last/mail/new.msg"},
      {"a current directory below a hidden one, relative names",
       "home/me/.config/olx",
       "home/me/.config/olx/custom.cfg",
       {"WORK = work.d", "QUOTEDFILE = OLD.MSG", "REPLYFILE = NEW.MSG"},
       "home/me/.config/olx/work.d",
       "custom.cfg",
       "home/me/.config/olx/work.d/new.msg"},
      {"a work directory named as the host spells it, 9 characters before the dot",
       "",
       "olx/config.olx",
       {"WORK = C:\\mailboxes.old", "QUOTEDFILE = OLD.MSG", "REPLYFILE = NEW.MSG"},
       "mailboxes.old",
       "C:\\OLX\\",
       "mailboxes.old/new.msg"},
      {"a new reply is still named from its DOS form",
       "",
       "olx/config.olx",
       {"WORK = C:\\WORK", "QUOTEDFILE = OLD.MSG", "REPLYFILE = reply.messages"},
       "work",
       "C:\\OLX\\",
       "work/reply.mes"},
      {"a hidden work directory that is not there: a bad name, as ever",
       "",
       "olx/config.olx",
       {"WORK = C:\\.NOSUCH", "QUOTEDFILE = OLD.MSG", "REPLYFILE = NEW.MSG"},
       "work",
       "C:\\OLX\\",
       "",
       "Bad file name"},
      {"a plain work directory that is not there: no path, as ever",
       "",
       "olx/config.olx",
       {"WORK = C:\\NOSUCH", "QUOTEDFILE = OLD.MSG", "REPLYFILE = NEW.MSG"},
       "work",
       "C:\\OLX\\",
       "",
       "Path not found"},
      {"a hidden reply that is not there is no name to create",
       "",
       "olx/config.olx",
       {"WORK = C:\\WORK", "QUOTEDFILE = OLD.MSG", "REPLYFILE = .REPLY"},
       "work",
       "C:\\OLX\\",
       "",
       "",
       "parrotly: the reply was not written to C:\\WORK\\.REPLY: Bad file name\n"},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun run({.current_directory = c.current_directory});
    run.WriteLines(c.config_file, c.config);
    run.WriteLines(c.work + "/Header.Dat", kHeader);
    run.WriteLines(c.work + "/old.msg", {"Hello"});
    run.keys().Type("1");
    run.Run(c.command_line);
    EXPECT_FALSE(run.ShowedHelpScreen());
    EXPECT_EQ(run.Report(), c.report);
    EXPECT_EQ(run.error_output().bytes, c.error_output);
    if (!c.reply_file.empty()) {
      EXPECT_EQ(run.ReadHostFile(c.reply_file), kReply);
    }
  }
}

}  // namespace
}  // namespace parrotly::testing
