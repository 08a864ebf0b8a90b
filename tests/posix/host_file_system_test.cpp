// SPDX-License-Identifier: MIT
#include "posix/host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "console/failure.h"
#include "console/text_files.h"
#include "tests/support/failure_of.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::FailureOf;
using testing::TempDir;

// The members are built in the order they stand: host takes its paths from dir and files works on
// host, so dir comes first and is destroyed last.
class HostFilesTest : public ::testing::Test {
 protected:
  // Opens the name for input on channel 1 and reads its first line.
  std::string FirstLine(const std::string& name) {
    files.OpenInput(name, 1);
    std::string line = files.ReadLine(1);
    files.CloseChannel(1);
    return line;
  }

  TempDir dir;
  // The time the file system has waited for locks, and what the test does
  // meanwhile: it never sleeps.
  std::chrono::milliseconds waited{0};
  std::function<void()> while_waiting;
  // The folder is both the root and the current directory, so X and C:\X name the same file here.
  // The third argument asks whether to stop and is left empty; the fourth takes the place of
  // sleeping, adding up the time asked for and letting while_waiting change the lock in the
  // meantime.
  HostFileSystem host{dir.path(), dir.path(), {}, [this](std::chrono::milliseconds time) {
                        waited += time;
                        if (while_waiting) while_waiting();
                      }};
  TextFiles files{host};
};

