// SPDX-License-Identifier: MIT
// Inputs that other programs wrote, at their worst: directories where files
// belong, binary bytes, lines at and past the longest text, huge files, bad
// and overlong names, a reply that cannot be written, and a message that
// goes away while the user looks at a preview. None of them may crash or
// hang the run, and each ends the way its failure regime says.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/text_files.h"
#include "tests/support/run_fixture.h"
#include "tests/support/skip_outside_ci.h"

namespace parrotly::testing {
namespace {

const std::string kSimpleHeader(WholeRun::kSimpleHeader);
const std::string kLongest(32767, 'x');
const std::string kTooLong(32768, 'x');

// How a run on a bad input must end.
enum class End {
  kHelpScreen,  // the configuration error screen (its two prompts answered)
  kReport,      // a failure report with the case's message
  kFinish,      // quietly through Finish, with the case's reply or none
};

// One bad input: the typical setting with the message "Hello", changed by
// arrange, run with the command line; the keys follow from the end expected
// (Enter for each prompt of the help screen, 1 for the menu).
struct BadCase {
  std::string name;
  std::function<void(WholeRun&)> arrange;
  End end;
  std::string report = {};                // kReport
  std::optional<std::string> reply = {};  // kFinish: WORK/new.msg afterwards
  std::string command_line = "C:\\OLX\\";
  std::function<void(WholeRun&)> also = {};  // further checks
};

void RunCases(const std::vector<BadCase>& cases) {
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    c.arrange(rig);
    if (c.end == End::kHelpScreen) rig.keys().ThenType("\r").ThenType("\r");
    if (c.end == End::kFinish) rig.keys().Type("1");
    rig.Run(c.command_line);
    switch (c.end) {
      case End::kHelpScreen:
        EXPECT_TRUE(rig.ShowedHelpScreen());
        break;
      case End::kReport:
        EXPECT_EQ(rig.Report(), c.report);
        break;
      case End::kFinish:
        EXPECT_EQ(rig.Report(), "");
        EXPECT_TRUE(rig.Finished());
        EXPECT_EQ(rig.ReadHostFile("WORK/new.msg"), c.reply);
        break;
    }
    if (c.also) c.also(rig);
  }
}

// Replaces a file of the setting by a directory of the same name.
std::function<void(WholeRun&)> DirectoryFor(const std::string& path) {
  return [path](const WholeRun& rig) {
    std::filesystem::remove(rig.HostPath(path));
    std::filesystem::create_directories(rig.HostPath(path));
  };
}

std::function<void(WholeRun&)> Writes(const std::string& path, const std::string& bytes) {
  return [path, bytes](WholeRun& rig) { rig.WriteFile(path, bytes); };
}

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The names of the entries of a host directory, for "nothing was created".
std::vector<std::string> Entries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BadInput, ADirectoryWhereAFileBelongs) {
  RunCases({
      {"the configuration is a directory",
       DirectoryFor("OLX/MY.CFG"),
       End::kHelpScreen,
       "",
       {},
       "C:\\OLX\\MY.CFG"},
      {"Header.Dat is a directory", DirectoryFor("WORK/HEADER.DAT"), End::kReport,
       "Path/File access error"},
      {"the message is a directory", DirectoryFor("WORK/OLD.MSG"), End::kFinish, "", std::nullopt,
       "C:\\OLX\\",
       [](WholeRun& rig) { EXPECT_EQ(rig.keys().pending(), 1u) << "Finish came before the menu"; }},
      {"the reply is a directory", DirectoryFor("WORK/NEW.MSG/inside"), End::kFinish, "",
       std::nullopt, "C:\\OLX\\",
       [](WholeRun& rig) {
         EXPECT_TRUE(std::filesystem::is_directory(rig.HostPath("WORK/NEW.MSG/inside")));
       }},
  });
}

