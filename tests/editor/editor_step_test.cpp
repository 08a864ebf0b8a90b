// SPDX-License-Identifier: MIT
#include "editor/editor_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/support/fake_step_host.h"
#include "tests/support/temp_dir.h"

namespace parrotly::editor {
namespace {

using testing::EndedBy;
using testing::HostFile;
using testing::Regular;
using FakeHost = testing::FakeStepHost;

constexpr int kStop = 15;

// A front end whose parse is given; its reply names the style it was made in.
class FakeFrontEnd : public FrontEnd {
 public:
  const Traits& traits() const override { return traits_; }
  std::optional<std::string> Problem(const std::string& path) const override {
    if (problem.empty()) return std::nullopt;
    return problem + "; " + path + " is opened as it is";
  }
  std::optional<CharsetPolicy> Charset() const override { return charset; }
  Parsed Parse(std::string_view bytes) override {
    parsed_bytes = std::string(bytes);
    return parsed;
  }
  bool ParseStart(std::string_view start) override {
    start_bytes = std::string(start);
    return start_shows;
  }
  TextTarget ReplyTarget() override { return {}; }
  ShownReply Shown(const ReplySettings& /*in_reply*/) override {
    return ShownReply{.header = Header{.ToName = "Marta", .FromName = "Joe", .Subject = "Seeds"},
                      .lines = {"> seeds"}};
  }
  ReplySettings SettingsOnScreen(const ReplySettings& in_reply) override { return in_reply; }
  void Compose(std::optional<ReplyStyle> style, const ReplySettings& /*in*/,
               const BytePut& put) override {
    composed_of = parsed_bytes;
    if (!style) {
      put("without a style");
    } else if (style->built_in()) {
      put("in style " + std::to_string(static_cast<int>(*style->built_in())));
    } else {
      put("in own style " + std::to_string(style->own_index()));
    }
  }
  std::string WithoutMenu(const std::string& /*path*/) const override { return "as it was"; }
  void ShowTold(Display& /*display*/, Keyboard& /*keyboard*/,
                const std::vector<std::string>& lines) const override {
    shown_told = lines;
  }