TEST_F(HostFilesTest, OpeningFailsByCause) {
  dir.Write("here.txt", "here\r\n");
  dir.Write("readonly.txt", "keep\r\n");
  std::filesystem::permissions(dir.path() / "readonly.txt",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::others_read);
  dir.MakeDirectory("subdir");
  // Both could hold up a plain read: /dev/zero has no end, and opening a pipe that has no writer
  // waits for one. The cases expect a refusal instead.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);

  enum Way { kInput, kOutput };
  // FailureOf gives 0 when nothing was thrown. Some rows settle which cause counts: HE|RE.TXT on
  // channel 0 is a bad file name, and a relative name on drive D is an unavailable device where an
  // absolute one is a missing path.
  const struct {
    const char* what;
    Way way;
    std::string name;
    int channel;
    int failure;
  } cases[] = {
      {"empty name, input", kInput, "", 1, kBadFileNameOrNumber},
      {"empty name, output", kOutput, "", 1, kBadFileNameOrNumber},
      {"wildcard", kInput, "*.TXT", 1, kBadFileName},
      {"wildcard, output", kOutput, "HERE?.TXT", 1, kBadFileName},
      {"bad character", kInput, "HE<RE.TXT", 1, kBadFileName},
      {"name rules before the channel number", kInput, "HE|RE.TXT", 0, kBadFileName},
      {"channel 0", kInput, "HERE.TXT", 0, kBadFileNameOrNumber},
      {"channel 256", kOutput, "NEW.TXT", 256, kBadFileNameOrNumber},
      {"missing directory, input", kInput, "NOWHERE\\HERE.TXT", 1, kPathNotFound},
      {"missing directory, output", kOutput, "C:\\NOWHERE\\NEW.TXT", 1, kPathNotFound},
      {"a file as a directory", kInput, "HERE.TXT\\X", 1, kPathNotFound},
      {"missing file", kInput, "MISSING.TXT", 1, kFileNotFound},
      {"directory as a file, input", kInput, "SUBDIR", 1, kPathFileAccessError},
      {"directory as a file, output", kOutput, "SUBDIR", 1, kPathFileAccessError},
      {"read-only file for output", kOutput, "READONLY.TXT", 1, kPathFileAccessError},
      {"read-only file for input", kInput, "READONLY.TXT", 1, 0},
      {"a device never ends, so it is no input", kInput, "ZERO", 1, kPathFileAccessError},
      {"nor is a pipe", kInput, "PIPE", 1, kPathFileAccessError},
      {"another drive, relative", kInput, "D:HERE.TXT", 1, kDeviceUnavailable},
      {"another drive, absolute", kOutput, "D:\\HERE.TXT", 1, kPathNotFound},
      {"above the root", kInput, "..\\HERE.TXT", 1, kBadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailureOf([&] {
                if (c.way == kInput) {
                  files.OpenInput(c.name, c.channel);
                } else {
                  files.OpenOutput(c.name, c.channel);
                }
              }),
              c.failure);
    // The read-only file does open for input, and channel 1 left open would make the next row fail
    // as already open.
    files.CloseAll();
  }
  EXPECT_EQ(dir.Read("readonly.txt"), "keep\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
}

TEST_F(HostFilesTest, RefusesTheSameFileOnTwoChannelsForOutput) {
  dir.Write("msg.txt", "message\r\n");
  // Input goes first because closing a channel opened for output puts a new file in place of
  // msg.txt, and the old text is compared in both rounds.
  for (const bool fourth_for_output : {false, true}) {
    SCOPED_TRACE(fourth_for_output ? "open for output on 4" : "open for input on 4");
    if (fourth_for_output) {
      files.OpenOutput("msg.txt", 4);
    } else {
      files.OpenInput("msg.txt", 4);
    }
    // C:\Msg.Txt and msg.txt are one file under two spellings, so a second channel is refused. The
    // next line is refused because channel 4 itself is in use. The old text is still there while
    // the file is open for output, so it is compared before the channel closes.
    EXPECT_EQ(FailureOf([&] { files.OpenOutput("C:\\Msg.Txt", 3); }), kFileAlreadyOpen);
    EXPECT_EQ(FailureOf([&] { files.OpenInput("MSG.TXT", 4); }), kFileAlreadyOpen);
    EXPECT_EQ(dir.Read("msg.txt"), "message\r\n");
    files.CloseChannel(4);
  }
  // Reading a file that is open for output is not refused.
  files.OpenOutput("MSG.TXT", 3);
  EXPECT_EQ(FailureOf([&] { files.OpenInput("MSG.TXT", 1); }), 0);
}

TEST_F(HostFilesTest, FindsHostNamesWithoutRegardToCase) {
  dir.Write("mail/workarea1/Header.Dat", "header\r\n");
  dir.Write("longdirectoryname/Note.text", "note\r\n");
  dir.Write("both/HEADER.DAT", "exact\r\n");
  dir.Write("both/Header.Dat", "mixed\r\n");
  // HEADER.DAT matches neither spelling in this folder exactly, so byte order decides: H sorts
  // before h and Header.dat wins, although it was written second. Where an exact match exists, as
  // in the folder above, it comes first.
  dir.Write("order/header.DAT", "later\r\n");
  dir.Write("order/Header.dat", "first\r\n");
  dir.Write("verylongname.txt", "unspellable\r\n");

  EXPECT_EQ(FirstLine("C:\\MAIL\\WORKAREA1\\HEADER.DAT"), "header");
  // A host name without a dot becomes eight characters and up to three more as the extension:
  // workarea1 is WORKAREA.1 and longdirectoryname is LONGDIRE.CTO. A longer extension is cut,
  // which makes Note.text NOTE.TEX.
  EXPECT_EQ(FirstLine("c:/Mail/WorkArea.1/header.dat"), "header");
  EXPECT_EQ(FirstLine("LONGDIRE.CTO\\NOTE.TEX"), "note");
  EXPECT_EQ(FirstLine("LONGDIRECTORYNAME\\NOTE.TEXT"), "note");
  EXPECT_EQ(FirstLine("BOTH\\HEADER.DAT"), "exact");
  EXPECT_EQ(FirstLine("ORDER\\HEADER.DAT"), "first");
  EXPECT_EQ(FailureOf([&] { files.OpenInput("VERYLONG.TXT", 1); }), kFileNotFound);

  // Entries the DOS rules refuse, named as the host spells them; without such
  // an entry the rules hold, and nothing is made.
  dir.Write(".olx/Config.Olx", "hidden\r\n");
  dir.Write("first.m.last/x.txt", "dotted\r\n");
  EXPECT_EQ(FirstLine("C:\\.OLX\\CONFIG.OLX"), "hidden");
  EXPECT_EQ(FirstLine("c:/First.M.Last/X.Txt"), "dotted");
  EXPECT_EQ(FirstLine("VERYLONGNAME.TXT"), "unspellable");
  EXPECT_EQ(FailureOf([&] { files.OpenInput(".PROFILE", 1); }), kBadFileName);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput(".OLX\\.NEW", 1); }), kBadFileName);
  EXPECT_EQ(dir.Entries(".olx"), std::vector<std::string>{"Config.Olx"});
}

