// SPDX-License-Identifier: MIT
// Every screen of build/parrotly once, on a real pseudo-terminal read back
// through a terminal emulator. Each walk is also run in process on the screen
// model with the same keys; the terminal must show the model's cells (glyph,
// colours, blink) and cursor at every wait for a key, and the two runs must
// leave the same files behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/dos_look.h"
#include "console/failure.h"
#include "console/standard_output.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"
#include "editor/charset_conversion.h"
#include "posix/host_file_system.h"
#include "posix/terminal_display.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_fixture.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::PtyOptions;
using testing::PtyTerminal;
using testing::ShownDifferences;
using testing::TempDir;

// The files a walk starts from.
enum class Setting {
  kTypical,          // CONFIG.OLX, work\HEADER.DAT and work\OLD.MSG
  kNoHeader,         // as typical, without HEADER.DAT
  kNoConfiguration,  // an empty folder
};

// A message that exercises the screen: a line wider than the screen, an
// empty line, a tab, code page 437 letters and a block above 127.
constexpr std::string_view kMessage =
    "Hi Marta,\r\n"
    "\r\n"
    "Last week you asked what the flock eats once the frost sets in, so here is the whole "
    "list, as promised.\r\n"
    "\tSunflower seeds at the caf\x82, \xB0 millet \xB1 and dried fruit.\r\n"
    "Joe\r\n";

void WriteSetting(const std::filesystem::path& dir, Setting setting) {
  auto write = [&](const std::filesystem::path& relative, std::string_view bytes) {
    std::filesystem::create_directories((dir / relative).parent_path());
    std::ofstream(dir / relative, std::ios::binary) << bytes;
  };
  std::filesystem::create_directories(dir);
  if (setting == Setting::kNoConfiguration) return;
  write("Config.Olx", "WORK = work\r\nQUOTEDFILE = OLD.MSG\r\nREPLYFILE = NEW.MSG\r\n");
  write("work/OLD.MSG", kMessage);
  if (setting == Setting::kTypical) {
    write("work/Header.Dat",
          "C_ECHO\r\nMarta Lindqvist\r\nJoe Ramirez\r\nFeeding wild parrots in winter\r\n");
  }
}