TEST(BadInput, BinaryFiles) {
  const std::string all = AllBytes();
  std::string junk;
  for (int i = 0; i < 4096; ++i) {
    junk += static_cast<char>((i * 7919 + 13) % 256 == 26 ? 0 : (i * 7919 + 13) % 256);
  }
  RunCases({
      // Bytes 0 to 25 (the 0 dropped), the LF at 10 and the CR at 13 each end
      // a line, then byte 26 ends the file: three lines, not four.
      {"Header.Dat of every byte", Writes("WORK/HEADER.DAT", all), End::kReport,
       "Input past end of file"},
      {"a message of every byte but 26, with junk after a 26",
       Writes("WORK/OLD.MSG",
              all.substr(0, 26) + all.substr(27) + std::string("\x1a", 1) + "never read\r\n"),
       End::kFinish, "",
       Lines({kSimpleHeader, "", all.substr(1, 9), all.substr(11, 2),
              (all.substr(14, 12) + all.substr(27)).substr(0, 75)})},
      // The keys are looked for inside whatever bytes a line holds.
      {"a configuration of binary junk around the keys",
       Writes("OLX/CONFIG.OLX", junk + "\r\nWORK = C:\\WORK\r\n" + junk +
                                    "\r\nQUOTEDFILE = OLD.MSG\r\nREPLYFILE = NEW.MSG\r\n"),
       End::kFinish, "", Lines({kSimpleHeader, "", "Hello"})},
  });
}

TEST(BadInput, LinesAtAndPastTheLongestText) {
  const auto header_with = [](const std::string& to) {
    return Lines({"1", to, "Captain Flint", "Crackers"});
  };
  RunCases({
      {"a message line of 32,767 characters is quoted cut to 75",
       Writes("WORK/OLD.MSG", Lines({kLongest, "after"})), End::kFinish, "",
       Lines({kSimpleHeader, "", std::string(75, 'x'), "after"})},
      {"a message line of 32,768 characters: out of string space, Finish",
       Writes("WORK/OLD.MSG", Lines({kTooLong})), End::kFinish, "", std::nullopt},
      {"an addressee of 32,767 characters goes out piece by piece",
       Writes("WORK/HEADER.DAT", header_with(kLongest)), End::kFinish, "",
       Lines(
           {"Quoting Captain Flint in a message to " + kLongest + ", re: Crackers", "", "Hello"})},
      {"a Header.Dat line of 32,768 characters", Writes("WORK/HEADER.DAT", header_with(kTooLong)),
       End::kReport, "Out of string space"},
      {"a configuration line of 32,768 characters",
       Writes("OLX/CONFIG.OLX", "WORK = C:\\WORK\r\n" + kTooLong + "\r\n"), End::kHelpScreen},
      // The value fits a text, and so does WorkDir with its backslash; WorkDir
      // joined with "Header.Dat" does not.
      {"a WORK line of 32,767 characters",
       Writes("OLX/CONFIG.OLX", "WORK=" + std::string(32762, 'W') + "\r\n"),
       End::kReport,
       "Illegal function call",
       {},
       "C:\\OLX\\",
       [](WholeRun& rig) { EXPECT_EQ(rig.values().names.WorkDir.size(), 32763u); }},
  });
}

