// SPDX-License-Identifier: MIT
// The user's reply is never lost: a size limit, a full disk, a SIGKILL in the
// middle of a write leave the old reply byte for byte (or no reply where there
// was none) and nothing else behind; a stop request ends even a huge read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/failure.h"
#include "console/text_files.h"
#include "posix/host_file_system.h"
#include "quoting/reply_writer.h"
#include "tests/posix/pty_rig.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/skip_outside_ci.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

const std::string kOldReply = "an old reply\r\n";

// A message whose Simple reply is about 15 KiB.
std::vector<std::string> LongMessage() {
  return std::vector<std::string>(200, std::string(75, 'm'));
}

// The folder can hold unnamed files, which no SIGKILL can leave behind.
bool HasUnnamedFiles(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// `ulimit -f 8`: the kernel's SIGXFSZ would kill the run with the terminal
// raw; the run treats it as a failed write and keeps the old reply.
TEST(ReplyKept, UnderAFileSizeLimit) {
  for (const bool old_reply : {true, false}) {
    SCOPED_TRACE(old_reply ? "an old reply" : "no reply before");
    WorkDirectory work;
    work.WriteSetting(kHeader, LongMessage());
    if (old_reply) work.Write("NEW.MSG", kOldReply);
    PtyOptions options = work.Options();
    options.file_size_limit = 8L * 1024;
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitForText(13, 1, "      Which style? ")) << t.error_output();
    t.Type("1");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.term_signal(), 0) << "killed by a signal";
    EXPECT_EQ(t.exit_code(), 0);
    ExpectTerminalRestored(t);
    if (old_reply) {
      EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
    } else {
      EXPECT_FALSE(fs::exists(work.path() / "NEW.MSG"));
    }
    std::vector<std::string> expected{"CONFIG.OLX", "HEADER.DAT", "OLD.MSG"};
    if (old_reply) expected.insert(expected.begin() + 2, "NEW.MSG");
    EXPECT_EQ(work.Entries(), expected) << "something was left behind";
    EXPECT_EQ(t.error_output(), "parrotly: the reply was not written to NEW.MSG: Disk full\n");
  }
}