TEST_F(HostFilesTest, CreatesFilesInLowerCase) {
  dir.Write("work/Reply.Txt", "old\r\n");
  // A mask of 027 turns 0666 into 0640. It is put back before the files are closed, so the bits
  // checked below come from the mask in force when the file was opened.
  const mode_t old_mask = ::umask(027);
  files.OpenOutput("WORK\\NEW.MSG", 3);
  files.OpenOutput("LONGREPLYNAME", 4);
  ::umask(old_mask);
  files.OpenOutput("work\\reply.txt", 5);
  files.WriteText(5, "new");
  files.CloseAll();

  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "work/new.msg").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "longrepl.yna"));
  EXPECT_EQ(dir.Read("work/Reply.Txt"), "new") << "an existing file keeps its name";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "work/reply.txt"));
}

TEST_F(HostFilesTest, NoFreeFileHandle) {
  dir.Write("here.txt", "here\r\n");
  // Once with handles to spare, so that no first-use work of the run (the
  // sanitizers' type checks among it) needs one later.
  files.OpenInput("HERE.TXT", 1);
  files.OpenOutput("NEW.TXT", 2);
  files.CloseAll();
  EXPECT_EQ(FailureOf([&] { files.OpenInput("MISSING.TXT", 1); }), kFileNotFound);
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  // dup gives the lowest free descriptor, and the limit is one past the highest allowed. With 0 to
  // 4 open it gives 5, and a limit of 5 leaves none for a new open while those already open keep
  // working.
  const int next_free = ::dup(0);
  ASSERT_GE(next_free, 0);
  ::close(next_free);
  struct rlimit no_more = old_limit;
  no_more.rlim_cur = static_cast<rlim_t>(next_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &no_more), 0);
  // The results are kept and compared after the limit is back, so that a report of a difference is
  // not short of handles itself.
  const int input = FailureOf([&] { files.OpenInput("HERE.TXT", 1); });
  const int output = FailureOf([&] { files.OpenOutput("NEW.TXT", 2); });
  ::setrlimit(RLIMIT_NOFILE, &old_limit);
  EXPECT_EQ(input, kFileNotFound);
  EXPECT_EQ(output, kTooManyFiles);
}

TEST_F(HostFilesTest, FollowsSymbolicLinks) {
  dir.Write("target/real.txt", "through the link\r\n");
  std::filesystem::create_directory_symlink(dir.path() / "target", dir.path() / "linked");
  std::filesystem::create_symlink(dir.path() / "target/real.txt", dir.path() / "alias.txt");
  EXPECT_EQ(FirstLine("LINKED\\REAL.TXT"), "through the link");
  EXPECT_EQ(FirstLine("ALIAS.TXT"), "through the link");
}

// A reply name that is a symbolic link gets the new file in place of the
// link: a link a packet planted cannot have the reply written elsewhere.
TEST_F(HostFilesTest, ReplacesASymbolicLinkNeverItsTarget) {
  dir.Write("elsewhere/target.txt", "not yours\r\n");
  std::filesystem::create_symlink(dir.path() / "elsewhere/target.txt", dir.path() / "reply.msg");
  // This link points into a folder that does not exist. Following it could not make the file, so
  // the open succeeds because the link itself is replaced.
  std::filesystem::create_symlink(dir.path() / "nowhere/x.msg", dir.path() / "dangling.msg");
  for (const char* name : {"REPLY.MSG", "DANGLING.MSG"}) {
    SCOPED_TRACE(name);
    files.OpenOutput(name, 3);
    files.WriteText(3, "the reply");
    files.CloseChannel(3);
  }
  for (const char* host_name : {"reply.msg", "dangling.msg"}) {
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / host_name));
    EXPECT_EQ(dir.Read(host_name), "the reply");
  }
  EXPECT_EQ(dir.Read("elsewhere/target.txt"), "not yours\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
}

