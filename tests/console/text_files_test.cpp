#include "console/text_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/support/host_file_system.h"
#include "tests/support/failure_of.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::FailureOf;
using testing::HostFileSystem;
using testing::TempDir;

// The host file system, with a count of the reads and writes that reach it.
class CountingFileSystem : public FileSystem {
 public:
  explicit CountingFileSystem(FileSystem& host) : host_(host) {}
  char CurrentDrive() const override { return host_.CurrentDrive(); }
  std::span<const DosDrive> Drives() const override { return host_.Drives(); }
  HostFile OpenInput(const DosPath& path) override { return host_.OpenInput(path); }
  Output OpenOutput(const DosPath& path) override { return host_.OpenOutput(path); }
  std::size_t Read(HostFile file, std::span<char> bytes) override {
    ++reads;
    return host_.Read(file, bytes);
  }
  std::size_t Write(HostFile file, std::span<const char> bytes) override {
    ++writes;
    written.push_back(bytes.size());
    return host_.Write(file, bytes.first(std::min(bytes.size(), write_limit)));
  }
  void Truncate(HostFile file) override {
    ++truncates;
    host_.Truncate(file);
  }
  void Close(HostFile file) override { host_.Close(file); }

  int reads = 0;
  int writes = 0;
  int truncates = 0;
  std::vector<std::size_t> written;
  std::size_t write_limit = SIZE_MAX;  // fewer bytes taken: a full disk

 private:
  FileSystem& host_;
};

class TextFilesTest : public ::testing::Test {
 protected:
  std::string Content(const std::string& host_name) const { return dir.Read(host_name); }
  std::uintmax_t Size(const std::string& host_name) const {
    return std::filesystem::file_size(dir.path() / host_name);
  }

  TempDir dir;
  HostFileSystem host{dir.path(), dir.path()};
  CountingFileSystem counted{host};
  TextFiles files{counted};
};

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(TextFilesTest, ReadsLinesByteForByte) {
  const std::string line300(300, 'x');
  const std::vector<ReadCase> cases{
      {"empty file", "", {}},
      {"one line", "A\r\n", {"A"}},
      {"last line without a line end", "A\r\nB", {"A", "B"}},
      {"byte 26 after the last line", "A\r\n\x1a", {"A"}},
      {"byte 26 ends the file",
       "AB\x1a"
       "CD\r\n",
       {"AB"}},
      {"byte 26 first",
       "\x1a"
       "A\r\n",
       {}},
      {"CR CR LF gives an empty line", "A\r\r\nB\r\n", {"A", "", "B"}},
      {"LF after CR LF starts the next line", "A\r\n\nB\r\n", {"A", "\nB"}},
      {"line feeds only", "A\nB\n", {"A\nB\n"}},
      {"CR right after LF belongs to the line", "A\n\rB\r\n", {"A\n\rB"}},
      {"only one CR after LF belongs to the line", "A\n\r\rB", {"A\n\r", "B"}},
      {"byte 0 is dropped", std::string("A\0B\r\n", 5), {"AB"}},
      {"CR at the very end", "A\r", {"A"}},
      {"CR and another character", "A\rB\r\n", {"A", "B"}},
      {"a line end only", "\r\n", {""}},
      {"a line of 300 characters", line300 + "\r\n", {line300}},
      {"bytes above 127 unchanged", "\x84\xff\r\n", {"\x84\xff"}},
      {"CR at the buffer's end, LF in the next",
       std::string(511, 'a') + "\r\nB",
       {std::string(511, 'a'), "B"}},
      {"LF at the buffer's end, CR in the next",
       std::string(511, 'a') + "\n\rB\r\n",
       {std::string(511, 'a') + "\n\rB"}},
      {"byte 26 first in the second buffer",
       std::string(512, 'a') + "\x1a"
                               "B",
       {std::string(512, 'a')}},
      {"a line across three buffers", std::string(1300, 'z') + "\r\n", {std::string(1300, 'z')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("in.txt", c.bytes);

    files.OpenInput("IN.TXT", 1);
    std::vector<std::string> lines;
    while (!files.AtEnd(1)) lines.push_back(files.ReadLine(1));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), kInputPastEndOfFile);
    files.CloseChannel(1);

    // As Header.Dat is read: lines with no end test in between.
    files.OpenInput("IN.TXT", 1);
    lines.clear();
    for (std::size_t i = 0; i < c.lines.size(); ++i) lines.push_back(files.ReadLine(1));
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(files.AtEnd(1));
    files.CloseChannel(1);
  }
}

TEST_F(TextFilesTest, StaysAtTheEndOnceMet) {
  dir.Write("grow.txt", "A\r\n");
  files.OpenInput("GROW.TXT", 1);
  EXPECT_EQ(files.ReadLine(1), "A");
  EXPECT_TRUE(files.AtEnd(1));
  dir.Write("grow.txt", "A\r\nB\r\n");
  EXPECT_TRUE(files.AtEnd(1));
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), kInputPastEndOfFile);
}