TEST(BadInput, AHundredMegabyteConfigurationWithoutALineEnd) {
  WholeRun rig;
  rig.WriteTypicalSetting({"Hello"});
  {
    std::ofstream file(rig.HostPath("OLX/CONFIG.OLX"), std::ios::binary | std::ios::trunc);
    const std::string block(1 << 20, 'W');
    for (int i = 0; i < 100; ++i)
      file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ASSERT_EQ(std::filesystem::file_size(rig.HostPath("OLX/CONFIG.OLX")), 100u << 20);
  rig.keys().ThenType("\r").ThenType("\r");
  rig.Run();
  EXPECT_TRUE(rig.ShowedHelpScreen());
  // The line is given up once it is longer than a text: the rest of the file
  // is never read, let alone held: one block and no more.
  EXPECT_LE(rig.file_system().bytes_read, TextFiles::kBufferSize);
}

TEST(BadInput, AHundredThousandLineMessage) {
  std::vector<std::string> message;
  for (int i = 1; i <= 100000; ++i) message.push_back("line " + std::to_string(i));
  for (const char* style : {"1", "3"}) {
    SCOPED_TRACE(std::string("style ") + style);
    WholeRun rig;
    rig.WriteTypicalSetting(message);
    rig.keys().Type(style);
    rig.Run();
    EXPECT_EQ(rig.values().lines.size(), 200u);
    const auto reply = rig.ReadHostFile("WORK/new.msg");
    ASSERT_TRUE(reply);
    // Simple: header, empty line, 200 lines; Window: 3 caption rows, 200
    // framed lines, the bottom row and the empty row.
    EXPECT_EQ(std::count(reply->begin(), reply->end(), '\n'), style[0] == '1' ? 202 : 205);
    EXPECT_EQ(reply->find("201"), std::string::npos);
    // Reading stops after the 200th line; the other 99,800 (1.2 MB) are never
    // read: one block of the message, and the configuration and header.
    EXPECT_LT(rig.file_system().bytes_read, TextFiles::kBufferSize + (1u << 10));
  }
}

TEST(BadInput, NamesWithEveryForbiddenCharacter) {
  std::string forbidden = "\"+,:;<=>[]|*?";
  forbidden += "\x01\t\x1f";
  std::vector<BadCase> cases;
  for (const char c : forbidden) {
    const std::string code = " (character " + std::to_string(static_cast<unsigned char>(c)) + ")";
    const std::string bad = std::string("NE") + c + "W.MSG";
    cases.push_back(
        {"in the reply file's name" + code,
         [bad](WholeRun& rig) { rig.WriteTypicalSetting({"Hello"}, "C:\\WORK", "OLD.MSG", bad); },
         End::kFinish, "", std::nullopt, "C:\\OLX\\",
         [](WholeRun& rig) {
           EXPECT_EQ(Entries(rig.HostPath("WORK")),
                     (std::vector<std::string>{"HEADER.DAT", "OLD.MSG"}))
               << "nothing may be created";
         }});
    cases.push_back({"in the message's name" + code,
                     [c](WholeRun& rig) {
                       rig.WriteTypicalSetting({"Hello"}, "C:\\WORK",
                                               std::string("OL") + c + "D.MSG");
                     },
                     End::kFinish, "", std::nullopt});
    cases.push_back({"in the work directory's name" + code,
                     [c](WholeRun& rig) {
                       rig.WriteTypicalSetting({"Hello"}, std::string("C:\\WO") + c + "RK");
                     },
                     End::kReport, "Bad file name"});
  }
  // Bytes above 127 are letters of code page 437, not forbidden.
  cases.push_back(
      {"a reply name with code page 437 letters",
       [](WholeRun& rig) {
         rig.WriteTypicalSetting({"Hello"}, "C:\\WORK", "OLD.MSG", "R\x82PONSE.MSG");
       },
       End::kFinish, "", std::nullopt, "C:\\OLX\\",
       [](WholeRun& rig) {
         EXPECT_EQ(rig.ReadHostFile("WORK/r\x82ponse.msg"), Lines({kSimpleHeader, "", "Hello"}));
       }});
  RunCases(cases);
}

TEST(BadInput, PathsLongerThan129Characters) {
  // Directories below C:\ so that C:\...\HEADER.DAT is `length` characters.
  const auto work_of_length = [](std::size_t length) {
    std::string work = "C:";
    while (work.size() + 9 + 11 < length) work += "\\DIRECTRY";
    work += "\\" + std::string(length - work.size() - 1 - 11, 'D');
    return work;
  };
  const auto host_of = [](const std::string& work) {
    std::string host = work.substr(3);
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
  };
  struct Case {
    const char* what;
    std::size_t header_length;
    bool header_read;
    bool reply_written;  // the reply name, ABCDEFGH.MSG, is 2 longer
  };
  for (const Case& c : std::vector<Case>{{"Header.Dat at 127, the reply at 129", 127, true, true},
                                         {"Header.Dat at 128, the reply at 130", 128, true, false},
                                         {"Header.Dat at 130", 130, false, false}}) {
    SCOPED_TRACE(c.what);
    const std::string work = work_of_length(c.header_length);
    ASSERT_EQ((work + "\\HEADER.DAT").size(), c.header_length);
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"}, work, "OLD.MSG", "ABCDEFGH.MSG");
    const std::string host = host_of(work);
    std::filesystem::create_directories(rig.HostPath(host));
    for (const char* file : {"HEADER.DAT", "OLD.MSG"}) {
      std::filesystem::copy_file(rig.HostPath("WORK") / file, rig.HostPath(host) / file);
    }
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.Report(), c.header_read ? "" : "Bad file name");
    EXPECT_EQ(rig.ReadHostFile(host + "/abcdefgh.msg").has_value(), c.reply_written);
    if (c.header_read) {
      EXPECT_TRUE(rig.Finished());
    }
  }
  {
    // Only the resolved path counts: ".." parts climb back before it is measured.
    SCOPED_TRACE("a long name that resolves short");
    WholeRun rig;
    std::string work = "C:";
    for (int i = 0; i < 20; ++i) work += "\\DIRECTRY\\..";
    work += "\\WORK";
    ASSERT_GT(work.size(), 200u);
    rig.WriteTypicalSetting({"Hello"}, work);
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.ReadHostFile("WORK/new.msg"), Lines({kSimpleHeader, "", "Hello"}));
  }
}