TEST_F(HostFilesTest, AReplacedFileKeepsItsPermissionBits) {
  // Under a mask of 022 a new file would have 0644, which is none of these, so a match means the
  // bits were carried over from the old file. They are set with chmod because the mask does not
  // apply to it.
  for (const mode_t mode : {0640, 0604, 0600}) {
    SCOPED_TRACE(mode);
    dir.Write("reply.msg", "old\r\n");
    ASSERT_EQ(::chmod((dir.path() / "reply.msg").c_str(), mode), 0);
    files.OpenOutput("REPLY.MSG", 3);
    files.WriteText(3, "new");
    files.CloseChannel(3);
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "reply.msg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode);
    EXPECT_EQ(dir.Read("reply.msg"), "new");
  }
}

// A pipe (or device) cannot be replaced: it is written where it is.
TEST_F(HostFilesTest, WritesAPipeWhereItIs) {
  ASSERT_EQ(::mkfifo((dir.path() / "reply.fifo").c_str(), 0600), 0);
  // Held open for reading and writing, so the program's open need not wait.
  const int reader = ::open((dir.path() / "reply.fifo").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  files.OpenOutput("REPLY.FIF", 3);
  files.WriteText(3, "through the pipe");
  files.EndLine(3);
  files.CloseChannel(3);
  char got[64] = {};
  // 16 characters and the CR LF from EndLine make 18. The pipe keeps them after the channel closes
  // because reader is still open, and an empty pipe would give -1 at once instead of waiting.
  EXPECT_EQ(::read(reader, got, sizeof got), 18);
  EXPECT_EQ(std::string(got), "through the pipe\r\n");
  ::close(reader);
  struct stat info {};
  ASSERT_EQ(::lstat((dir.path() / "reply.fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A pipe that nobody drains cannot hold the run: a stop request ends the
// write, and one that is drained after a while gets the whole reply.
TEST(HostPipe, AStalledReaderNeitherHoldsAStopNorCutsTheReply) {
  TempDir dir;
  const std::string fifo = (dir.path() / "reply.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const bool stop_it : {true, false}) {
    SCOPED_TRACE(stop_it ? "stopped while stalled" : "drained after a while");
    const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> stop{false};
    HostFileSystem host(dir.path(), dir.path(), [&] { return stop.load(); });
    TextFiles files(host);
    files.OpenOutput("REPLY.FIF", 3);
    // Far more than a pipe holds, in writes of a whole buffer.
    const std::string reply(std::size_t{1} << 20, 'r');
    std::atomic<pid_t> writer{0};
    // The write needs a thread of its own, as it blocks until someone drains the pipe or asks it
    // to stop. The two expected exceptions become text, so that get() returns an outcome to
    // compare.
    auto writing = std::async(std::launch::async, [&]() -> std::string {
      writer = ::gettid();
      try {
        files.WriteText(3, reply);
        files.CloseChannel(3);
        return "written";
      } catch (const Failure& failure) {
        return "failure " + std::to_string(failure.number());
      } catch (const RunStopped&) {
        return "stopped";
      }
    });
    // Stalled: the pipe is full and the write waits in poll() for room.
    const auto stalled = [&] {
      // Until the thread has stored its id there is no path to look at, so 0 means not stalled
      // yet.
      return writer != 0 && parrotly::testing::WaitsInPoll(
                                "/proc/self/task/" + std::to_string(writer.load()) + "/syscall");
    };
    const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stalled() && std::chrono::steady_clock::now() < given_up) std::this_thread::yield();
    // The test goes on even when this is not met: returning here would wait in the future's
    // destructor for a writer that nobody drains.
    EXPECT_TRUE(stalled()) << "the write never waited for the reader";
    // Asked for once the write is already waiting, so the stop has to end a wait in progress.
    if (stop_it) stop = true;
    // Drained late when stopped: only to tell a write that never ends from
    // one that does, without holding the test for ever.
    const auto late = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool drained = false;
    std::size_t got = 0;
    char block[65536];
    const auto drain = [&] {
      // The reader is non-blocking and also holds the write side, so an empty pipe gives -1 and
      // ends the loop rather than an end of file.
      ssize_t n = 0;
      while ((n = ::read(reader, block, sizeof block)) > 0) got += static_cast<std::size_t>(n);
    };
    while (writing.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      // In the stopped round the pipe stays full for up to ten seconds, so a write that ends in
      // that time ended because of the stop. In the other round each pass empties the pipe and
      // makes room.
      if (stop_it && std::chrono::steady_clock::now() < late) continue;
      drained = true;
      drain();
    }
    // The writer may finish with its last bytes still in the pipe, so they are counted before got
    // is compared.
    drain();
    EXPECT_EQ(writing.get(), stop_it ? "stopped" : "written");
    if (stop_it) {
      EXPECT_FALSE(drained) << "the write waited for the reader, deaf to the stop";
    } else {
      EXPECT_EQ(got, reply.size());
    }
    ::close(reader);
  }
}

TEST(HostCurrentDirectory, PlacesRelativeNamesBelowIt) {
  TempDir dir;
  dir.Write("Olx/Config.Olx", "config\r\n");
  dir.Write("top.txt", "top\r\n");
  HostFileSystem host(dir.path(), dir.path() / "Olx");
  TextFiles files(host);

  files.OpenInput("CONFIG.OLX", 1);
  EXPECT_EQ(files.ReadLine(1), "config");
  files.OpenInput("..\\TOP.TXT", 2);
  EXPECT_EQ(files.ReadLine(2), "top");
  // The same file by its absolute name is the same full path.
  files.OpenOutput("C:\\OLX\\OUT.TXT", 3);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("OUT.TXT", 4); }), kFileAlreadyOpen);
  // One step up from Olx reaches the root; a second would leave it, and that is a bad name rather
  // than a missing path.
  EXPECT_EQ(FailureOf([&] { files.OpenInput("..\\..\\TOP.TXT", 5); }), kBadFileName);
}

TEST(HostCurrentDirectory, BelowAHiddenOrDottedFolderRelativeNamesWork) {
  TempDir dir;
  dir.Write(".hidden/first.m.last/x.txt", "x\r\n");
  dir.Write("y.txt", "y\r\n");
  HostFileSystem host(dir.path(), dir.path() / ".hidden/first.m.last");
  TextFiles files(host);
  EXPECT_EQ(FailureOf([&] { files.OpenInput("X.TXT", 1); }), 0);
  EXPECT_EQ(files.ReadLine(1), "x");
  EXPECT_EQ(FailureOf([&] { files.OpenInput("..\\..\\Y.TXT", 2); }), 0);
  // The same file by its absolute name is the same full path.
  files.OpenOutput("C:\\.HIDDEN\\FIRST.M.LAST\\OUT.TXT", 3);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("out.txt", 4); }), kFileAlreadyOpen);
}