// Every file below dir with its bytes, for comparing what two runs left.
std::vector<std::pair<std::string, std::string>> Files(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(std::filesystem::relative(entry.path(), dir).string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct ModelRun {
  std::vector<Frame> waits;  // the screen at each wait for a key
  Frame end;                 // the screen the run leaves
  std::string error_output;  // what it wrote on standard error
};

// The same run in process, as on a terminal that is both input and output,
// with one batch of keys for each time the program waits, as a person types
// after looking at the screen.
ModelRun RunModel(const std::filesystem::path& dir, const std::string& command_line,
                  const std::vector<std::string>& batches) {
  testing::WholeRun run(
      {.output_is_screen = true, .console_in_and_out = true, .host_current_directory = dir});
  for (const auto& batch : batches) run.keys().ThenType(batch);
  ModelRun model;
  // The screens at the waits a batch answers: those the terminal must show.
  run.keys().on_wait = [&] {
    if (run.keys().pending() > 0) model.waits.push_back(run.Now());
  };
  run.Run(command_line);
  model.end = run.Now();
  model.error_output = run.error_output().bytes;
  return model;
}

// The model rows the terminal shows: all 25, or the bottom ones when it has
// fewer rows.
int FirstModelRow(const PtyTerminal& t) {
  return kScreenRows - std::min(t.rows(), kScreenRows) + 1;
}

// Waiting for a key the terminal shows the cursor only where a line is typed.
void ExpectCursor(const PtyTerminal& t, const Frame& frame) {
  EXPECT_EQ(t.CursorVisible(), frame.cursor != CursorShape::kHidden);
  if (frame.cursor == CursorShape::kHidden) return;
  EXPECT_EQ(t.CursorRow(), frame.cursor_row - FirstModelRow(t) + 1);
  EXPECT_EQ(t.CursorColumn(), std::min(frame.cursor_column, kScreenColumns));
}

struct Walk {
  const char* name;
  Setting setting;
  const char* command_line;
  std::vector<std::string> keys;  // one batch per wait
  int waits;                      // how many times the run waits for a key
  bool replies;                   // the run writes work\new.msg
};

const Walk kWalks[] = {
    {"Simple", Setting::kTypical, "Config.Olx", {"1"}, 1, true},
    {"Funny", Setting::kTypical, "Config.Olx", {"2"}, 1, true},
    {"Window", Setting::kTypical, "Config.Olx", {"3"}, 1, true},
    {"None", Setting::kTypical, "Config.Olx", {"4"}, 1, true},
    // Keys that are not items change nothing; the example menu, a declined
    // Window preview, the example menu again, an accepted Funny preview.
    {"ExamplesDeclinedThenAccepted",
     Setting::kTypical,
     "config.olx",
     {"9x", "5", "3", "n", "2", "y"},
     6,
     true},
    {"EachPreviewByTypeAhead", Setting::kTypical, "Config.Olx", {"51N2N3N4\r"}, 1, true},
    // The error box, a typed line that is not a number, the box again, the
    // help page, the end.
    {"ErrorScreenAndHelpPage",
     Setting::kNoConfiguration,
     "NONE.CFG",
     {"E\r", "\r", "\r"},
     3,
     false},
    {"FailureReportAndClosingWait", Setting::kNoHeader, "Config.Olx", {"x"}, 1, false},
};

struct Case {
  const Walk* walk;
  int rows;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Walk& walk : kWalks) {
    for (int rows : {25, 24}) cases.push_back({&walk, rows});
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.walk->name << " at 80x" << c.rows;
}

class RealTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(RealTerminal, ShowsTheModelAtEveryWaitAndLeavesTheSameFiles) {
  const Walk& walk = *GetParam().walk;
  const int rows = GetParam().rows;
  TempDir base;  // one parent, so the two folders cannot share a DOS name
  const auto model_dir = base.path() / "model";
  const auto real_dir = base.path() / "real";
  WriteSetting(model_dir, walk.setting);
  WriteSetting(real_dir, walk.setting);

  const ModelRun model = RunModel(model_dir, walk.command_line, walk.keys);
  ASSERT_EQ(static_cast<int>(model.waits.size()), walk.waits) << "the model's run has changed";

  PtyTerminal t(PtyOptions().Arguments({walk.command_line}).In(real_dir).Size(rows, 80));
  for (std::size_t i = 0; i < model.waits.size(); ++i) {
    SCOPED_TRACE(::testing::Message()
                 << "wait " << i + 1 << ", then keys \"" << walk.keys[i] << "\"");
    const Frame& shot = model.waits[i];
    ASSERT_TRUE(t.WaitUntil([&] { return ShownDifferences(t, shot).empty(); }))
        << ShownDifferences(t, shot) << t.error_output();
    // Keys typed before the closing wait's pause is over would be dropped.
    ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
    ExpectCursor(t, shot);
    t.Type(walk.keys[i]);
  }
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_EQ(ShownDifferences(t, model.end), "");
  // The end shows the cursor where the run left it.
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.CursorRow(), model.end.cursor_row - FirstModelRow(t) + 1);
  EXPECT_EQ(t.CursorColumn(), std::min(model.end.cursor_column, kScreenColumns));
  EXPECT_EQ(t.error_output(), model.error_output);

  EXPECT_EQ(Files(real_dir), Files(model_dir));
  EXPECT_EQ(std::filesystem::exists(real_dir / "work" / "new.msg"), walk.replies);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return std::string(param.param.walk->name) + "_80x" + std::to_string(param.param.rows);
}

INSTANTIATE_TEST_SUITE_P(Walks, RealTerminal, ::testing::ValuesIn(Cases()), CaseName);

// A terminal that grows from 24 to 25 rows while the first menu waits shows
// the whole screen at once, the top of the banner included, and the run goes
// on at the new size.
TEST(RealTerminalResize, InTheMiddleOfAMenu) {
  TempDir base;
  const auto model_dir = base.path() / "model";
  const auto real_dir = base.path() / "real";
  WriteSetting(model_dir, Setting::kTypical);
  WriteSetting(real_dir, Setting::kTypical);
  const std::vector<std::string> keys = {"5", "1", "y"};
  const ModelRun model = RunModel(model_dir, "Config.Olx", keys);
  ASSERT_EQ(model.waits.size(), 3u);

  PtyTerminal t(PtyOptions().Arguments({"Config.Olx"}).In(real_dir).Size(24, 80));
  ASSERT_TRUE(t.WaitUntil([&] { return ShownDifferences(t, model.waits[0]).empty(); }))
      << ShownDifferences(t, model.waits[0]);
  EXPECT_EQ(t.CellAt(1, 1).code, glyph::kVertical)
      << "on 24 rows the banner's top row is off the top";
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));

  const std::size_t before = t.bytes_written();
  t.Resize(25, 80);
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.bytes_written() > before && ShownDifferences(t, model.waits[0]).empty();
  })) << ShownDifferences(t, model.waits[0]);
  EXPECT_EQ(t.CellAt(1, 1).code, glyph::kTopLeft);
  EXPECT_FALSE(t.CursorVisible());

  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "wait " << i + 1);
    ASSERT_TRUE(t.WaitUntil([&] { return ShownDifferences(t, model.waits[i]).empty(); }))
        << ShownDifferences(t, model.waits[i]);
    t.Type(keys[i]);
  }
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_EQ(ShownDifferences(t, model.end), "");
  EXPECT_EQ(Files(real_dir), Files(model_dir));
}