TEST_F(TextFilesTest, LinesPastTheLongestTextAreOutOfStringSpace) {
  dir.Write("long.txt", std::string(32767, 'a') + "\r\n" + std::string(32768, 'b') + "\r\n");
  files.OpenInput("LONG.TXT", 1);
  EXPECT_EQ(files.ReadLine(1).size(), 32767u);
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), kOutOfStringSpace);

  // A line of a megabyte fails without being read whole.
  dir.Write("huge.txt", std::string(1 << 20, 'c'));
  files.OpenInput("HUGE.TXT", 2);
  counted.reads = 0;
  EXPECT_EQ(FailureOf([&] { files.ReadLine(2); }), kOutOfStringSpace);
  EXPECT_LE(counted.reads, 32768 / 512 + 1);
}

TEST_F(TextFilesTest, ReadsAndWritesTheHostInWholeBuffers) {
  std::string bytes;
  for (int i = 0; bytes.size() < 1300; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  dir.Write("in.txt", bytes);

  files.OpenInput("IN.TXT", 1);
  EXPECT_EQ(counted.reads, 0);
  files.OpenOutput("OUT.TXT", 3);
  while (!files.AtEnd(1)) {
    files.WriteText(3, files.ReadLine(1));
    files.EndLine(3);
  }
  // Three buffers of data and the read that finds no more.
  EXPECT_EQ(counted.reads, static_cast<int>((bytes.size() + 511) / 512) + 1);
  // Only full buffers so far; the rest waits for the close.
  EXPECT_EQ(counted.written, (std::vector<std::size_t>{512, 512}));
  files.CloseAll();
  EXPECT_EQ(counted.written, (std::vector<std::size_t>{512, 512, bytes.size() - 1024}));
  EXPECT_EQ(Content("out.txt"), bytes);
}

TEST_F(TextFilesTest, WritesNothingToTheHostAtALineEnd) {
  files.OpenOutput("OUT.TXT", 3);
  files.WriteText(3, std::string(120, 'q'));
  files.EndLine(3);
  EXPECT_EQ(counted.writes, 0);
  EXPECT_EQ(Size("out.txt"), 0u);
  files.CloseChannel(3);
  EXPECT_EQ(counted.writes, 1);
  EXPECT_EQ(Content("out.txt"), std::string(120, 'q') + "\r\n");

  // A full buffer is written only when the next byte comes.
  files.OpenOutput("FULL.TXT", 3);
  files.WriteText(3, std::string(512, 'f'));
  EXPECT_EQ(counted.writes, 1);
  files.WriteText(3, "g");
  EXPECT_EQ(counted.writes, 2);
  files.CloseChannel(3);
  EXPECT_EQ(Content("full.txt"), std::string(512, 'f') + "g");
}

TEST_F(TextFilesTest, TabsToColumnsOfTheChannel) {
  const struct {
    const char* what;
    std::string before;
    int column;
    std::string padding;
  } cases[] = {
      {"column 4, TabTo 5", "abcd", 5, ""},
      {"column 6, TabTo 77", "abcdef", 77, std::string(70, ' ')},
      {"column 76, TabTo 77", std::string(76, 'a'), 77, ""},
      {"column 80, TabTo 77", std::string(80, 'a'), 77, "\r\n" + std::string(76, ' ')},
      {"a tab does not count", "\tab", 5, "  "},
      {"control characters do not count, 127 does",
       "\x01\x1b"
       "a\x7f",
       5, "  "},
      {"a line feed does not start a column", "abc\nd", 5, ""},
      {"a carriage return does", "abc\rd", 5, "   "},
      {"column 0 or below counts as 1, at the start", "", 0, ""},
      {"column 0 or below counts as 1, past it", "ab", -3, "\r\n"},
      {"above 255, modulo 255", "", 300, std::string(44, ' ')},
      {"256 is column 1", "a", 256, "\r\n"},
      {"the column counts modulo 256", std::string(260, 'a'), 10, std::string(5, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.OpenOutput("TAB.TXT", 3);
    files.WriteText(3, c.before);
    files.TabTo(3, c.column);
    files.CloseChannel(3);
    EXPECT_EQ(Content("tab.txt"), c.before + c.padding);
  }
}

TEST_F(TextFilesTest, EmptiesAnExistingFileAtItsFirstWriteOrClose) {
  const std::string old(1000, 'o');

  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  files.WriteText(3, "X");
  files.EndLine(3);
  EXPECT_EQ(Content("reply.msg"), old) << "cut at the open";
  files.CloseChannel(3);
  EXPECT_EQ(Content("reply.msg"), "X\r\n");

  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  files.WriteText(3, std::string(513, 'n'));
  EXPECT_EQ(Content("reply.msg"), std::string(512, 'n')) << "cut at the first buffer write";
  files.CloseChannel(3);
  EXPECT_EQ(counted.truncates, 2);

  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  files.CloseChannel(3);
  EXPECT_EQ(Size("reply.msg"), 0u) << "closed without writing";

  // A failure before anything is written: the file keeps its bytes until the
  // end of the run closes the channel.
  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  EXPECT_EQ(FailureOf([&] { files.WriteText(4, "x"); }), kBadFileNameOrNumber);
  EXPECT_EQ(Content("reply.msg"), old);
  files.CloseAll();
  EXPECT_EQ(Size("reply.msg"), 0u);
}

TEST_F(TextFilesTest, CreatesAMissingFileAtTheOpen) {
  files.OpenOutput("NEW.MSG", 3);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "new.msg"));
  EXPECT_EQ(counted.truncates, 0);
  files.CloseChannel(3);
  EXPECT_EQ(Size("new.msg"), 0u);
}

TEST_F(TextFilesTest, RefusesOperationsOnTheWrongChannel) {
  dir.Write("in.txt", "A\r\n");
  files.OpenInput("IN.TXT", 1);
  files.OpenOutput("OUT.TXT", 3);
  const struct {
    const char* what;
    std::function<void()> operation;
    int failure;
  } cases[] = {
      {"AtEnd of a closed channel", [&] { files.AtEnd(2); }, kBadFileNameOrNumber},
      {"ReadLine of a closed channel", [&] { files.ReadLine(2); }, kBadFileNameOrNumber},
      {"WriteText to a closed channel", [&] { files.WriteText(2, "x"); }, kBadFileNameOrNumber},
      {"EndLine to a closed channel", [&] { files.EndLine(2); }, kBadFileNameOrNumber},
      {"TabTo on a closed channel", [&] { files.TabTo(2, 5); }, kBadFileNameOrNumber},
      {"ReadLine of channel 0", [&] { files.ReadLine(0); }, kBadFileNameOrNumber},
      {"WriteText to channel 256", [&] { files.WriteText(256, "x"); }, kBadFileNameOrNumber},
      {"CloseChannel of channel 256", [&] { files.CloseChannel(256); }, kBadFileNameOrNumber},
      {"WriteText to an input channel", [&] { files.WriteText(1, "x"); }, kBadFileMode},
      {"EndLine to an input channel", [&] { files.EndLine(1); }, kBadFileMode},
      {"TabTo on an input channel", [&] { files.TabTo(1, 5); }, kBadFileMode},
      {"ReadLine of an output channel", [&] { files.ReadLine(3); }, kBadFileMode},
      {"CloseChannel of a channel never opened", [&] { files.CloseChannel(7); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailureOf(c.operation), c.failure);
  }
  EXPECT_EQ(files.ReadLine(1), "A");
}

TEST_F(TextFilesTest, ReopensAClosedChannel) {
  dir.Write("a.txt", "first\r\n");
  files.OpenInput("A.TXT", 1);
  EXPECT_EQ(FailureOf([&] { files.OpenInput("A.TXT", 1); }), kFileAlreadyOpen);
  files.CloseChannel(1);
  files.OpenInput("A.TXT", 1);
  EXPECT_EQ(files.ReadLine(1), "first");
  files.CloseAll();
  files.CloseAll();
  files.OpenOutput("A.TXT", 1);
  files.WriteText(1, "second");
  files.CloseAll();
  EXPECT_EQ(Content("a.txt"), "second");
}

TEST_F(TextFilesTest, DiskFullClosesTheChannel) {
  // The host takes only part of the first buffer.
  counted.write_limit = 100;
  files.OpenOutput("OUT.TXT", 3);
  files.WriteText(3, std::string(512, 'd'));
  EXPECT_EQ(FailureOf([&] { files.WriteText(3, "e"); }), kDiskFull);
  EXPECT_EQ(Content("out.txt"), std::string(100, 'd')) << "the bytes taken stay";
  EXPECT_EQ(FailureOf([&] { files.WriteText(3, "e"); }), kBadFileNameOrNumber);
  EXPECT_EQ(FailureOf([&] { files.CloseChannel(3); }), 0);

  // At the close the channel is closed all the same, and the failure told.
  counted.write_limit = 1;
  files.OpenOutput("LAST.TXT", 3);
  files.WriteText(3, "abc");
  EXPECT_EQ(FailureOf([&] { files.CloseAll(); }), kDiskFull);
  counted.write_limit = SIZE_MAX;
  files.OpenOutput("LAST.TXT", 3);
}

TEST_F(TextFilesTest, DiskFullOnTheHost) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", dir.path() / "full");
  files.OpenOutput("FULL", 3);
  files.WriteText(3, "short");
  EXPECT_EQ(FailureOf([&] { files.CloseChannel(3); }), kDiskFull);
  EXPECT_EQ(FailureOf([&] { files.WriteText(3, "x"); }), kBadFileNameOrNumber);
}

}  // namespace
}  // namespace parrotly