// A directory the host refuses to create files in. Root may create files in
// any directory whatever its mode, so the run then goes as a user without
// that privilege, in a child process.
TEST(BadInput, AReplyInAReadOnlyDirectoryIsNotCreated) {
  WholeRun rig;
  rig.WriteTypicalSetting({"Hello"});
  namespace fs = std::filesystem;
  fs::permissions(rig.root(), fs::perms(0755));
  for (const char* dir : {"OLX", "WORK"}) fs::permissions(rig.HostPath(dir), fs::perms(0555));
  for (const char* file : {"OLX/CONFIG.OLX", "WORK/HEADER.DAT", "WORK/OLD.MSG"}) {
    fs::permissions(rig.HostPath(file), fs::perms(0644));
  }
  const auto before = Entries(rig.HostPath("WORK"));
  rig.keys().Type("1");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0) {
      const gid_t nobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
        ::_exit(77);
      }
    }
    rig.Run();
    // The message was loaded: the reply writer's open is what failed.
    ::_exit(rig.values().lines.size() == 1 && rig.Report().empty() && rig.Finished() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::permissions(rig.HostPath("WORK"), fs::perms(0755));
  ASSERT_TRUE(WIFEXITED(status)) << "the run died";
  if (WEXITSTATUS(status) == 77) PARROTLY_SKIP_OUTSIDE_CI("cannot give up root here");
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end through Finish";
  EXPECT_EQ(Entries(rig.HostPath("WORK")), before);
}

// A full disk: every write of the reply comes back short. A short reply meets
// it when the writer closes the channel, a long one while it is written;
// either way the old reply stays byte for byte (or there is none), Finish
// runs without a word, even on a console, and one line on standard error
// tells the script's user.
TEST(BadInput, AReplyOnAFullDisk) {
  for (const int lines : {1, 200}) {
    for (const bool old_reply : {true, false}) {
      SCOPED_TRACE(std::to_string(lines) + " message lines" + (old_reply ? ", an old reply" : ""));
      WholeRun rig({.output_is_screen = true, .console_in_and_out = true});
      rig.WriteTypicalSetting(
          std::vector<std::string>(static_cast<std::size_t>(lines), std::string(70, 'm')));
      if (old_reply) rig.WriteFile("WORK/NEW.MSG", "an old reply\r\n");
      const auto before = Entries(rig.HostPath("WORK"));
      rig.file_system().writes_fail = true;
      rig.keys().Type("1");
      rig.Run();
      EXPECT_EQ(rig.output().bytes, "") << "nothing is reported, no closing wait";
      EXPECT_TRUE(rig.Finished());
      EXPECT_EQ(rig.values().style, QuoteStyle::kSimple) << "the reply writer ran";
      EXPECT_EQ(rig.ReadHostFile("WORK/NEW.MSG"),
                old_reply ? std::optional<std::string>("an old reply\r\n") : std::nullopt);
      EXPECT_EQ(rig.error_output().bytes,
                "parrotly: the reply was not written to C:\\WORK\\NEW.MSG: Disk full\n");
      EXPECT_EQ(Entries(rig.HostPath("WORK")), before) << "something was left behind";
    }
  }
}

// The reply's name comes from the configuration: its control bytes reach
// standard error as backslash escapes, never as a title or a clear, while
// the backslashes of the name and its UTF-8 letters stay as they are.
TEST(BadInput, TheStandardErrorLineShowsControlBytes) {
  struct Case {
    const char* name;
    std::string reply_file;
    bool disk_full;
    std::string error_output;
  };
  const Case cases[] = {
      {"an OSC title and a bell", "N\x1b]0;PWNED\x07.MSG", false,
       "parrotly: the reply was not written to C:\\WORK\\N\\033]0;PWNED\\007.MSG: Bad file "
       "name\n"},
      {"a C1 control, alone and in UTF-8",
       "N\x9b"
       "2J\xc2\x9b.MSG",
       true,
       "parrotly: the reply was not written to C:\\WORK\\N\\2332J\\302\\233.MSG: Disk full\n"},
      {"UTF-8 letters", "CAF\xc3\x89.MSG", true,
       "parrotly: the reply was not written to C:\\WORK\\CAF\xc3\x89.MSG: Disk full\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"}, "C:\\WORK", "OLD.MSG", c.reply_file);
    rig.file_system().writes_fail = c.disk_full;
    rig.keys().Type("1");
    rig.Run();
    EXPECT_TRUE(rig.Finished());
    EXPECT_EQ(rig.error_output().bytes, c.error_output);
  }
}

