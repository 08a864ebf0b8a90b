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

#include "tests/support/run_fixture.h"

namespace parrotly::testing {
namespace {

const std::string kSimpleHeader(WholeRun::kSimpleHeader);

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
  {
    SCOPED_TRACE("the configuration is a directory");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    std::filesystem::create_directories(rig.HostPath("OLX/MY.CFG"));
    rig.keys().ThenType("\r").ThenType("\r");
    rig.Run("C:\\OLX\\MY.CFG");
    EXPECT_TRUE(rig.ShowedHelpScreen());
  }
  {
    SCOPED_TRACE("Header.Dat is a directory");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    std::filesystem::remove(rig.HostPath("WORK/HEADER.DAT"));
    std::filesystem::create_directories(rig.HostPath("WORK/HEADER.DAT"));
    rig.Run();
    EXPECT_EQ(rig.Report(), "Path/File access error");
  }
  {
    SCOPED_TRACE("the message is a directory");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    std::filesystem::remove(rig.HostPath("WORK/OLD.MSG"));
    std::filesystem::create_directories(rig.HostPath("WORK/OLD.MSG"));
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.Report(), "");
    EXPECT_TRUE(rig.Finished());
    EXPECT_FALSE(rig.ReadHostFile("WORK/new.msg"));
    EXPECT_EQ(rig.keys().pending(), 1u) << "Finish came before the menu";
  }
  {
    SCOPED_TRACE("the reply is a directory");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    std::filesystem::create_directories(rig.HostPath("WORK/NEW.MSG/inside"));
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.Report(), "");
    EXPECT_TRUE(rig.Finished());
    EXPECT_TRUE(std::filesystem::is_directory(rig.HostPath("WORK/NEW.MSG/inside")));
  }
}

TEST(BadInput, BinaryFiles) {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);

  {
    // Bytes 0 to 12 (the 0 dropped, the LF at 10 a character), CR ends the
    // line, 14 to 25, then byte 26 ends the file: two lines, not four.
    SCOPED_TRACE("Header.Dat of every byte");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    rig.WriteFile("WORK/HEADER.DAT", all_bytes);
    rig.Run();
    EXPECT_EQ(rig.Report(), "Input past end of file");
  }
  {
    SCOPED_TRACE("a message of every byte but 26, with junk after a 26");
    WholeRun rig;
    rig.WriteTypicalSetting({});
    std::string message = all_bytes.substr(0, 26) + all_bytes.substr(27);
    message += std::string("\x1a", 1) + "never read\r\n";
    rig.WriteFile("WORK/OLD.MSG", message);
    rig.keys().Type("1");
    rig.Run();
    const std::string first = all_bytes.substr(1, 12);
    const std::string second = (all_bytes.substr(14, 12) + all_bytes.substr(27)).substr(0, 75);
    EXPECT_EQ(rig.ReadHostFile("WORK/new.msg"), Lines({kSimpleHeader, "", first, second}));
  }
  {
    // The keys are looked for inside whatever bytes a line holds.
    SCOPED_TRACE("a configuration of binary junk around the keys");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    std::string junk;
    for (int i = 0; i < 4096; ++i)
      junk += static_cast<char>((i * 7919 + 13) % 256 == 26 ? 0 : (i * 7919 + 13) % 256);
    rig.WriteFile("OLX/CONFIG.OLX", junk + "\r\nWORK = C:\\WORK\r\n" + junk +
                                        "\r\nQUOTEDFILE = OLD.MSG\r\nREPLYFILE = NEW.MSG\r\n");
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.ReadHostFile("WORK/new.msg"), Lines({kSimpleHeader, "", "Hello"}));
  }
}

TEST(BadInput, LinesAtAndPastTheLongestText) {
  const std::string longest(32767, 'x');
  const std::string too_long(32768, 'x');
  {
    SCOPED_TRACE("a message line of 32,767 characters is quoted cut to 75");
    WholeRun rig;
    rig.WriteTypicalSetting({longest, "after"});
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.ReadHostFile("WORK/new.msg"),
              Lines({kSimpleHeader, "", std::string(75, 'x'), "after"}));
  }
  {
    SCOPED_TRACE("a message line of 32,768 characters: out of string space, Finish");
    WholeRun rig;
    rig.WriteTypicalSetting({too_long});
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.Report(), "");
    EXPECT_TRUE(rig.Finished());
    EXPECT_FALSE(rig.ReadHostFile("WORK/new.msg"));
  }
  {
    SCOPED_TRACE("an addressee of 32,767 characters goes out piece by piece");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    rig.WriteLines("WORK/HEADER.DAT", {"1", longest, "Captain Flint", "Crackers"});
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.ReadHostFile("WORK/new.msg"),
              Lines({"Quoting Captain Flint in a message to " + longest + ", re: Crackers", "",
                     "Hello"}));
  }
  {
    SCOPED_TRACE("a Header.Dat line of 32,768 characters");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    rig.WriteLines("WORK/HEADER.DAT", {"1", too_long, "Captain Flint", "Crackers"});
    rig.Run();
    EXPECT_EQ(rig.Report(), "Out of string space");
  }
  {
    SCOPED_TRACE("a configuration line of 32,768 characters");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    rig.WriteFile("OLX/CONFIG.OLX", "WORK = C:\\WORK\r\n" + too_long + "\r\n");
    rig.keys().ThenType("\r").ThenType("\r");
    rig.Run();
    EXPECT_TRUE(rig.ShowedHelpScreen());
  }
  {
    // The value fits a text, and so does WorkDir with its backslash; WorkDir
    // joined with "Header.Dat" does not.
    SCOPED_TRACE("a WORK line of 32,767 characters");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"});
    rig.WriteFile("OLX/CONFIG.OLX", "WORK=" + std::string(32762, 'W') + "\r\n");
    rig.Run();
    EXPECT_EQ(rig.values().names.WorkDir.size(), 32763u);
    EXPECT_EQ(rig.Report(), "Illegal function call");
  }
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
  // is never read, let alone held.
  EXPECT_LT(rig.file_system().bytes_read, 64u << 10);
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
    // Reading stops after the 200th line; the other 99,800 are never read.
    EXPECT_LT(rig.file_system().bytes_read, 8u << 10);
  }
}

