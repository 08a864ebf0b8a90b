// The editor round in-process, as a second front end uses it: no charset
// policy, any change of the time a save; a scripted editor.

#include "editor/editor_round.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace parrotly::editor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr timespec kReadersTime{1700000000, 123456789};

struct EditorRoundTest : public ::testing::Test {
  // The reader's file with its time, and the round on it with an editor
  // that runs the shell commands (the file is $1).
  Round Prepare(const std::string& text, const std::string& commands) {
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
                 .on_disk = text,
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
  std::vector<std::string> told;
  Tell tell = [this](const std::string& line) { told.push_back(line); };
};

TEST_F(EditorRoundTest, WhatTheEditorSavesStaysWithItsOwnTime) {
  Round round = Prepare("marker\n",
                        "printf 'typed\\n' >> \"$1\"; echo \"$PARROTLY_TEST_EDITING\" > "
                        "\"$(dirname \"$1\")/editing\"");
  round.new_text = "Quoting A\n\n> hello\n";
  const RoundEnd end = EditorRound(round, tell);
  EXPECT_TRUE(end.saved);
  EXPECT_TRUE(end.editor_ran);
  EXPECT_EQ(end.editor_status, 0);
  EXPECT_EQ(dir.Read("reply.txt"), "Quoting A\n\n> hello\ntyped\n");
  EXPECT_EQ(dir.Read("editing"), "1\n") << "the editor does not know it is ours";
  EXPECT_GT(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
  EXPECT_EQ(Stat().st_mode & 07777, 0640u);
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
    EXPECT_EQ(dir.Read("reply.txt"), round.new_text);
    EXPECT_EQ(Stat().st_mtim.tv_sec, kReadersTime.tv_sec);
    EXPECT_EQ(Stat().st_mtim.tv_nsec, kReadersTime.tv_nsec);
  }
}

TEST_F(EditorRoundTest, TheEditorsEndIsHandedBack) {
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
  Round missing = Prepare("text\n", "");
  missing.editor_command = "no-such-editor-here -x";
  told.clear();
  const RoundEnd end = EditorRound(missing, tell);
  EXPECT_FALSE(end.editor_ran);
  EXPECT_EQ(end.editor_status, 127);
  EXPECT_EQ(told,
            std::vector<std::string>{"the editor \"no-such-editor-here -x\" could not be run"});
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
  EXPECT_EQ(WriteFile((dir.path() / "new.txt").string(), "new\n", 0604), std::nullopt);
  EXPECT_EQ(dir.Read("new.txt"), "new\n");
  struct stat s {};
  ASSERT_EQ(::stat((dir.path() / "new.txt").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0604u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"new.txt"});
}

}  // namespace
}  // namespace parrotly::editor