  Traits traits_{.program = "parrotly-x", .editing_variable = "PARROTLY_X_EDITING"};
  std::string problem;
  std::optional<CharsetPolicy> charset;
  Parsed parsed;
  std::string parsed_bytes;
  bool start_shows = true;  // the start holds what the screen shows
  std::optional<std::string> start_bytes;
  std::string composed_of;  // the bytes last parsed, as the reply was made
  mutable std::optional<std::vector<std::string>> shown_told;
};

const std::string kPath = "/home/me/reply";

// Whatever the file is, the editor opens it: as it is, through the round,
// with a line that says why the menu did not come.
TEST(EditorStep, EveryFileReachesTheEditor) {
  HostFile folder;
  folder.facts.st_mode = S_IFDIR | 0755;
  HostFile huge = Regular("x");
  huge.facts.st_size = static_cast<off_t>(kMaxReplyBytes + 1);
  HostFile unreadable = Regular("");
  unreadable.bytes.reset();
  const CharsetPolicy latin1{.file = "ISO-8859-1", .file_shown = "Latin-1", .editor = "UTF-8"};
  struct Case {
    const char* name;
    std::optional<HostFile> file;
    Parsed parsed;
    std::optional<CharsetPolicy> charset;
    bool tells_not_regular;
    std::vector<std::string> edits;
    std::vector<std::string> round_texts;  // on_disk then new_text, of the one round
    std::string told;
  };
  const std::vector<Case> cases = {
      {"a name with no file: a new letter",
       std::nullopt,
       {},
       std::nullopt,
       false,
       {},
       {"", ""},
       ""},
      {"a folder, quietly",
       folder,
       {},
       std::nullopt,
       false,
       {kPath + " with the user's editor"},
       {},
       ""},
      {"a folder, told",
       folder,
       {},
       std::nullopt,
       true,
       {kPath + " with the user's editor"},
       {},
       "parrotly-x: " + kPath + " is not a regular file; it is opened as it is\n"},
      {"too large",
       huge,
       {},
       std::nullopt,
       false,
       {kPath + " with the user's editor"},
       {},
       "parrotly-x: " + kPath + " is larger than 64 MiB; it is opened as it is\n"},
      {"unreadable",
       unreadable,
       {},
       std::nullopt,
       false,
       {kPath + " with the user's editor"},
       {},
       "parrotly-x: cannot read " + kPath + ": Permission denied; it is opened as it is\n"},
      {"no marker",
       Regular("Hello"),
       {},
       std::nullopt,
       false,
       {kPath + " with the user's editor"},
       {},
       ""},
      {"no marker, the editor in its own charset",
       Regular("Hello"),
       {},
       latin1,
       false,
       {},
       {"Hello", "Hello"},
       ""},
      {"a marker that cannot be used",
       Regular("@@PARROTLY"),
       Parsed{Parsed::Status::kMalformed, "the marker has no end"},
       std::nullopt,
       false,
       {kPath + " with the user's editor"},
       {},
       "parrotly-x: " + kPath + ": the marker has no end; it is opened as it is\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    if (c.file) host.files[kPath] = *c.file;
    FakeFrontEnd front_end;
    front_end.parsed = c.parsed;
    front_end.charset = c.charset;
    front_end.traits_.tells_not_regular = c.tells_not_regular;
    EXPECT_EQ(RunEditorStep(kPath, front_end, host), 3);  // the editor's status
    EXPECT_EQ(host.screens, 0);
    EXPECT_EQ(host.edits, c.edits);
    ASSERT_EQ(host.rounds.size(), c.round_texts.empty() ? 0U : 1U);
    if (!c.round_texts.empty()) {
      EXPECT_EQ(host.rounds[0].original.has_value(), c.file.has_value());
      EXPECT_EQ(host.rounds[0].on_disk, c.round_texts[0]);
      EXPECT_EQ(host.rounds[0].new_text, c.round_texts[1]);
      EXPECT_EQ(host.rounds[0].charset.has_value(), c.charset.has_value());
      // Never held whole, a conversion too streams.
      EXPECT_TRUE(host.rounds[0].made);
    }
    EXPECT_EQ(host.error.text, c.told);
  }
}

// Started by its own editor setting: vi opens the file, nothing else is read.
TEST(EditorStep, ItsOwnEditorSettingOpensVi) {
  FakeHost host;
  host.env.variables["PARROTLY_X_EDITING"] = "1";
  host.files[kPath] = Regular("@@PARROTLY");
  FakeFrontEnd front_end;
  front_end.parsed.status = Parsed::Status::kMarked;
  RunEditorStep(kPath, front_end, host);
  EXPECT_EQ(host.edits, std::vector<std::string>{kPath + " with vi"});
  EXPECT_EQ(front_end.parsed_bytes, "");
  EXPECT_EQ(host.error.text,
            "parrotly-x: $VISUAL or $EDITOR names parrotly-x itself; vi opens the file\n");
}

// A problem the front end knows first (a charset it does not know) is told
// before anything else, and the file goes to the editor as it is.
TEST(EditorStep, AProblemBeforeTheFileLeavesItAsItIs) {
  FakeHost host;
  host.files[kPath] = Regular("@@PARROTLY");
  FakeFrontEnd front_end;
  front_end.parsed.status = Parsed::Status::kMarked;
  front_end.problem = "unknown charset \"EBCDIC\"";
  RunEditorStep(kPath, front_end, host);
  EXPECT_EQ(host.screens, 0);
  EXPECT_EQ(host.edits, std::vector<std::string>{kPath + " with the user's editor"});
  EXPECT_EQ(host.error.text,
            "parrotly-x: unknown charset \"EBCDIC\"; " + kPath + " is opened as it is\n");
}

class MarkedStep : public ::testing::Test {
 protected:
  MarkedStep() {
    host.files[kPath] = Regular("@@PARROTLY");
    front_end.parsed.status = Parsed::Status::kMarked;
  }
  void SettingsWithAProblem() {
    host.env.variables["XDG_CONFIG_HOME"] = "/config";
    host.env.files["/config/parrotly/parrotly.conf"] = "no equals sign here\n";
  }
  int Run() { return RunEditorStep(kPath, front_end, host); }

  FakeHost host;
  FakeFrontEnd front_end;
};

// The style picked on the menu makes the editor's text; the settings
// file's problems wait until the menu has given the terminal back.
TEST_F(MarkedStep, TheStylePickedMakesTheText) {
  SettingsWithAProblem();
  host.keys = "2";
  EXPECT_EQ(Run(), 3);
  ASSERT_EQ(host.rounds.size(), 1U);
  EXPECT_EQ(host.rounds[0].on_disk, "@@PARROTLY");
  EXPECT_EQ(host.rounds[0].new_text, "in style 2");
  EXPECT_TRUE(host.rounds[0].made);
  EXPECT_EQ(host.screen_programs, std::vector<std::string>{"parrotly-x"});
  EXPECT_EQ(host.error_on_screen, std::vector<std::string>{""});
  EXPECT_NE(host.error.text.find("parrotly-x: "), std::string::npos);
  EXPECT_NE(host.error.text.find("parrotly.conf"), std::string::npos);
}

TEST_F(MarkedStep, LeftWithoutAStyleOrWithoutATerminal) {
  host.keys = "\x03";  // Ctrl+C
  Run();
  ASSERT_EQ(host.rounds.size(), 1U);
  EXPECT_EQ(host.rounds[0].new_text, "without a style");
  EXPECT_EQ(host.error.text, "");

  FakeHost no_terminal;
  no_terminal.files = host.files;
  no_terminal.no_terminal = true;
  RunEditorStep(kPath, front_end, no_terminal);
  ASSERT_EQ(no_terminal.rounds.size(), 1U);
  EXPECT_EQ(no_terminal.rounds[0].new_text, "without a style");
  EXPECT_EQ(no_terminal.error.text,
            "parrotly-x: the menu failed: " + std::string(FailureMessage(kDeviceUnavailable)) +
                "; as it was\n");
}

// A stop at the menu ends the run once the terminal is back: no editor.
TEST_F(MarkedStep, AStopAtTheMenuEndsTheRun) {
  host.stop = kStop;
  host.keys = "1";
  try {
    Run();
    ADD_FAILURE() << "the run went on";
  } catch (const EndedBy& ended) {
    EXPECT_EQ(ended.signal_number, kStop);
  }
  EXPECT_TRUE(host.rounds.empty());
  EXPECT_TRUE(host.edits.empty());
}

// A reader that repaints over standard error: what was told waits on the
// front end's own screen after the editor, when the editor could not be run
// or the settings file had problems; the exit status is then 0.
TEST_F(MarkedStep, WhatWasToldWaitsOnTheScreenForAReaderThatRepaints) {
  front_end.traits_.shows_told = true;
  front_end.traits_.exits_as_editor = false;
  host.keys = "1";
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(front_end.shown_told);  // nothing told
  EXPECT_EQ(host.screens, 1);

  SettingsWithAProblem();
  Run();
  ASSERT_TRUE(front_end.shown_told);
  ASSERT_EQ(front_end.shown_told->size(), 1U);
  EXPECT_TRUE(front_end.shown_told->front().starts_with("parrotly-x: "));

  FakeHost no_editor;
  no_editor.files[kPath] = Regular("Hello");
  no_editor.editor_end = RoundEnd{.editor_status = 127, .editor_ran = false};
  front_end.parsed.status = Parsed::Status::kNoMarker;
  front_end.traits_.tells_not_regular = true;
  no_editor.files[kPath].facts.st_mode = S_IFIFO | 0644;
  front_end.shown_told.reset();
  EXPECT_EQ(RunEditorStep(kPath, front_end, no_editor), 0);
  EXPECT_EQ(front_end.shown_told,
            std::vector<std::string>{"parrotly-x: " + kPath +
                                     " is not a regular file; it is opened as it is"});
}

// A front end that makes its screen of the file's start: a longer file's
// first kScreenStartBytes are read for the menu, the whole file after it,
// and the reply is made of that; a front end without it, or a file no
// longer than that, is read whole before the menu.
TEST(EditorStep, ALongerFileIsReadWholeOnceTheMenuIsGone) {
  const std::string longer(kScreenStartBytes + 1, 'x');
  const std::string as_long(kScreenStartBytes, 'x');
  const std::string start = "start of " + std::to_string(kScreenStartBytes);
  struct Case {
    const char* name;
    bool parses_start;
    const std::string& bytes;
    bool start_shows;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {"the start shows", true, longer, true, {start, "whole after a screen"}},
      {"the start does not hold the screen", true, longer, false, {start, "whole"}},
      {"no longer than the start", true, as_long, true, {"whole"}},
      {"a front end that parses the whole", false, longer, true, {"whole"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.files[kPath] = Regular(c.bytes);
    host.keys = "2";
    FakeFrontEnd front_end;
    front_end.parsed.status = Parsed::Status::kMarked;
    front_end.traits_.parses_start = c.parses_start;
    front_end.start_shows = c.start_shows;
    RunEditorStep(kPath, front_end, host);
    EXPECT_EQ(host.reads, c.reads);
    if (c.reads.front() == start) {
      EXPECT_EQ(front_end.start_bytes, c.bytes.substr(0, kScreenStartBytes));
    } else {
      EXPECT_FALSE(front_end.start_bytes);
    }
    EXPECT_EQ(host.screens, 1);
    ASSERT_EQ(host.rounds.size(), 1U);
    EXPECT_EQ(host.rounds[0].on_disk, c.bytes);
    EXPECT_EQ(host.rounds[0].new_text, "in style 2");
    EXPECT_EQ(front_end.composed_of, c.bytes);
    EXPECT_EQ(host.error.text, "");
  }
}

// The file changed behind the menu: the reply is made of it as it is now,
// and the round gets those bytes with the first look at the file, so that
// it leaves a file that is no longer the one read as it is. One no longer
// marked, or no longer readable, goes to the editor as it is.
TEST(EditorStep, AFileChangedBehindTheMenuIsReadAsItIsNow) {
  const std::string before(kScreenStartBytes + 1, 'a');
  const std::string after(kScreenStartBytes + 7, 'b');
  const std::string past_the_cap(kMaxReplyBytes + 1, 'b');
  struct Case {
    const char* name;
    bool grown_past_the_cap;
    bool readable;
    Parsed::Status parsed;
    std::size_t rounds;
    std::vector<std::string> edits;
    std::string told;
  };
  const Case cases[] = {
      {"still marked", false, true, Parsed::Status::kMarked, 1, {}, ""},
      {"no longer marked",
       false,
       true,
       Parsed::Status::kNoMarker,
       0,
       {kPath + " with the user's editor"},
       "parrotly-x: " + kPath + " is no longer the file that was read; it is opened as it is\n"},
      {"no longer readable",
       false,
       false,
       Parsed::Status::kMarked,
       0,
       {kPath + " with the user's editor"},
       "parrotly-x: cannot read " + kPath + ": Permission denied; it is opened as it is\n"},
      // Another program wrote on: nothing of it is composed or replaced.
      {"grown past the cap",
       true,
       true,
       Parsed::Status::kMarked,
       0,
       {kPath + " with the user's editor"},
       "parrotly-x: " + kPath + " is larger than 64 MiB; it is opened as it is\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    host.files[kPath] = Regular(before);
    host.files[kPath].facts.st_mtim.tv_sec = 100;
    host.after_screen = [&](FakeHost& h) {
      h.files[kPath] = Regular(c.grown_past_the_cap ? past_the_cap : after);
      h.files[kPath].facts.st_mtim.tv_sec = 200;
      if (!c.readable) h.files[kPath].bytes.reset();
    };
    host.keys = "1";
    FakeFrontEnd front_end;
    front_end.traits_.parses_start = true;
    front_end.parsed.status = c.parsed;
    RunEditorStep(kPath, front_end, host);
    EXPECT_EQ(front_end.start_bytes, before.substr(0, kScreenStartBytes));
    EXPECT_EQ(host.edits, c.edits);
    EXPECT_EQ(host.error.text, c.told);
    ASSERT_EQ(host.rounds.size(), c.rounds);
    if (c.rounds == 0) continue;
    ASSERT_TRUE(host.rounds[0].original);
    EXPECT_EQ(host.rounds[0].original->st_size, static_cast<off_t>(before.size()));
    EXPECT_EQ(host.rounds[0].original->st_mtim.tv_sec, 100);
    EXPECT_EQ(host.rounds[0].on_disk, after);
    EXPECT_EQ(front_end.composed_of, after);
    EXPECT_EQ(host.rounds[0].new_text, "in style 1");
  }
}

// The POSIX host reads a file whole, or its start: never more than asked.
TEST(PosixStepHost, ReadsTheWholeFileOrItsStart) {
  const testing::TempDir dir;
  std::string bytes(200000, 'x');
  for (std::size_t i = 0; i < bytes.size(); i += 1000) bytes[i] = static_cast<char>('a' + i % 26);
  const std::string path = dir.Write("reply", bytes).string();
  const std::string empty = dir.Write("empty", "").string();
  const std::unique_ptr<StepHost> host = PosixHost();
  struct Case {
    const char* name;
    const std::string& path;
    std::size_t most;
    std::string read;
  };
  const Case cases[] = {
      {"less than the file", path, 131072, bytes.substr(0, 131072)},
      {"less than a block", path, 10, bytes.substr(0, 10)},
      {"as much as the file", path, bytes.size(), bytes},
      {"more than the file", path, bytes.size() + 1, bytes},
      {"nothing", path, 0, ""},
      {"an empty file", empty, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    EXPECT_EQ(host->ReadStart(c.path, c.most, error), c.read);
    EXPECT_EQ(error, 0);
  }
  int error = 0;
  EXPECT_EQ(host->Read(path, error), bytes);
  EXPECT_EQ(host->ReadStart((dir.path() / "missing").string(), 10, error), std::nullopt);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(host->Read((dir.path() / "missing").string(), error), std::nullopt);
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace parrotly::editor