// parrotly-edit runs the program on the reader's configuration, then the
// editor on the reply: the one the reader names, or the one the program
// wrote, found as the program finds names. When no reply could be written,
// the program's line is all: no editor opens, and the status is 1.
TEST(EditScript, RunsTheProgramThenTheEditorOnTheReply) {
  struct EditCase {
    const char* name;
    bool reply_exists;              // work\Reply.Txt is there before the run
    bool config_as_folder;          // the folder is given, Config.Olx is looked up
    const char* given;              // the file the reader names, if any
    const char* opened;             // what the editor gets, below the temporary folder
    bool message = true;            // without work\Old.Msg the program ends at once
    const char* below = "";         // the reader's folder below the temporary one
    bool program_relative = false;  // $PARROTLY named from the caller's folder
    bool reply_read_only = false;   // the program cannot write the reply
  };
  const EditCase cases[] = {
      {"AnExistingReplyInAnyCase", true, false, nullptr, "Work/Reply.Txt"},
      {"ANewReplyInLowerCase", false, false, nullptr, "Work/reply.txt"},
      {"TheFolderOfConfigOlx", false, true, nullptr, "Work/reply.txt"},
      {"TheReadersOwnName", false, false, "/elsewhere/reply", "/elsewhere/reply"},
      // Nothing written and nothing said: the editor still opens the name the
      // program would use.
      {"NoMessage", false, false, nullptr, "Work/reply.txt", false},
      // A reader's folder as Linux homes have them: hidden, with dots.
      {"AHiddenDottedReaderFolder", false, true, nullptr, ".olx/first.m.last/Work/reply.txt", true,
       ".olx/first.m.last"},
      // $PARROTLY as a path from where parrotly-edit was started, which it
      // leaves for the configuration's folder.
      {"AProgramNamedFromTheCallersFolder", false, false, nullptr, "Work/reply.txt", true, "",
       true},
      {"NoReplyWritten", true, false, nullptr, nullptr, true, "", false, true},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto top = std::filesystem::weakly_canonical(dir.path());
    const auto folder = top / c.below;
    const std::filesystem::path below = c.below;
    dir.Write(below / "CONFIG.OLX",
              "Work = WORK\r\nQuotedFile = old.msg\r\nReplyFile = reply.txt  \r\n");
    if (c.message) dir.Write(below / "Work/Old.Msg", "Hello there.\r\n");
    dir.Write(below / "Work/HEADER.DAT", "x\r\nPolly\r\nFlint\r\nCrackers\r\n");
    const std::string older = "an older reply, longer than the new one\r\n";
    if (c.reply_exists) dir.Write(below / "Work/Reply.Txt", older);
    if (c.reply_read_only) {
      std::filesystem::permissions(dir.path() / below / "Work/Reply.Txt",
                                   std::filesystem::perms::owner_read);
    }
    const auto editor =
        dir.Write("ed.sh", "#!/bin/sh\nprintf %s \"$1\" > \"$(dirname \"$0\")/edited\"\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);

    std::vector<std::string> arguments = {
        "-u", "VISUAL", "EDITOR=" + editor.string(),
        std::string("PARROTLY=") +
            (c.program_relative ? std::filesystem::path(PARROTLY_BINARY).relative_path().string()
                                : std::string(PARROTLY_BINARY)),
        PARROTLY_EDIT_BINARY};
    arguments.push_back(c.config_as_folder ? folder.string() : (folder / "CONFIG.OLX").string());
    if (c.given) arguments.push_back(c.given);
    PtyOptions options = PtyOptions().Arguments(arguments).In("/").Size(25, 80);
    options.binary = "/usr/bin/env";
    PtyTerminal t(options);
    if (c.message) {
      // The menu on the screen: the program has the keyboard in raw mode.
      ASSERT_TRUE(t.WaitForText(13, 7, "Which style? ")) << t.error_output();
      t.Type("4");
    }
    ASSERT_TRUE(t.WaitForExit()) << t.error_output();
    const auto written = below / (c.reply_exists ? "Work/Reply.Txt" : "Work/reply.txt");
    if (c.reply_read_only) {
      EXPECT_EQ(t.exit_code(), 1);
      EXPECT_EQ(
          t.error_output(),
          "parrotly: the reply was not written to WORK\\REPLY.TXT  : Path/File access error\n");
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "edited")) << "the editor opened";
      EXPECT_EQ(dir.Read(written), older);
      continue;
    }
    EXPECT_EQ(t.exit_code(), 0) << t.error_output();
    EXPECT_EQ(t.error_output(), "");

    const std::filesystem::path opened(c.opened);
    EXPECT_EQ(dir.Read("edited"), (opened.is_absolute() ? opened : top / opened).string());
    // The program wrote the None reply where parrotly-edit looked for it.
    if (c.message) {
      EXPECT_EQ(dir.Read(written), "Hello there.\r\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.path() / written));
    }
  }
}

