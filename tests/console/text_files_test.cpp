// SPDX-License-Identifier: MIT
#include "console/text_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/support/failure_of.h"
#include "tests/support/host_file_system.h"
#include "tests/support/skip_outside_ci.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::FailureOf;
using testing::HostFileSystem;
using testing::TempDir;

// The host file system, with a count of the reads and writes that reach it.
class CountingFileSystem : public FileSystem {
 public:
  // Keeps a reference and no copy, so the wrapped file system must outlive this one.
  explicit CountingFileSystem(FileSystem& host) : host_(host) {}
  char CurrentDrive() const override { return host_.CurrentDrive(); }
  std::span<const DosDrive> Drives() const override { return host_.Drives(); }
  bool HasHostEntry(char drive, std::span<const std::string> directory,
                    std::string_view part) override {
    return host_.HasHostEntry(drive, directory, part);
  }
  HostFile OpenInput(const DosPath& path) override { return host_.OpenInput(path); }
  HostFile OpenOutput(const DosPath& path) override { return host_.OpenOutput(path); }
  // Counts the call even if it yields nothing, so the read that finds the end is part of the
  // total. The smaller of the buffer and the limit is passed on, so the host is never asked for
  // more than fits.
  std::size_t Read(HostFile file, std::span<char> bytes) override {
    ++reads;
    return host_.Read(file, bytes.first(std::min(bytes.size(), read_limit)));
  }
  std::size_t Write(HostFile file, std::span<const char> bytes) override {
    ++writes;
    // Records the size offered, before the limit cuts it, so tests see how the channel groups its
    // bytes even when the host takes fewer.
    written.push_back(bytes.size());
    // The host's smaller count goes back to the caller, which has to notice that not everything
    // was taken.
    return host_.Write(file, bytes.first(std::min(bytes.size(), write_limit)));
  }
  void Close(HostFile file) override { host_.Close(file); }
  void Discard(HostFile file) override {
    ++discards;
    host_.Discard(file);
  }

  int reads = 0;
  int writes = 0;
  int discards = 0;
  std::vector<std::size_t> written;
  std::size_t write_limit = SIZE_MAX;  // fewer bytes taken: a full disk
  std::size_t read_limit = SIZE_MAX;   // short reads, as a pipe or a slow disk gives

 private:
  FileSystem& host_;
};

// The members are built in the order they stand, each on the one before, and destroyed in reverse.
// The channels therefore go first, while the file system they discard their output through still
// exists. Reordering them would break this.
class TextFilesTest : public ::testing::Test {
 protected:
  // Reads the host's file directly, past the channels, so it shows what is really on disk and not
  // what is still buffered. Tests open names such as OUT.TXT and look here for out.txt.
  std::string Content(const std::string& host_name) const { return dir.Read(host_name); }
  std::uintmax_t Size(const std::string& host_name) const {
    return std::filesystem::file_size(dir.path() / host_name);
  }

  TempDir dir;
  HostFileSystem host{dir.path(), dir.path()};
  CountingFileSystem counted{host};
  TextFiles files{counted};
};