// A stop request that comes while the reply is written: the run ends, the old
// reply stays, and standard error says why.
TEST(BadInput, AStopWhileTheReplyIsWritten) {
  WholeRun rig;
  rig.WriteTypicalSetting({"Hello"});
  rig.WriteFile("WORK/NEW.MSG", "an old reply\r\n");
  const auto before = Entries(rig.HostPath("WORK"));
  rig.file_system().writes_stop = true;
  rig.keys().Type("1");
  rig.Run();
  EXPECT_EQ(rig.ReadHostFile("WORK/NEW.MSG"), "an old reply\r\n");
  EXPECT_EQ(Entries(rig.HostPath("WORK")), before) << "something was left behind";
  EXPECT_EQ(rig.error_output().bytes,
            "parrotly: the reply was not written to C:\\WORK\\NEW.MSG: the run was stopped\n");
}

// The host's own full disk, /dev/full, reached through a folder that is /dev
// (REPLYFILE = DEV\FULL): a device is written where it is, never replaced.
TEST(BadInput, AReplyOnTheFullDevice) {
  if (!std::filesystem::exists("/dev/full")) PARROTLY_SKIP_OUTSIDE_CI("no /dev/full");
  WholeRun rig;
  rig.WriteTypicalSetting(std::vector<std::string>(200, std::string(70, 'm')));
  rig.WriteLines("OLX/CONFIG.OLX",
                 {"Work = C:\\WORK", "QuotedFile = OLD.MSG", "ReplyFile = DEV\\FULL"});
  std::filesystem::create_directory_symlink("/dev", rig.HostPath("WORK/DEV"));
  rig.keys().Type("1");
  rig.Run();
  EXPECT_TRUE(rig.Finished());
  EXPECT_EQ(rig.error_output().bytes,
            "parrotly: the reply was not written to C:\\WORK\\DEV\\FULL: Disk full\n");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// The message file changes while the user looks at a preview; declining it
// reads the message again, which must find whatever is there now.
TEST(BadInput, TheMessageChangesBetweenThePreviewAndTheReload) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(WholeRun&)> change;
    std::optional<std::string> reply;  // nothing: the reload fails, no reply
  };
  const std::vector<Case> cases{
      {"removed", [](const WholeRun& rig) { fs::remove(rig.HostPath("WORK/OLD.MSG")); },
       std::nullopt},
      {"replaced by a directory",
       [](const WholeRun& rig) {
         fs::remove(rig.HostPath("WORK/OLD.MSG"));
         fs::create_directory(rig.HostPath("WORK/OLD.MSG"));
       },
       std::nullopt},
      {"rewritten", [](WholeRun& rig) { rig.WriteLines("WORK/OLD.MSG", {"New text"}); },
       Lines({kSimpleHeader, "", "New text"})},
      {"emptied", [](WholeRun& rig) { rig.WriteFile("WORK/OLD.MSG", ""); },
       Lines({kSimpleHeader, ""})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun rig;
    rig.WriteTypicalSetting({"Old text", "more old text"});
    rig.WriteFile("WORK/NEW.MSG", "an old reply\r\n");
    // Show Examples, Simple; at the question the file changes; decline, then
    // Simple again and accept.
    rig.keys().Type("5");
    rig.keys().ThenType("1").ThenType("n").ThenType("1").ThenType("y");
    bool changed = false;
    rig.keys().on_wait = [&] {
      for (int row = 7; row <= 25 && !changed; ++row) {
        if (rig.screen().RowText(row).rfind("Is this the style you want? ", 0) == 0) {
          c.change(rig);
          changed = true;
        }
      }
    };
    rig.Run();
    ASSERT_TRUE(changed) << "the preview question never came";
    EXPECT_EQ(rig.Report(), "");
    EXPECT_TRUE(rig.Finished());
    EXPECT_EQ(rig.ReadHostFile("WORK/NEW.MSG"), c.reply.value_or("an old reply\r\n"));
  }
}

}  // namespace
}  // namespace parrotly::testing
