// SPDX-License-Identifier: MIT
#include "editor/editor_step.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/support/fake_console.h"
#include "tests/support/fake_environment.h"

namespace parrotly::editor {
namespace {

using testing::FakeEnvironment;
using testing::RecordingDisplay;
using testing::ScriptedKeyboard;

constexpr int kStop = 15;

// The run ended by a signal (the fake's stand-in for not returning).
struct EndedBy {
  int signal_number;
};

class Recorded : public StandardOutput {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

struct HostFile {
  struct stat facts {};
  std::optional<std::string> bytes;  // none: the read fails
};

HostFile Regular(std::string bytes) {
  HostFile file;
  file.facts.st_mode = S_IFREG | 0644;
  file.facts.st_size = static_cast<off_t>(bytes.size());
  file.bytes = std::move(bytes);
  return file;
}

// The machine of one step: files in a map, screens on a recording display
// with scripted keys, the editor and its round recorded.
class FakeHost : public StepHost {
 public:
  const Environment& environment() const override { return env; }
  StandardOutput& standard_error() override { return error; }
  std::optional<struct stat> Stat(const std::string& path) const override {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second.facts;
  }
  std::optional<std::string> Read(const std::string& path, int& read_error) const override {
    const auto& bytes = files.at(path).bytes;
    if (!bytes) read_error = EACCES;
    return bytes;
  }
  int OnScreen(std::string_view program,
               const std::function<void(Display&, Keyboard&)>& show) override {
    ++screens;
    screen_programs.emplace_back(program);
    error_on_screen.push_back(error.text);
    if (no_terminal) throw Failure(kDeviceUnavailable);
    RecordingDisplay display;
    ScriptedKeyboard keyboard;
    keyboard.Type(keys);
    show(display, keyboard);
    return stop;
  }
  void EndBySignal(int signal_number) override { throw EndedBy{signal_number}; }
  RoundEnd Edit(const std::string& path, const std::string& command,
                const std::string& /*editing_variable*/, const Tell& /*tell*/) override {
    edits.push_back(path + " with " + (command.empty() ? "the user's editor" : command));
    return editor_end;
  }
  RoundEnd Round(const editor::Round& r, const Tell& /*tell*/) override {
    SeenRound& seen = rounds.emplace_back(SeenRound{.original = r.original,
                                                    .on_disk = std::string(r.on_disk),
                                                    .new_text = r.new_text,
                                                    .charset = r.charset,
                                                    .made = static_cast<bool>(r.make_text)});
    if (r.make_text) r.make_text([&seen](std::string_view bytes) { seen.new_text += bytes; });
    return editor_end;
  }

  FakeEnvironment env;
  Recorded error;
  std::map<std::string, HostFile> files;
  std::string keys;
  int stop = 0;
  bool no_terminal = false;
  RoundEnd editor_end{.editor_status = 3, .editor_ran = true, .saved = false};

  int screens = 0;
  std::vector<std::string> error_on_screen;  // standard error as each screen opened
  std::vector<std::string> edits;
  // A round as the step handed it over; a text made as it is written is
  // made here, while the step's bytes are still there.
  struct SeenRound {
    std::optional<struct stat> original;
    std::string on_disk;
    std::string new_text;
    std::optional<CharsetPolicy> charset;
    bool made = false;  // the text is made as it is written, not held
  };
  std::vector<SeenRound> rounds;
  std::vector<std::string> screen_programs;
};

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
  TextTarget ReplyTarget() override { return {}; }
  ShownReply Shown(const ReplySettings& /*in_reply*/) override {
    return ShownReply{.header = Header{.ToName = "Marta", .FromName = "Joe", .Subject = "Seeds"},
                      .lines = {"> seeds"}};
  }
  ReplySettings OnScreen(const ReplySettings& in_reply) override { return in_reply; }
  void Compose(std::optional<ReplyStyle> style, const ReplySettings& /*in*/,
               const BytePut& put) override {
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

}  // namespace
}  // namespace parrotly::editor