// One input file as raw bytes, and the lines that reading it to the end must give.
struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// CR, LF and CR LF each end a line, byte 26 ends the file and byte 0 is dropped. In "A\r\r\nB\r\n"
// the first CR ends A and the CR LF after it ends an empty line, giving A, an empty line and B.
TEST_F(TextFilesTest, ReadsLinesByteForByte) {
  const std::string line300(300, 'x');
  // Texts with a zero byte are given with their length, since a plain literal would stop at that
  // byte.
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
      {"LF after CR LF is an empty line", "A\r\n\nB\r\n", {"A", "", "B"}},
      {"line feeds only", "A\nB\n", {"A", "B"}},
      {"LF CR is two line ends", "A\n\rB\r\n", {"A", "", "B"}},
      {"lone CRs", "A\rB\r", {"A", "B"}},
      {"mixed line ends", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"LF at the very end", "A\n", {"A"}},
      {"LF alone", "\n", {""}},
      {"two LFs", "\n\n", {"", ""}},
      {"byte 0 between CR and LF", std::string("A\r\0\nB", 5), {"A", "B"}},
      {"byte 26 right after CR", "A\r\x1a\nB", {"A"}},
      {"byte 26 right after LF", "A\n\x1a", {"A"}},
      {"byte 0 is dropped", std::string("A\0B\r\n", 5), {"AB"}},
      {"CR at the very end", "A\r", {"A"}},
      {"CR and another character", "A\rB\r\n", {"A", "B"}},
      {"a line end only", "\r\n", {""}},
      {"a line of 300 characters", line300 + "\r\n", {line300}},
      {"bytes above 127 unchanged", "\x84\xff\r\n", {"\x84\xff"}},
      {"a line end split across reads", "A\r\nB\n\rC", {"A", "B", "", "C"}},
  };
  // Whole blocks, and reads that end anywhere, as at a block's end: every
  // line end then also comes split over two reads.
  for (const std::size_t read_limit : {SIZE_MAX, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    // With a limit of 1, the CR and LF of one line end arrive in separate reads and must still
    // count as one.
    counted.read_limit = read_limit;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", reads of at most " + std::to_string(read_limit));
      dir.Write("in.txt", c.bytes);

      files.OpenInput("IN.TXT", 1);
      std::vector<std::string> lines;
      while (!files.AtEnd(1)) lines.push_back(files.ReadLine(1));
      EXPECT_EQ(lines, c.lines);
      // Reading on after the end must fail rather than return an empty line, which would look like
      // data.
      EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), kInputPastEndOfFile);
      files.CloseChannel(1);

      // As Header.Dat is read: lines with no end test in between.
      files.OpenInput("IN.TXT", 1);
      lines.clear();
      // ReadLine has to cope by itself with what AtEnd might otherwise have settled, such as an LF
      // left over from the last CR. The number of lines comes from the case, so no read goes past
      // the end.
      for (std::size_t i = 0; i < c.lines.size(); ++i) lines.push_back(files.ReadLine(1));
      EXPECT_EQ(lines, c.lines);
      EXPECT_TRUE(files.AtEnd(1));
      files.CloseChannel(1);
    }
  }
}

// Passing over lines without the words leaves exactly the lines a full read
// would keep: those that hold a word, whatever the case, the line ends, the
// byte 0s and where the reads end.
TEST_F(TextFilesTest, PassesOverLinesWithoutTheWords) {
  // The words are given in capitals, while the file may have them in any case.
  constexpr std::string_view kWords[] = {"WORK", "QUOTEDFILE", "REPLYFILE"};
  const std::string filler(70, '.');
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;
  } cases[] = {
      {"no word", filler + "\r\n" + filler + "\n", {}},
      {"words in any case",
       "a\r\nnetwork = x\r\nb\nQuotedFile=Q\rreplyfile\n",
       {"network = x", "QuotedFile=Q", "replyfile"}},
      {"a word at the very end", filler + "\r\n" + filler + "WORK", {filler + "WORK"}},
      {"first and last letters alone are no word", "W..K Q........E R.......E\r\n", {}},
      {"a word broken by a byte 0 is whole again", std::string("WO\0RK\r\n", 7), {"WORK"}},
      {"a byte 0 alone", std::string("a\0b\r\nWORK\r\n", 11), {"WORK"}},
      {"a word over a line end is none", "WO\r\nRK\r\n", {}},
      {"a tab before the word", "\tWORK = 1\r\n", {"\tWORK = 1"}},
      {"CR, byte 0, LF is one line end", std::string("a\r\0\nWORK", 8), {"WORK"}},
      {"byte 26 ends it all", "a\r\n\x1aWORK\r\n", {}},
      {"only letters a to z fold", "W\x8fRK\r\nwork\r\n", {"work"}},
  };
  for (const std::size_t read_limit : {SIZE_MAX, std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
    counted.read_limit = read_limit;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", reads of at most " + std::to_string(read_limit));
      dir.Write("in.txt", c.bytes);
      files.OpenInput("IN.TXT", 1);
      std::vector<std::string> kept;
      // A pass may stop at a line that holds no word, so the loop checks each line itself. What
      // the test demands is that no line with a word is lost. AtEnd is asked after the pass,
      // because the pass may have used up the rest of the file.
      while (true) {
        files.PassOverLinesWithout(1, kWords);
        if (files.AtEnd(1)) break;
        std::string line = files.ReadLine(1);
        std::string upper = line;
        // Folds a to z and no other byte: w, 119, becomes W, 87, while \x8f stays as it is and so
        // breaks the word in "W\x8fRK".
        for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        bool holds = false;
        for (const auto word : kWords) holds = holds || upper.find(word) != std::string::npos;
        if (holds) kept.push_back(line);
      }
      EXPECT_EQ(kept, c.kept);
      files.CloseChannel(1);
    }
  }

  // A line too long for a text is not passed over silently.
  dir.Write("long.txt", "a\r\n" + std::string(40000, 'b') + "\r\nWORK\r\n");
  // The loop above left the limit at 64; this part reads whole blocks again.
  counted.read_limit = SIZE_MAX;
  files.OpenInput("LONG.TXT", 1);
  files.PassOverLinesWithout(1, kWords);
  // The 40000 characters exceed the longest text of 32767, so the failure must come up here
  // instead of the reader going on quietly to WORK.
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), kOutOfStringSpace);
}

