// SPDX-License-Identifier: MIT
// The editor round in-process, as a second front end uses it: no charset
// policy, any change of the time a save; a scripted editor.

#include "editor/editor_round.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace parrotly::editor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Lies well in the past, so a save made now has a larger seconds count, and its nonzero
// nanoseconds show whether a restored time keeps its full precision.
constexpr timespec kReadersTime{1700000000, 123456789};

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct EditorRoundTest : public ::testing::Test {
  // The reader's file with its time, and the round on it with an editor
  // that runs the shell commands (the file is $1).
  Round Prepare(const std::string& text, const std::string& commands) {
    on_disk_ = text;
    const fs::path file = dir.Write("reply.txt", text);
    fs::permissions(file, fs::perms(0640));
    const timespec times[2] = {kReadersTime, kReadersTime};
    EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const fs::path editor = dir.Write("editor.sh", "#!/bin/sh\n" + commands + "\n");
    fs::permissions(editor, fs::perms::owner_all);
    struct stat original {};
    EXPECT_EQ(::stat(file.c_str(), &original), 0);
    return Round{.path = file.string(),
                 .original = original,
                 .on_disk = on_disk_,
                 .new_text = text,
                 .editing_variable = "PARROTLY_TEST_EDITING",
                 .editor_command = editor.string()};
  }
  struct stat Stat() const {
    struct stat s {};
    EXPECT_EQ(::stat((dir.path() / "reply.txt").c_str(), &s), 0);
    return s;
  }

  TempDir dir;
  std::string on_disk_;  // the reader's bytes, which a round only views
  std::vector<std::string> told;
  Tell tell = [this](const std::string& line) { told.push_back(line); };
};