// A sibling whose name has the same DOS form (or differs only in case) is
// not the current directory: relative names stay in the folder the run is in,
// at any depth of it.
TEST(HostCurrentDirectory, ASiblingOfTheSameDosFormIsNotIt) {
  struct Case {
    const char* name;
    std::string sibling;  // first in byte order, or the part's exact bytes
    std::string current;
  };
  // Both mailreader names shorten to MAILREAD.ER_. In each row the sibling sorts first, as o comes
  // before s and capitals before small letters, so a search by name alone would land in the
  // sibling.
  const Case cases[] = {
      {"same 8.3 form", "mailreader_olx", "mailreader_slmr"},
      {"differ in case only", "WORK", "work"},
      {"hidden, differ in case only", ".Olx", ".olx"},
  };
  for (const Case& c : cases) {
    // The second parent nests the folder in one of the same name, work/work beside work/WORK, so
    // the choice is tested one level deeper too.
    for (const std::string& parent : {std::string(), c.current + "/"}) {
      const std::string current = parent + c.current;
      SCOPED_TRACE(c.name + (": " + current));
      TempDir dir;
      dir.Write(parent + c.sibling + "/x.txt", "the sibling\r\n");
      dir.Write(current + "/x.txt", "the current one\r\n");
      HostFileSystem host(dir.path(), dir.path() / current);
      TextFiles files(host);
      files.OpenInput("X.TXT", 1);
      EXPECT_EQ(files.ReadLine(1), "the current one");
      files.CloseChannel(1);
      files.OpenOutput("OUT.TXT", 3);
      files.WriteText(3, "out");
      files.CloseChannel(3);
      EXPECT_EQ(dir.Entries(current), (std::vector<std::string>{"out.txt", "x.txt"}));
      EXPECT_EQ(dir.Entries(parent + c.sibling), std::vector<std::string>{"x.txt"});
    }
  }
}