// A stop request in the middle of a message of terabytes of byte 0s (a
// sparse file, read at full speed for hours) ends the run, so it ended the
// read: not at the end of the file. How long it takes is a figure of make
// bench.
TEST(ReplyKept, AStopEndsAHugeReadAtOnce) {
  const struct {
    const char* what;
    int signal_number;  // 0: the terminal is closed
    bool controlling = true;
  } cases[] = {
      {"SIGTERM", SIGTERM},
      {"SIGHUP", SIGHUP},
      {"SIGINT", SIGINT},
      {"a closed terminal", 0},
      // No SIGHUP then: the run sees the terminal gone by itself.
      {"a closed terminal, not the controlling one", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDirectory work;
    work.WriteSetting(kHeader, {});
    work.Write("NEW.MSG", kOldReply);
    const std::error_code error = MakeHuge(work.path() / "OLD.MSG");
    if (error) PARROTLY_SKIP_OUTSIDE_CI("no sparse file of 8 TiB here: " + error.message());
    PtyOptions options = work.Options();
    options.controlling_terminal = c.controlling;
    PtyTerminal t(options);
    // Well into the message.
    ASSERT_TRUE(t.WaitUntil([&] { return t.BytesRead() > (64u << 20); }))
        << "the message is not being read";
    if (c.signal_number != 0) {
      t.Signal(c.signal_number);
    } else {
      t.HangUp();
    }
    ASSERT_TRUE(t.WaitForExit(std::chrono::seconds(30))) << "the read went on";
    EXPECT_EQ(t.exit_code(), 0);
    if (c.signal_number != 0) ExpectTerminalRestored(t);
    EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
  }
}

// The file system, with every write slowed: half of it, a word to the test,
// then a long pause before the rest.
class SlowWrites : public HostFileSystem {
 public:
  SlowWrites(const fs::path& root, int tell_fd) : HostFileSystem(root, root), tell_fd_(tell_fd) {}
  std::size_t Write(HostFile file, std::span<const char> bytes) override {
    const std::size_t half = bytes.size() / 2;
    std::size_t taken = HostFileSystem::Write(file, bytes.first(half));
    [[maybe_unused]] const ssize_t n = ::write(tell_fd_, "w", 1);
    std::this_thread::sleep_for(std::chrono::seconds(30));
    taken += HostFileSystem::Write(file, bytes.subspan(half));
    return taken;
  }

 private:
  int tell_fd_;
};

TEST(ReplyKept, AfterSigkillInTheMiddleOfAWrite) {
  for (const bool old_reply : {true, false}) {
    SCOPED_TRACE(old_reply ? "an old reply" : "no reply before");
    TempDir dir;
    if (old_reply) dir.Write("new.msg", kOldReply);
    int tell[2];
    ASSERT_EQ(::pipe(tell), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(tell[0]);
      SlowWrites slow(dir.path(), tell[1]);
      TextFiles files(slow);
      WriteReply(files, {.WorkDir = "", .QuotedFile = "OLD.MSG", .ReplyFile = "NEW.MSG"},
                 QuoteStyle::kSimple, {"Polly", "Flint", "Crackers"}, LongMessage());
      ::_exit(3);  // the write was never cut short
    }
    ::close(tell[1]);
    char word = 0;
    ASSERT_EQ(::read(tell[0], &word, 1), 1) << "the child never wrote";
    ::close(tell[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    if (old_reply) {
      EXPECT_EQ(dir.Read("new.msg"), kOldReply);
    } else {
      EXPECT_FALSE(fs::exists(dir.path() / "new.msg"));
    }
    auto left = dir.Entries();
    if (!HasUnnamedFiles(dir.path())) {
      // A named temporary file is all a SIGKILL can leave, and it is hidden.
      std::erase_if(left, [](const std::string& n) { return n.rfind(".parrotly-", 0) == 0; });
    }
    EXPECT_EQ(left, old_reply ? std::vector<std::string>{"new.msg"} : std::vector<std::string>{});
  }
}

// A real full disk: a 64 KiB tmpfs, mounted in a mount namespace of a child
// of its own (so nothing outlives the test), filled to the last byte. Needs
// the right to mount; /dev/full and the seam fakes cover the rest elsewhere.
TEST(ReplyKept, OnAFullSmallTmpfs) {
  TempDir dir;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    const auto say = [&](const std::string& what, int code) {
      [[maybe_unused]] const ssize_t n = ::write(report[1], what.data(), what.size());
      ::_exit(code);
    };
    if (::unshare(CLONE_NEWNS) != 0) say("no mount namespace", 77);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) say("no private /", 77);
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) say("no tmpfs", 77);
    try {
      dir.Write("new.msg", kOldReply);
      {
        // Fill every block that is left.
        const int fill = ::open((dir.path() / "fill").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        while (::write(fill, block.data(), 1) > 0) {
        }
        ::close(fill);
      }
      HostFileSystem host(dir.path(), dir.path());
      TextFiles files(host);
      int failure = 0;
      try {
        WriteReply(files, {.WorkDir = "", .QuotedFile = "OLD.MSG", .ReplyFile = "NEW.MSG"},
                   QuoteStyle::kSimple, {"Polly", "Flint", "Crackers"}, LongMessage());
      } catch (const Failure& f) {
        failure = f.number();
      }
      if (failure != kDiskFull && failure != kTooManyFiles) {
        say("the write did not fail for want of room: " + std::to_string(failure), 1);
      }
      if (dir.Read("new.msg") != kOldReply) say("the old reply was changed", 1);
      if (dir.Entries() != std::vector<std::string>{"fill", "new.msg"})
        say("something was left", 1);
    } catch (const std::exception& e) {
      say(e.what(), 1);
    }
    say("", 0);
  }
  ::close(report[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) PARROTLY_SKIP_OUTSIDE_CI("cannot mount a tmpfs here: " + said);
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
}

}  // namespace
}  // namespace parrotly::testing