// Once a channel has met the end of its file it stays there, even if the file grows. Otherwise
// AtEnd could say yes and the next ReadLine still return a line.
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
  // The first line is exactly as long as a text may be, the second one character longer.
  dir.Write("long.txt", std::string(32767, 'a') + "\r\n" + std::string(32768, 'b') + "\r\n");
  files.OpenInput("LONG.TXT", 1);
  EXPECT_EQ(files.ReadLine(1).size(), 32767u);
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), kOutOfStringSpace);

  // A line of a megabyte fails without being read whole.
  dir.Write("huge.txt", std::string(1 << 20, 'c'));
  files.OpenInput("HUGE.TXT", 2);
  // Channel 1 has already caused reads, so the count starts again for the long line.
  counted.reads = 0;
  EXPECT_EQ(FailureOf([&] { files.ReadLine(2); }), kOutOfStringSpace);
  // Enough reads to gather 32768 characters, the first length that is too long, and one to spare.
  // With a buffer of 512 bytes, for instance, that would be 65 reads, against 2048 for the whole
  // megabyte.
  EXPECT_LE(counted.reads, 32768 / TextFiles::kBufferSize + 1);
}

TEST_F(TextFilesTest, ReadsAndWritesTheHostInWholeBuffers) {
  std::string bytes;
  constexpr std::size_t kBlock = TextFiles::kBufferSize;
  // Stops at the first length of at least two blocks and 300 bytes, so the text ends inside the
  // third block and no block boundary coincides with its end.
  for (int i = 0; bytes.size() < 2 * kBlock + 300; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  dir.Write("in.txt", bytes);

  files.OpenInput("IN.TXT", 1);
  // Opening alone must not touch the data; the first read waits until a line or the end is asked
  // for.
  EXPECT_EQ(counted.reads, 0);
  files.OpenOutput("OUT.TXT", 3);
  while (!files.AtEnd(1)) {
    files.WriteText(3, files.ReadLine(1));
    files.EndLine(3);
  }
  // Three buffers of data and the read that finds no more.
  EXPECT_EQ(counted.reads, 4);
  // Only full buffers so far; the rest waits for the close.
  EXPECT_EQ(counted.written, (std::vector<std::size_t>{kBlock, kBlock}));
  files.CloseAll();
  // The close adds one shorter write with what was left over, a little over 300 bytes.
  EXPECT_EQ(counted.written, (std::vector<std::size_t>{kBlock, kBlock, bytes.size() - 2 * kBlock}));
  EXPECT_EQ(Content("out.txt"), bytes);
}

// Output goes to the host when the buffer overflows or the channel closes, not line by line. The
// write count is not reset between the two files, so the expected numbers run on from the first to
// the second.
TEST_F(TextFilesTest, WritesNothingToTheHostAtALineEnd) {
  files.OpenOutput("OUT.TXT", 3);
  files.WriteText(3, std::string(120, 'q'));
  files.EndLine(3);
  EXPECT_EQ(counted.writes, 0);
  files.CloseChannel(3);
  EXPECT_EQ(counted.writes, 1);
  EXPECT_EQ(Content("out.txt"), std::string(120, 'q') + "\r\n");

  // A full buffer is written only when the next byte comes.
  files.OpenOutput("FULL.TXT", 3);
  files.WriteText(3, std::string(TextFiles::kBufferSize, 'f'));
  EXPECT_EQ(counted.writes, 1);
  files.WriteText(3, "g");
  EXPECT_EQ(counted.writes, 2);
  // The "g" is still in the buffer here and reaches the file through the close.
  files.CloseChannel(3);
  EXPECT_EQ(Content("full.txt"), std::string(TextFiles::kBufferSize, 'f') + "g");
}

// TabTo pads with spaces up to the column before the target. After "abcdef", column 77 takes 70
// spaces; after 80 characters the column is already passed, so a new line and 76 spaces follow.
// Column 300 wraps to 45 and takes 44 spaces. After 260 characters the count stands at 4, so
// column 10 takes 5.
TEST_F(TextFilesTest, TabsToColumnsOfTheChannel) {
  const struct {
    const char* what;
    std::string before;
    int column;
    // What TabTo itself must add after the text before it, a line end included where the column
    // was already passed.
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
    // The file does not take its place until the close, so its content cannot be checked earlier.
    files.CloseChannel(3);
    EXPECT_EQ(Content("tab.txt"), c.before + c.padding);
  }
}

// What an output channel writes takes the file's place only when the channel
// is closed, whole; until then, and whatever goes wrong, the old file stays.
TEST_F(TextFilesTest, ReplacesAFileOnlyWhenClosed) {
  // Long enough to tell at once from the new content, should any of it be overwritten early.
  const std::string old(1000, 'o');

  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  files.WriteText(3, "X");
  files.EndLine(3);
  // With the three bytes of "X" and its line end in the buffer, this text overflows it once, so
  // one block goes to the host. The old content must still be there after that write, not just
  // before it.
  files.WriteText(3, std::string(TextFiles::kBufferSize, 'n'));
  EXPECT_EQ(counted.writes, 1);
  EXPECT_EQ(Content("reply.msg"), old) << "untouched while written";
  files.CloseChannel(3);
  EXPECT_EQ(Content("reply.msg"), "X\r\n" + std::string(TextFiles::kBufferSize, 'n'));

  dir.Write("reply.msg", old);
  // An output channel opened and closed without a write still replaces the old file, with an empty
  // one.
  files.OpenOutput("REPLY.MSG", 3);
  files.CloseChannel(3);
  EXPECT_EQ(Size("reply.msg"), 0u) << "closed without writing";

  files.OpenOutput("NEW.MSG", 3);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.msg")) << "no file before the close";
  files.CloseChannel(3);
  EXPECT_EQ(Size("new.msg"), 0u);

  // A failure before anything is written leaves the old file until the end of
  // the run closes the channel.
  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  // Channel 4 is not open, so this fails without touching channel 3, which stays open for the
  // close below.
  EXPECT_EQ(FailureOf([&] { files.WriteText(4, "x"); }), kBadFileNameOrNumber);
  EXPECT_EQ(Content("reply.msg"), old);
  files.CloseAll();
  EXPECT_EQ(Size("reply.msg"), 0u);

  // The listing also shows that no working file is left beside the finished ones.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"new.msg", "reply.msg"}));
}

// Discarding gives up the output even after part of it has reached the host: an old file keeps its
// content, and a new name never appears.
TEST_F(TextFilesTest, DiscardingKeepsTheOldFileOrNone) {
  const std::string old(1000, 'o');
  dir.Write("reply.msg", old);
  files.OpenOutput("REPLY.MSG", 3);
  files.OpenOutput("NEW.MSG", 4);
  // Ten bytes more than the buffer holds, so a block has been written before the discard and there
  // is something to clean up.
  files.WriteText(3, std::string(TextFiles::kBufferSize + 10, 'n'));
  files.WriteText(4, std::string(TextFiles::kBufferSize + 10, 'n'));
  files.DiscardChannel(3);
  files.DiscardChannel(4);
  files.DiscardChannel(4);  // no longer open: ignored
  EXPECT_EQ(Content("reply.msg"), old);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.msg"));

  // Channels a run never closed are discarded with the channels.
  {
    // A second set of channels on the same file system; its destructor at the end of the block has
    // to discard both open outputs.
    TextFiles others(counted);
    others.OpenOutput("REPLY.MSG", 3);
    others.WriteText(3, "never closed");
    others.OpenOutput("OTHER.MSG", 4);
  }
  EXPECT_EQ(Content("reply.msg"), old);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"reply.msg"}) << "nothing left behind";
}