TEST(HostCurrentDirectory, WithoutASpellingOnlyAbsoluteNamesWork) {
  TempDir dir;
  dir.Write("a+b/x.txt", "x\r\n");
  dir.Write("y.txt", "y\r\n");
  // A + is not allowed in a DOS name, and the parent folder lies outside the root, so neither
  // place can be written as a C: path. A relative name then fails like one on another drive, while
  // absolute names still work.
  for (const auto& current : {dir.path() / "a+b", dir.path().parent_path()}) {
    SCOPED_TRACE(current.string());
    HostFileSystem host(dir.path(), current);
    TextFiles files(host);
    EXPECT_EQ(FailureOf([&] { files.OpenInput("X.TXT", 1); }), kDeviceUnavailable);
    EXPECT_EQ(FailureOf([&] { files.OpenInput("C:\\Y.TXT", 1); }), 0);
  }
}

// A lock held through another open of the file, as another program would.
class LockedFilesTest : public HostFilesTest {
 protected:
  void SetUp() override {
    dir.Write("locked.txt", "locked\r\n");
    // Open for both reading and writing, because a record read lock needs the one and a write lock
    // the other.
    other_ = ::open((dir.path() / "locked.txt").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other_, 0);
  }
  void TearDown() override { ::close(other_); }

  void RecordLock(short type) {
    // The zeroed start and length cover the whole file. The lock belongs to this open file rather
    // than to the process, so it stands against other opens in this same program, which an
    // ordinary record lock would not.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other_, F_OFD_SETLK, &lock), 0);
  }

  int other_ = -1;
};

TEST_F(LockedFilesTest, AWriteLockRefusesInputAndOutput) {
  RecordLock(F_WRLCK);
  EXPECT_EQ(FailureOf([&] { files.OpenInput("LOCKED.TXT", 1); }), kPermissionDenied);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("LOCKED.TXT", 1); }), kPermissionDenied);
  EXPECT_EQ(dir.Read("locked.txt"), "locked\r\n");
}

TEST_F(LockedFilesTest, AReadLockRefusesOnlyOutput) {
  RecordLock(F_RDLCK);
  EXPECT_EQ(FailureOf([&] { files.OpenInput("LOCKED.TXT", 1); }), 0);
  files.CloseChannel(1);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("LOCKED.TXT", 2); }), kPermissionDenied);
}

TEST_F(LockedFilesTest, FlockLocksCountToo) {
  ASSERT_EQ(::flock(other_, LOCK_SH | LOCK_NB), 0);
  EXPECT_EQ(FailureOf([&] { files.OpenInput("LOCKED.TXT", 1); }), 0);
  files.CloseChannel(1);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("LOCKED.TXT", 2); }), kPermissionDenied);
  ASSERT_EQ(::flock(other_, LOCK_EX | LOCK_NB), 0);
  files.CloseAll();
  EXPECT_EQ(FailureOf([&] { files.OpenInput("LOCKED.TXT", 1); }), kPermissionDenied);
}