// The reply is code page 437; the editor gets it in the locale's charset
// (here UTF-8) and what it saves goes back in code page 437, a character that
// code page 437 lacks made a stand-in or "?" and said. With --cp437 the editor
// gets the bytes as the program wrote them. Unsaved, the file is code page
// 437 again.
TEST(EditScript, TheEditorGetsTheReplyInTheLocalesCharset) {
  const std::string typed = "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad\n";  // café € 中
  const struct {
    const char* name;
    bool cp437;
    bool saves;
  } cases[] = {
      {"--cp437", true, true},
      {"the locale's charset", false, true},
      {"the locale's charset, not saved", false, false},
  };
  std::string as_written;  // the Window reply in code page 437, from the first case
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("CONFIG.OLX", "Work = WORK\r\nQuotedFile = old.msg\r\nReplyFile = reply.txt\r\n");
    dir.Write("Work/Old.Msg", "The caf\x82 is na\x8bve.\r\n");
    dir.Write("Work/HEADER.DAT", "x\r\nPolly\r\nJos\x82\r\nCrackers\r\n");
    std::string script = "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/seen\"\n";
    if (c.saves) script += "printf 'caf\\303\\251 \\342\\202\\254 \\344\\270\\255\\n' >> \"$1\"\n";
    const auto editor = dir.Write("ed.sh", script);
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    std::vector<std::string> arguments = {"VISUAL=" + editor.string(),
                                          std::string("PARROTLY=") + PARROTLY_BINARY,
                                          PARROTLY_EDIT_BINARY};
    if (c.cp437) arguments.push_back("--cp437");
    arguments.push_back((dir.path() / "CONFIG.OLX").string());
    PtyOptions options = PtyOptions().Arguments(arguments).In("/").Size(25, 80);
    options.binary = "/usr/bin/env";
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitForText(13, 7, "Which style? ")) << t.error_output();
    t.Type("3");
    ASSERT_TRUE(t.WaitForExit()) << t.error_output();
    EXPECT_EQ(t.exit_code(), 0) << t.error_output();
    const std::string seen = dir.Read("seen");
    const std::string after = dir.Read("Work/reply.txt");
    if (c.cp437) {
      as_written = seen;
      ASSERT_NE(as_written.find("\xc9\xcd\xcd\xcd\xb9 Jos\x82 said: \xcc"), std::string::npos)
          << "not the Window reply in code page 437: " << as_written;
      EXPECT_EQ(after, as_written + typed);
      EXPECT_EQ(t.error_output(), "");
      continue;
    }
    ASSERT_FALSE(as_written.empty());
    const editor::Conversion utf8 = editor::Convert("CP437", "UTF-8", as_written, false);
    ASSERT_EQ(utf8.status, editor::Conversion::Status::kDone);
    EXPECT_EQ(seen, utf8.text);
    EXPECT_NE(seen.find("\xe2\x95\x94"), std::string::npos) << "no box in UTF-8: " << seen;
    if (c.saves) {
      EXPECT_EQ(after, as_written + "caf\x82 EUR ?\n");
      EXPECT_EQ(t.error_output(),
                "parrotly-edit: 2 character(s) have no form in code page 437 and were replaced\n");
    } else {
      EXPECT_EQ(after, as_written);
      EXPECT_EQ(t.error_output(), "");
    }
  }
}

// parrotly-edit's own flags answer as the other programs' do; a wrong
// command line is the usage and status 2, and no program or editor runs.
TEST(EditScript, AWrongCommandLineIsTheUsage) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"--charset", "x"}, {"a", "b", "c"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    TempDir dir;
    PtyTerminal t(PtyOptions().Binary(PARROTLY_EDIT_BINARY).Arguments(arguments).In(dir.path()));
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 2);
    EXPECT_EQ(t.error_output(), "usage: parrotly-edit [--cp437] CONFIG [REPLY-FILE]\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace parrotly