// A number that is out of range or not open gives one failure, and a channel open the other way
// gives another. Closing a channel in range that was never opened is no failure, so callers may
// close without checking.
TEST_F(TextFilesTest, RefusesOperationsOnTheWrongChannel) {
  dir.Write("in.txt", "A\r\n");
  files.OpenInput("IN.TXT", 1);
  files.OpenOutput("OUT.TXT", 3);
  const struct {
    const char* what;
    std::function<void()> operation;
    // The failure number expected, or 0 where the operation must go through.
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
  // The refused operations must leave channel 1 as it was, with its first line still unread.
  EXPECT_EQ(files.ReadLine(1), "A");
}

TEST_F(TextFilesTest, ReopensAClosedChannel) {
  dir.Write("a.txt", "first\r\n");
  files.OpenInput("A.TXT", 1);
  // A channel in use cannot be opened again, even for the same file; it has to be closed first.
  EXPECT_EQ(FailureOf([&] { files.OpenInput("A.TXT", 1); }), kFileAlreadyOpen);
  files.CloseChannel(1);
  files.OpenInput("A.TXT", 1);
  EXPECT_EQ(files.ReadLine(1), "first");
  files.CloseAll();
  // Closing again with nothing open does no harm.
  files.CloseAll();
  // The channel that was read from now writes the same file, so a close leaves nothing of the old
  // direction behind.
  files.OpenOutput("A.TXT", 1);
  files.WriteText(1, "second");
  files.CloseAll();
  EXPECT_EQ(Content("a.txt"), "second");
}

TEST_F(TextFilesTest, DiskFullClosesTheChannelAndKeepsTheOldFile) {
  // The host takes only part of the first buffer.
  dir.Write("out.txt", "old\r\n");
  // Less than a buffer, so the host takes only 100 bytes of the first block.
  counted.write_limit = 100;
  files.OpenOutput("OUT.TXT", 3);
  files.OpenOutput("NEW.TXT", 4);
  // This just fills the buffer and succeeds. The "e" after it forces the write, so the failure
  // shows up one call later than the text that caused it.
  files.WriteText(3, std::string(TextFiles::kBufferSize, 'd'));
  EXPECT_EQ(FailureOf([&] { files.WriteText(3, "e"); }), kDiskFull);
  EXPECT_EQ(Content("out.txt"), "old\r\n");
  // The failed write has already closed the channel, so it now counts as not open, and closing it
  // again does nothing.
  EXPECT_EQ(FailureOf([&] { files.WriteText(3, "e"); }), kBadFileNameOrNumber);
  EXPECT_EQ(FailureOf([&] { files.CloseChannel(3); }), 0);

  // At the close the channel is closed all the same, and the failure told.
  counted.write_limit = 1;
  // The three bytes wait in the buffer until the close, where the host takes one of them.
  files.WriteText(4, "abc");
  EXPECT_EQ(FailureOf([&] { files.CloseAll(); }), kDiskFull);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.txt"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
  counted.write_limit = SIZE_MAX;
  // Opening channel 4 again succeeds only if the failed close really released it; otherwise it
  // would be refused as already open.
  files.OpenOutput("NEW.TXT", 4);
}

#ifndef _WIN32  // Windows has no full device
// A device cannot be swapped for a finished file as an ordinary one is, so its output goes
// straight into it. Writes to /dev/full fail for lack of space, which gives a real full disk
// without filling one.
TEST(TextFilesOnTheHost, DiskFullOfADeviceWrittenInPlace) {
  if (!std::filesystem::exists("/dev/full")) PARROTLY_SKIP_OUTSIDE_CI("no /dev/full");
  TempDir dir;
  // With the host's root as the drive's root, the DOS path C:\DEV\FULL leads to /dev/full.
  HostFileSystem host("/", dir.path());
  TextFiles files(host);
  files.OpenOutput("C:\\DEV\\FULL", 3);
  // Five bytes stay in the buffer, so the device is not asked until the close and the failure
  // appears there.
  files.WriteText(3, "short");
  EXPECT_EQ(FailureOf([&] { files.CloseChannel(3); }), kDiskFull);
  EXPECT_EQ(FailureOf([&] { files.WriteText(3, "x"); }), kBadFileNameOrNumber);
  // The device must still be a device, not replaced or removed by the failed close.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}
#endif

}  // namespace
}  // namespace parrotly