TEST(BadInput, NamesWithEveryForbiddenCharacter) {
  std::string forbidden = "\"+,:;<=>[]|*?";
  forbidden += "\x01\t\x1f";
  for (const char c : forbidden) {
    const std::string bad = std::string("NE") + c + "W.MSG";
    SCOPED_TRACE("character " + std::to_string(static_cast<unsigned char>(c)));
    {
      SCOPED_TRACE("in the reply file's name");
      WholeRun rig;
      rig.WriteTypicalSetting({"Hello"}, "C:\\WORK", "OLD.MSG", bad);
      const auto before = Entries(rig.HostPath("WORK"));
      rig.keys().Type("1");
      rig.Run();
      EXPECT_EQ(rig.Report(), "");
      EXPECT_TRUE(rig.Finished());
      EXPECT_EQ(Entries(rig.HostPath("WORK")), before) << "nothing may be created";
    }
    {
      SCOPED_TRACE("in the message's name");
      WholeRun rig;
      rig.WriteTypicalSetting({"Hello"}, "C:\\WORK", std::string("OL") + c + "D.MSG");
      rig.keys().Type("1");
      rig.Run();
      EXPECT_EQ(rig.Report(), "");
      EXPECT_TRUE(rig.Finished());
      EXPECT_FALSE(rig.ReadHostFile("WORK/new.msg"));
    }
    {
      SCOPED_TRACE("in the work directory's name");
      WholeRun rig;
      rig.WriteTypicalSetting({"Hello"}, std::string("C:\\WO") + c + "RK");
      rig.Run();
      EXPECT_EQ(rig.Report(), "Bad file name");
    }
  }
  {
    // Bytes above 127 are letters of code page 437, not forbidden.
    SCOPED_TRACE("a reply name with code page 437 letters");
    WholeRun rig;
    rig.WriteTypicalSetting({"Hello"}, "C:\\WORK", "OLD.MSG", "R\x82PONSE.MSG");
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.ReadHostFile("WORK/r\x82ponse.msg"), Lines({kSimpleHeader, "", "Hello"}));
  }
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

TEST(BadInput, AReadOnlyReplyFileIsLeftAlone) {
  WholeRun rig;
  rig.WriteTypicalSetting({"Hello"});
  rig.WriteFile("WORK/NEW.MSG", "an old reply\r\n");
  std::filesystem::permissions(rig.HostPath("WORK/NEW.MSG"),
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  rig.keys().Type("1");
  rig.Run();
  EXPECT_EQ(rig.Report(), "");
  EXPECT_TRUE(rig.Finished());
  EXPECT_EQ(rig.ReadHostFile("WORK/NEW.MSG"), "an old reply\r\n");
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
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end through Finish";
  EXPECT_EQ(Entries(rig.HostPath("WORK")), before);
}

// The work directory's NEW.MSG is the host's full disk, /dev/full: every write
// is refused for want of room. A short reply meets it when the channel is
// closed at the end, a long one while it is written.
TEST(BadInput, AReplyOnAFullDisk) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const int lines : {1, 200}) {
    SCOPED_TRACE(std::to_string(lines) + " message lines");
    WholeRun rig;
    std::vector<std::string> message(static_cast<std::size_t>(lines), std::string(70, 'm'));
    rig.WriteTypicalSetting(message);
    std::filesystem::create_symlink("/dev/full", rig.HostPath("WORK/NEW.MSG"));
    rig.keys().Type("1");
    rig.Run();
    EXPECT_EQ(rig.Report(), "");
    EXPECT_TRUE(rig.Finished());
    EXPECT_EQ(rig.values().style, QuoteStyle::kSimple) << "the reply writer ran";
    EXPECT_TRUE(std::filesystem::is_symlink(rig.HostPath("WORK/NEW.MSG")));
  }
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
      {"removed", [](WholeRun& rig) { fs::remove(rig.HostPath("WORK/OLD.MSG")); }, std::nullopt},
      {"replaced by a directory",
       [](WholeRun& rig) {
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