// Another run looks for a flock lock by taking one for a moment: a lock
// that goes while the file system waits is no refusal.
TEST_F(LockedFilesTest, ALockHeldForAMomentIsWaitedFor) {
  const auto flock_lock = [](int operation) {
    return [operation](int fd) { ASSERT_EQ(::flock(fd, operation | LOCK_NB), 0); };
  };
  const auto record_lock = [](short type) {
    return [type](int fd) {
      struct flock lock {};
      lock.l_type = type;
      lock.l_whence = SEEK_SET;
      ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    };
  };
  const struct {
    const char* what;
    std::function<void(int)> lock;
    bool output;
  } cases[] = {
      {"an exclusive flock lock, input", flock_lock(LOCK_EX), false},
      {"an exclusive flock lock, output", flock_lock(LOCK_EX), true},
      {"a shared flock lock, output", flock_lock(LOCK_SH), true},
      {"a record write lock, input", record_lock(F_WRLCK), false},
      {"a record read lock, output", record_lock(F_RDLCK), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh open each time: a written reply is a new file.
    ::close(other_);
    other_ = ::open((dir.path() / "locked.txt").c_str(), O_RDWR | O_CLOEXEC);
    c.lock(other_);
    waited = {};
    // Closing the other open lets go of every lock it held.
    while_waiting = [&] { ::close(std::exchange(other_, ::open("/dev/null", O_RDONLY))); };
    if (c.output) {
      EXPECT_EQ(FailureOf([&] { files.OpenOutput("LOCKED.TXT", 2); }), 0);
      files.WriteText(2, "new");
      files.EndLine(2);
      files.CloseChannel(2);
      EXPECT_EQ(dir.Read("locked.txt"), "new\r\n");
    } else {
      EXPECT_EQ(FailureOf([&] { files.OpenInput("LOCKED.TXT", 1); }), 0);
      files.CloseChannel(1);
    }
    // One step exactly: the first try met the lock, and the next, after a single wait, found it
    // gone.
    EXPECT_EQ(waited, kLockStep);
  }
}

TEST_F(LockedFilesTest, ALockHeldLongerThanTheWaitIsARefusal) {
  ASSERT_EQ(::flock(other_, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("LOCKED.TXT", 2); }), kPermissionDenied);
  // Nothing lets go of the lock here, so the waits add up to the full patience; the time is
  // counted, not slept.
  EXPECT_EQ(waited, kLockPatience);
  EXPECT_EQ(dir.Read("locked.txt"), "locked\r\n");
}

TEST_F(LockedFilesTest, AStopIsHeardWhileALockIsWaitedFor) {
  ASSERT_EQ(::flock(other_, LOCK_EX | LOCK_NB), 0);
  bool stop = false;
  // The stop turns on in the first wait and not before, so it must be asked for again after
  // waiting; with the lock still held the result would otherwise be a refusal.
  HostFileSystem stoppable(
      dir.path(), dir.path(), [&] { return stop; },
      [&](std::chrono::milliseconds) { stop = true; });
  TextFiles stoppable_files(stoppable);
  EXPECT_THROW(stoppable_files.OpenInput("LOCKED.TXT", 1), RunStopped);
}

TEST_F(LockedFilesTest, ReadOnlyAndLockedIsPermissionDenied) {
  RecordLock(F_RDLCK);
  // other_ was opened while writing was allowed and keeps its lock after the permission goes. Both
  // reasons for refusal now hold, and the lock decides: a file that is just read-only gives
  // kPathFileAccessError.
  std::filesystem::permissions(dir.path() / "locked.txt", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(FailureOf([&] { files.OpenOutput("LOCKED.TXT", 2); }), kPermissionDenied);
}

}  // namespace
}  // namespace parrotly
