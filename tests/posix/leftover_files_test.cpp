// SPDX-License-Identifier: MIT
// The hidden files a killed run can leave beside the reply: removed when the
// next reply is written there, and only those.

#include "posix/leftover_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/text_files.h"
#include "posix/host_file_system.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The id of a process that has ended and been reaped.
pid_t GoneProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stdio flushing that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, the ended child stays a zombie whose id still exists, so the wait must
  // come before the id is handed out.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// With the default rest, id 12 gives ".parrotly-12-123456789-0"; a different rest gives the same
// process a second file.
std::string Hidden(pid_t pid, const std::string& rest = "123456789-0") {
  return ".parrotly-" + std::to_string(pid) + "-" + rest;
}

// Last written an hour ago, long enough to count as left over.
void MakeOld(const fs::path& path) {
  timespec times[2] = {};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  // utimensat takes the access time first and the modification time second; both are set to the
  // same moment.
  times[1] = times[0];
  // Without AT_SYMLINK_NOFOLLOW a symbolic link would stay new and its target would age instead.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(LeftoverFiles, NamesAreTheirMakersOwn) {
  const std::string made = HiddenFileName(3);
  EXPECT_EQ(HiddenFileOwner(made), ::getpid()) << made;
  EXPECT_NE(HiddenFileName(0), HiddenFileName(1));
  // Each name breaks the shape somewhere: numbers missing or one too many, an id that is negative,
  // zero, not a number or too large, or extra text before or after.
  for (const char* other :
       {".parrotly-", ".parrotly-12", ".parrotly-12-34", ".parrotly-12-34-", ".parrotly-12-34-5-6",
        ".parrotly--1-2-3", ".parrotly-0-1-2", ".parrotly-a-1-2", ".parrotly-12-3x-4",
        "x.parrotly-12-34-5", ".parrotly-12-34-5.bak", "new.msg.parrotly-AbC123",
        ".parrotly-99999999999999999999-1-2"}) {
    EXPECT_EQ(HiddenFileOwner(other), std::nullopt) << other;
  }
}

// A reply written into a folder first removes what killed runs left there;
// everything that might still be someone's stays.
TEST(LeftoverFiles, AReplyWrittenRemovesOnlyWhatGoneRunsLeft) {
  TempDir dir;
  const pid_t gone = GoneProcess();
  const bool root = ::geteuid() == 0;
  struct Entry {
    const char* what;
    std::string name;
    // Whether the entry must be gone once the reply is written.
    bool removed;
    std::function<void(const fs::path&)> make;
  };
  const auto file = [&](bool old) {
    // old is captured by value because the returned function runs after the outer call has ended.
    return [&dir, old](const fs::path& path) {
      dir.Write(path.filename(), "a reply of a killed run\r\n");
      if (old) MakeOld(path);
    };
  };
  // Every entry that must stay differs from the first one in a single respect, so a failure points
  // at the condition that was not checked.
  std::vector<Entry> entries{
      {"a gone run's file", Hidden(gone), true, file(true)},
      {"another of the same run", Hidden(gone, "987-1"), true, file(true)},
      {"a gone run's file written just now", Hidden(gone, "5-0"), false, file(false)},
      {"a living run's file", Hidden(::getppid()), false, file(true)},
      {"this run's own id", Hidden(::getpid()), false, file(true)},
      {"init's id (alive, maybe not ours to signal)", Hidden(1), false, file(true)},
      {"a name of another shape", ".parrotly-" + std::to_string(gone) + "-x-0", false, file(true)},
      {"a folder", Hidden(gone, "6-0"), false,
       [&](const fs::path& path) {
         dir.MakeDirectory(path.filename());
         MakeOld(path);
       }},
      {"a symbolic link", Hidden(gone, "7-0"), false,
       [&](const fs::path& path) {
         dir.Write("target", "kept\r\n");
         fs::create_symlink("target", path);
         MakeOld(path);
       }},
      {"a file of two names", Hidden(gone, "8-0"), false,
       [&](const fs::path& path) {
         file(true)(path);
         fs::create_hard_link(path, dir.path() / "second name");
       }},
  };
  if (root) {
    // Only root may give a file away, so this case is added only then.
    entries.push_back({"another user's file", Hidden(gone, "9-0"), false, [&](const fs::path& p) {
                         file(true)(p);
                         ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0);
                       }});
  }
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    e.make(dir.path() / e.name);
  }

  HostFileSystem host(dir.path(), dir.path());
  TextFiles files(host);
  files.OpenOutput("NEW.MSG", 3);
  files.WriteText(3, "the reply");
  files.EndLine(3);
  files.CloseChannel(3);

  EXPECT_EQ(dir.Read("new.msg"), "the reply\r\n");
  const std::vector<std::string> left = dir.Entries();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    // Absence must equal the expectation, so both a leftover that survives and a kept file that
    // vanishes fail.
    EXPECT_EQ(std::find(left.begin(), left.end(), e.name) == left.end(), e.removed);
  }
  // The names alone would not show a target emptied through its link, so the contents are compared
  // too.
  EXPECT_EQ(dir.Read("target"), "kept\r\n");
  EXPECT_EQ(dir.Read("second name"), "a reply of a killed run\r\n");
}

}  // namespace
}  // namespace parrotly