TEST_F(EditorRoundTest, WhatTheEditorSavesStaysWithItsOwnTime) {
  Round round = Prepare("marker\n",
                        "printf 'typed\\n' >> \"$1\"; echo \"$PARROTLY_TEST_EDITING\" > "
                        "\"$(dirname \"$1\")/editing\"");
  // Differs from what is on disk, so the final content shows the order of events: "marker" is gone
  // because the round wrote this text first, and "typed" follows because the editor appended to
  // it.
  round.new_text = "Quoting A\n\n> hello\n";
  const RoundEnd end = EditorRound(round, tell);
  EXPECT_TRUE(end.saved);
  EXPECT_TRUE(end.editor_ran);
  EXPECT_EQ(end.editor_status, 0);
  EXPECT_EQ(dir.Read("reply.txt"), "Quoting A\n\n> hello\ntyped\n");
  EXPECT_EQ(dir.Read("editing"), "1\n") << "the editor does not know it is ours";
  EXPECT_GT(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
  EXPECT_EQ(Stat().st_mode & 07777, 0640u);
  // The exact listing also proves that the round leaves no helper file of its own in the folder.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"editing", "editor.sh", "reply.txt"}));
  EXPECT_EQ(told, std::vector<std::string>{});
}

TEST_F(EditorRoundTest, AnEditorThatDoesNotSaveLeavesTheReadersTime) {
  for (const bool changed : {true, false}) {
    SCOPED_TRACE(changed ? "a new text" : "the text as it was");
    Round round = Prepare("marker\n", "exit 0");
    if (changed) round.new_text = "Quoting A\n";
    const RoundEnd end = EditorRound(round, tell);
    EXPECT_FALSE(end.saved);
    // With a new text the file does change on disk, yet the time checked below is still the old
    // one: the round's own write does not count as a save.
    EXPECT_EQ(dir.Read("reply.txt"), round.new_text);
    EXPECT_EQ(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
    EXPECT_EQ(Stat().st_mtim.tv_nsec, kReadersTime.tv_nsec);
  }
}

// A text made as it is written (a reply of any size, never held whole) goes
// the same round: written in blocks, the editor's save kept with its time, an
// unsaved file left with the reader's time, the same bytes not taken for a
// write.
TEST_F(EditorRoundTest, AMadeTextGoesTheSameRound) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "> line " + std::to_string(i) + "\n";
  const struct {
    const char* name;
    std::string made;
    bool saves;
  } kCases[] = {
      {"a text of many blocks, saved", big, true},
      {"a text of many blocks, not saved", big, false},
      {"the text as it was, not saved", "marker\n", false},
      {"a shorter text, not saved", "mark", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Round round = Prepare("marker\n", c.saves ? "printf 'typed\\n' >> \"$1\"" : "exit 0");
    std::size_t pieces = 0;
    round.make_text = [&](const BytePut& put) {
      // Put out in pieces of every size, as a composer does.
      for (std::size_t at = 0; at < c.made.size(); at += 1 + pieces % 700, ++pieces) {
        put(std::string_view(c.made).substr(at, 1 + pieces % 700));
      }
    };
    const RoundEnd end = EditorRound(round, tell);
    EXPECT_EQ(end.saved, c.saves);
    EXPECT_EQ(dir.Read("reply.txt"), c.made + (c.saves ? "typed\n" : ""));
    if (c.saves) {
      EXPECT_GT(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
    } else {
      EXPECT_EQ(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
      EXPECT_EQ(Stat().st_mtim.tv_nsec, kReadersTime.tv_nsec);
    }
    EXPECT_EQ(Stat().st_mode & 07777, 0640u);
    EXPECT_EQ(told, std::vector<std::string>{});
  }
}

// Where the editor gets another charset, a text made as it is written is
// converted on the way, in blocks, and made again in the file's charset
// where the round needs it: back in the file after an editor that did not
// save, or at once where the locale lacks one of its characters, however far
// into the text it stands (the editor then gets the file's charset, and what
// it saves is not converted back). A text the same as the file's leaves the
// file as it is.
TEST_F(EditorRoundTest, AMadeTextInAnotherCharset) {
  std::string latin1;  // many blocks, a character past ASCII in each line
  std::string utf8;
  for (int i = 0; i < 8000; ++i) {
    latin1 += "> caf\xe9 " + std::to_string(i) + "\n";
    utf8 += "> caf\xc3\xa9 " + std::to_string(i) + "\n";
  }
  const std::string lacking = std::string(200000, 'a') + "\ncaf\xe9\n";
  const std::string cannot =
      "the text cannot be shown in the locale's charset ANSI_X3.4-1968; the editor gets it in "
      "Latin-1";
  const std::string seen = "cp \"$1\" \"$(dirname \"$1\")/seen\"";
  const struct {
    const char* name;
    std::string on_disk;
    std::string made;
    std::string editor_charset;
    std::string commands;
    std::string seen;   // what the editor got
    std::string after;  // the file after the round
    bool saved;
    std::vector<std::string> told;
  } kCases[] = {
      {"many blocks, not saved", "marker\n", latin1, "UTF-8", seen, utf8, latin1, false, {}},
      {"many blocks, saved",
       "marker\n",
       latin1,
       "UTF-8",
       seen + "; printf 'typ\\303\\251\\n' >> \"$1\"",
       utf8,
       latin1 + "typ\xe9\n",
       true,
       {}},
      {"a character the locale lacks past the first blocks, not saved",
       "marker\n",
       lacking,
       "ANSI_X3.4-1968",
       seen,
       lacking,
       lacking,
       false,
       {cannot}},
      {"a character the locale lacks, saved: not converted back",
       "marker\n",
       lacking,
       "ANSI_X3.4-1968",
       seen + "; printf 'typ\\351\\n' >> \"$1\"",
       lacking,
       lacking + "typ\xe9\n",
       true,
       {cannot}},
      {"the text as the file has it",
       "> plain\n",
       "> plain\n",
       "UTF-8",
       seen,
       "> plain\n",
       "> plain\n",
       false,
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    told.clear();
    Round round = Prepare(c.on_disk, c.commands);
    const ino_t inode = Stat().st_ino;
    round.charset = CharsetPolicy{"ISO-8859-1", "Latin-1", c.editor_charset};
    round.save_sign = SaveSign::kSecondLater;
    std::size_t pieces = 0;
    round.make_text = [&](const BytePut& put) {
      for (std::size_t at = 0; at < c.made.size(); at += 1 + pieces % 9000, ++pieces) {
        put(std::string_view(c.made).substr(at, 1 + pieces % 9000));
      }
    };
    const RoundEnd end = EditorRound(round, tell);
    EXPECT_EQ(end.saved, c.saved);
    EXPECT_EQ(dir.Read("seen"), c.seen);
    EXPECT_EQ(dir.Read("reply.txt"), c.after);
    EXPECT_EQ(told, c.told);
    if (c.saved) {
      EXPECT_GT(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
    } else {
      EXPECT_EQ(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
      EXPECT_EQ(Stat().st_mtim.tv_nsec, kReadersTime.tv_nsec);
    }
    if (c.made == c.on_disk) {
      EXPECT_EQ(Stat().st_ino, inode) << "the file was replaced by the same bytes";
    }
    EXPECT_EQ(Stat().st_mode & 07777, 0640u);
  }
}

TEST_F(EditorRoundTest, TheEditorsEndIsHandedBack) {
  // A normal exit hands back its code, 3 here; death by a signal follows the shell's convention of
  // 128 plus the signal number, so SIGTERM (15) gives 143.
  const struct {
    const char* name;
    std::string commands;
    int status;
    bool ran;
    std::vector<std::string> told;
  } kCases[] = {
      {"exit status", "exit 3", 3, true, {}},
      {"killed", "kill -TERM $$", 128 + SIGTERM, true, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    told.clear();
    const RoundEnd end = EditorRound(Prepare("text\n", c.commands), tell);
    EXPECT_EQ(end.editor_status, c.status);
    EXPECT_EQ(end.editor_ran, c.ran);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(dir.Read("reply.txt"), "text\n");
  }
  // The script Prepare writes is not used here, as the command is replaced by a name that is not
  // found. Status 127 is the shell's code for that, and editor_ran tells it apart from an editor
  // that itself exits with 127.
  Round missing = Prepare("text\n", "");
  missing.editor_command = "no-such-editor-here -x";
  told.clear();
  const RoundEnd end = EditorRound(missing, tell);
  EXPECT_FALSE(end.editor_ran);
  EXPECT_EQ(end.editor_status, 127);
  EXPECT_EQ(told,
            std::vector<std::string>{"the editor \"no-such-editor-here -x\" could not be run"});
}

// TMPDIR for the life of the object, where the round keeps a reply it could
// not write.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const fs::path& folder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    fs::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolder() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

// The reader's file changed behind the menu (another program rewrote it, put
// a FIFO at its name, or its folder went away): the round replaces only the
// file it read (the same identity, size and time), leaves anything else as it
// is, keeps the reply Parrotly made in $TMPDIR and says so truly. A file gone
// from a folder that is still there is written again.
TEST(EditorRoundChanged, AFileChangedBehindTheMenuIsLeftAndTheReplyKept) {
  const std::string kReply = "Quoting A\n\n> hello\n";
  const struct {
    const char* name;
    std::function<void(const fs::path& file)> change;
    std::function<void(const fs::path& file)> check;  // the file afterwards
    std::string said;                                 // the line, up to the name of the file kept
    bool kept;
  } kCases[] = {
      {"rewritten by another program",
       [](const fs::path& file) { std::ofstream(file, std::ios::trunc) << "theirs\n"; },
       [](const fs::path& file) { EXPECT_EQ(Contents(file), "theirs\n"); },
       " is no longer the file that was read; it is left as it is, and the reply is kept in ",
       true},
      {"the same text with another time",
       [](const fs::path& file) {
         const timespec later{kReadersTime.tv_sec + 60, 0};
         const timespec times[2] = {later, later};
         ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
       },
       [](const fs::path& file) { EXPECT_EQ(Contents(file), "marker\n"); },
       " is no longer the file that was read; it is left as it is, and the reply is kept in ",
       true},
      {"a FIFO in its place",
       [](const fs::path& file) {
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       },
       [](const fs::path& file) { EXPECT_TRUE(fs::is_fifo(file)); },
       " is no longer the file that was read; it is left as it is, and the reply is kept in ",
       true},
      {"its folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); },
       [](const fs::path& file) { EXPECT_FALSE(fs::exists(file.parent_path())); },
       ": No such file or directory; it went away, and the reply is kept in ", true},
      {"removed, its folder still there", [](const fs::path& file) { fs::remove(file); },
       [&](const fs::path& file) { EXPECT_EQ(Contents(file), kReply); },
       " went away; it is written again", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const TemporaryFolder temporary(dir.path() / "tmp");
    const fs::path file = dir.Write("mail/reply.txt", "marker\n");
    const timespec times[2] = {kReadersTime, kReadersTime};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat original {};
    ASSERT_EQ(::stat(file.c_str(), &original), 0);
    c.change(file);
    std::vector<std::string> told;
    const RoundEnd end = EditorRound(Round{.path = file.string(),
                                           .original = original,
                                           .on_disk = "marker\n",
                                           .new_text = kReply,
                                           .editor_command = "exit 0;"},
                                     [&](const std::string& line) { told.push_back(line); });
    EXPECT_EQ(end.editor_status, 0);
    c.check(file);
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    const auto said = told[0].find(c.said);
    ASSERT_NE(said, std::string::npos) << told[0];
    EXPECT_TRUE(told[0].starts_with(c.kept ? "" : file.string())) << told[0];
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir.path() / "tmp")) {
      kept.push_back(entry.path().string());
    }
    if (c.kept) {
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(told[0].substr(said + c.said.size()), kept[0]);
      EXPECT_TRUE(fs::path(kept[0]).filename().string().starts_with("parrotly-kept-"));
      EXPECT_EQ(Contents(kept[0]), kReply);
    } else {
      EXPECT_EQ(kept, std::vector<std::string>{});
    }
  }
}

// A text the locale cannot show whose file cannot be written either (its
// folder went away behind the menu): both are told, the charset first, and
// the reply is kept elsewhere in the file's charset.
TEST(EditorRoundChanged, AFolderGoneAndACharacterTheLocaleLacks) {
  TempDir dir;
  const TemporaryFolder temporary(dir.path() / "tmp");
  const fs::path file = dir.Write("mail/reply.txt", "marker\n");
  struct stat original {};
  ASSERT_EQ(::stat(file.c_str(), &original), 0);
  fs::remove_all(file.parent_path());
  const std::string reply = std::string(100000, 'a') + "\ncaf\xe9\n";
  std::vector<std::string> told;
  EditorRound(Round{.path = file.string(),
                    .original = original,
                    .on_disk = "marker\n",
                    .new_text = {},
                    .make_text = [&](const BytePut& put) { put(reply); },
                    .charset = CharsetPolicy{"ISO-8859-1", "Latin-1", "ANSI_X3.4-1968"},
                    .editor_command = "exit 0;"},
              [&](const std::string& line) { told.push_back(line); });
  ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0],
            "the text cannot be shown in the locale's charset ANSI_X3.4-1968; the editor gets it "
            "in Latin-1");
  const std::string kept = "cannot write " + file.string() +
                           ": No such file or directory; it went away, and the reply is kept in ";
  ASSERT_TRUE(told[1].starts_with(kept)) << told[1];
  EXPECT_EQ(Contents(told[1].substr(kept.size())), reply);
}

// A folder that cannot be opened: the file is not touched and the line says
// why.
TEST(EditorWriteFile, SaysWhyAFileIsNotWritten) {
  TempDir dir;
  const auto unwritten = WriteFile((dir.path() / "no/such/reply.txt").string(), "x", 0644);
  ASSERT_TRUE(unwritten);
  EXPECT_EQ(unwritten->told, "cannot write " + (dir.path() / "no/such/reply.txt").string() +
                                 ": No such file or directory");
  EXPECT_TRUE(unwritten->as_it_was);
  // An empty optional means the file was written. Mode 0604 gives others more than the group,
  // which a usual default mode would not, so the check below shows that the requested mode was
  // applied.
  EXPECT_EQ(WriteFile((dir.path() / "new.txt").string(), "new\n", 0604), std::nullopt);
  EXPECT_EQ(dir.Read("new.txt"), "new\n");
  struct stat s {};
  ASSERT_EQ(::stat((dir.path() / "new.txt").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0604u);
  // Also shows that the failed write above did not create the missing folders.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.txt"});
}

// Waits a while for a condition; false when it did not come.
bool WaitFor(const std::function<bool()>& done) {
  // Up to 1000 tries 10 ms apart, so about ten seconds before giving up.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The process is gone, or a zombie nobody needs.
bool Ended(pid_t pid) {
  // Stays empty when the /proc entry cannot be opened or read, which counts as ended below.
  std::string stat;
  if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
    char buffer[512] = {};
    stat = std::fgets(buffer, sizeof buffer, f) != nullptr ? buffer : "";
    std::fclose(f);
  }
  // The state letter follows the command name in parentheses, and that name may itself contain a
  // parenthesis, hence the search from the end. In "123 (editor.sh) Z 1" the letter is two
  // characters after the last one.
  const auto close = stat.rfind(')');
  return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

// A stop while the editor runs (SIGTERM, SIGHUP) goes on to the editor; once
// it has ended, the file is in the reader's charset again, with the reader's
// time unless the editor saved, and the run ends by the same signal.
TEST(EditorRoundStop, TheEditorGetsTheStopAndTheFileComesBack) {
  const struct {
    const char* name;
    std::string trap;  // what the editor does on the stop
    std::string after;
    bool saved;
  } kCases[] = {
      {"the editor ends without saving", "", "Quoting Jos\xe9\n", false},
      {"the editor saves on the stop",
       "trap 'printf \"typed \\303\\251\\n\" >> \"$1\"; exit 0' TERM HUP",
       "Quoting Jos\xe9\ntyped \xe9\n", true},
  };
  for (const auto& c : kCases) {
    for (const int stop : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(stop));
      // A fresh folder for each run, because a "started" or "editor.pid" left by an earlier one
      // would end the wait too soon or name the wrong process.
      TempDir dir;
      const fs::path file = dir.Write("reply.txt", "caf\xe9\n");
      const timespec times[2] = {kReadersTime, kReadersTime};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
      const std::string at = dir.path().string();
      // The script creates "started" last, so once it exists the trap is set and the pid and the
      // copy are complete. The sleeps are short because a shell runs a trap only after its
      // foreground command has ended.
      const fs::path editor = dir.Write(
          "editor.sh", "#!/bin/sh\n" + c.trap + "\necho $$ > '" + at + "/editor.pid'\ncp \"$1\" '" +
                           at + "/seen'\n: > '" + at + "/started'\nwhile :; do sleep 0.05; done\n");
      fs::permissions(editor, fs::perms::owner_all);
      struct stat original {};
      ASSERT_EQ(::stat(file.c_str(), &original), 0);
      const Round round{.path = file.string(),
                        .original = original,
                        .on_disk = "caf\xe9\n",
                        .new_text = "Quoting Jos\xe9\n",
                        .charset = CharsetPolicy{"ISO-8859-1", "Latin-1", "UTF-8"},
                        .save_sign = SaveSign::kSecondLater,
                        .editing_variable = "PARROTLY_TEST_EDITING",
                        .editor_command = editor.string()};

      // The round runs in a child because it is expected to die by the signal; if it returned
      // instead, the child would exit with 0 and the status check below would fail.
      const pid_t run = ::fork();
      ASSERT_GE(run, 0);
      if (run == 0) {
        EditorRound(round, [](const std::string&) {});
        ::_exit(0);
      }
      ASSERT_TRUE(WaitFor([&] { return fs::exists(dir.path() / "started"); }));
      // The editor works on UTF-8: the Latin-1 byte E9 of new_text reaches it as C3 A9.
      EXPECT_EQ(dir.Read("seen"), "Quoting Jos\xc3\xa9\n");
      ::kill(run, stop);
      int status = 0;
      const bool ended = WaitFor([&] { return ::waitpid(run, &status, WNOHANG) == run; });
      // Read before the branch, since a run that hangs needs the editor killed as well; its loop
      // has no end of its own.
      const pid_t editor_pid = std::stoi(dir.Read("editor.pid"));
      if (!ended) {
        ::kill(editor_pid, SIGKILL);
        ::kill(run, SIGKILL);
        ::waitpid(run, &status, 0);
        FAIL() << "the run did not end";
      }
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "status " << status;
      // The editor is a child of the run, not of this process, so waitpid cannot be used on it and
      // /proc is asked instead.
      if (!WaitFor([&] { return Ended(editor_pid); })) {
        ::kill(editor_pid, SIGKILL);
        ADD_FAILURE() << "the editor is left running";
      }
      // Everything is back in Latin-1, including what the editor added: the bytes C3 A9 its trap
      // appends are expected as E9.
      EXPECT_EQ(dir.Read("reply.txt"), c.after);
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      if (c.saved) {
        EXPECT_GT(after.st_mtim.tv_sec, kReadersTime.tv_sec);
      } else {
        EXPECT_EQ(after.st_mtim.tv_sec, kReadersTime.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, kReadersTime.tv_nsec);
      }
    }
  }
}

}  // namespace
}  // namespace parrotly::editor
