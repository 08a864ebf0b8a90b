// SPDX-License-Identifier: MIT
// parrotly-edit's run in-process: its command line, where the program runs
// and on what, which reply the editor gets and in which charset, and the
// POSIX runner of the program with scripts in its place.

#include "tools/edit_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/visible_text.h"
#include "driver/main_sequence.h"
#include "posix/posix_io.h"
#include "tests/support/fake_environment.h"
#include "tests/support/fake_step_host.h"
#include "tests/support/temp_dir.h"

namespace parrotly::tools {
namespace {

namespace fs = std::filesystem;
using testing::FakeEnvironment;
using testing::TempDir;

TEST(EditOptions, ReadsTheCommandLine) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    std::optional<EditOptions> options;
  };
  const std::vector<Case> cases = {
      {"the configuration alone", {"Config.Olx"}, EditOptions{.config = "Config.Olx"}},
      {"--cp437 and the reader's file",
       {"--cp437", "olx", "NEW.MSG"},
       EditOptions{.cp437 = true, .config = "olx", .reply = "NEW.MSG"}},
      {"-- before names that look like options",
       {"--", "--cp437", "--x"},
       EditOptions{.config = "--cp437", .reply = "--x"}},
      {"an option after the configuration is a name",
       {"olx", "--cp437"},
       EditOptions{.config = "olx", .reply = "--cp437"}},
      {"nothing", {}, std::nullopt},
      {"-- alone", {"--"}, std::nullopt},
      {"an unknown option", {"--charset", "x"}, std::nullopt},
      {"three names", {"a", "b", "c"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const char*> argv = {"parrotly-edit"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const std::optional<EditOptions> options =
        ReadEditOptions(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(options.has_value(), c.options.has_value());
    if (!options) continue;
    EXPECT_EQ(options->cp437, c.options->cp437);
    EXPECT_EQ(options->config, c.options->config);
    EXPECT_EQ(options->reply, c.options->reply);
  }
}

// The program runs in the configuration's folder, given the name it has
// there; a folder not there leaves the program where parrotly-edit runs,
// on the configuration as given.
TEST(EditCall, RunsTheProgramInTheConfigurationsFolder) {
  TempDir dir;
  dir.Write("olx/Config.Olx", "WORK=W\r\n");
  const fs::path olx = fs::canonical(dir.path() / "olx");
  const std::string dotted = (dir.path() / "olx/../olx").string();
  struct Case {
    const char* name;
    std::string config;
    std::optional<fs::path> folder;
    std::string argument;
    fs::path named_folder;
  };
  const std::vector<Case> cases = {
      {"a configuration file", (olx / "Config.Olx").string(), olx, "Config.Olx", olx},
      {"the folder of Config.Olx", dotted, olx, ".\\", dotted},
      {"a name without a folder", "Config.Olx", fs::canonical("."), "Config.Olx", "."},
      {"a folder not there", (olx / "gone/Config.Olx").string(), std::nullopt,
       (olx / "gone/Config.Olx").string(), olx / "gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramCall call = CallOn(c.config);
    EXPECT_EQ(call.folder, c.folder);
    EXPECT_EQ(call.argument, c.argument);
    EXPECT_EQ(call.named_folder, c.named_folder);
  }
}

TEST(EditCall, NamesTheProgram) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;  // $PARROTLY
    std::string program;
  };
  const std::vector<Case> cases = {
      {"unset: on the PATH", std::nullopt, "parrotly"},
      {"empty: on the PATH", "", "parrotly"},
      {"a name alone: on the PATH", "parrotly-dev", "parrotly-dev"},
      {"a path from the root", "/opt/p/parrotly", "/opt/p/parrotly"},
      {"a relative path: from where parrotly-edit started", "build/parrotly",
       "/home/me/build/parrotly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnvironment environment;
    if (c.variable) environment.variables["PARROTLY"] = *c.variable;
    EXPECT_EQ(ProgramName(environment, "/home/me"), c.program);
  }
}

// The machine of one run: an editor step's fake on real files (the
// program's rules find the reply on the host), reads that fail where a test
// says so, the program's run given.
class Machine : public testing::FakeStepHost, public ProgramRunner {
 public:
  std::optional<struct stat> Stat(const std::string& path) const override {
    return real_->Stat(path);
  }
  std::optional<std::string> Read(const std::string& path, int& read_error) const override {
    if (unreadable.contains(path)) {
      read_error = EACCES;
      return std::nullopt;
    }
    return real_->Read(path, read_error);
  }
  std::optional<std::string> ReadStart(const std::string& path, std::size_t most,
                                       int& read_error) const override {
    ADD_FAILURE() << "parrotly-edit reads no file's start";
    return real_->ReadStart(path, most, read_error);
  }
  editor::RoundEnd Edit(const std::string& path, const std::string& command,
                        const std::string& editing_variable, const editor::Tell& tell) override {
    EXPECT_EQ(editing_variable, kEditingVariable);
    return FakeStepHost::Edit(path, command, editing_variable, tell);
  }
  editor::RoundEnd Round(const editor::Round& round, const editor::Tell& tell) override {
    EXPECT_EQ(round.editing_variable, kEditingVariable);
    EXPECT_EQ(round.save_sign, editor::SaveSign::kTimeChanged);
    round_paths.push_back(round.path);
    return FakeStepHost::Round(round, tell);
  }

  fs::path CurrentFolder() const override { return "/started/here"; }
  ProgramEnd Run(const std::string& program, const std::optional<fs::path>& folder,
                 const std::string& argument, const editor::Tell& /*tell*/) override {
    runs.push_back(program + " " + argument + " in " +
                   (folder ? folder->string() : std::string("the caller's folder")));
    return program_end;
  }

  std::set<std::string> unreadable;
  ProgramEnd program_end;
  std::vector<std::string> runs;
  std::vector<std::string> round_paths;

 private:
  std::unique_ptr<editor::StepHost> real_ = editor::PosixHost();
};

// A reader's folder: its configuration, and the work folder the reply goes
// to.
class EditRun : public ::testing::Test {
 protected:
  EditRun() {
    dir.Write("olx/CONFIG.OLX", "Work = WORK\r\nQuotedFile = old.msg\r\nReplyFile = reply.txt\r\n");
    dir.MakeDirectory("olx/Work");
    olx = fs::canonical(dir.path() / "olx");
    config = (olx / "CONFIG.OLX").string();
  }
  static int Run(const EditOptions& options, Machine& machine) {
    return RunParrotlyEdit(options, "UTF-8", machine, machine);
  }

  TempDir dir;
  fs::path olx;
  std::string config;
};

// The program, then the round on the reply: the one the reader names, else
// the one the program wrote, in the locale's charset unless --cp437.
TEST_F(EditRun, RunsTheProgramThenTheRoundOnTheReply) {
  const editor::CharsetPolicy cp437{
      .file = "CP437", .file_shown = "code page 437", .editor = "UTF-8"};
  struct Case {
    const char* name;
    EditOptions options;
    std::optional<std::string> reply;  // Work/Reply.Txt before the run
    std::string opened;                // below olx, or from the root
    bool charset = true;
  };
  const std::vector<Case> cases = {
      {"a new reply", EditOptions{}, std::nullopt, "Work/reply.txt"},
      {"an existing reply in any case", EditOptions{}, "Hello\r\n", "Work/Reply.Txt"},
      {"the reader's own name", EditOptions{.reply = "/elsewhere/reply"}, "Hello\r\n",
       "/elsewhere/reply"},
      {"--cp437", EditOptions{.cp437 = true}, "Hello\r\n", "Work/Reply.Txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    fs::remove(olx / "Work/Reply.Txt");
    if (c.reply) dir.Write("olx/Work/Reply.Txt", *c.reply);
    EditOptions options = c.options;
    options.config = config;
    EXPECT_EQ(Run(options, machine), 3);  // the editor's status
    EXPECT_EQ(machine.runs, std::vector<std::string>{"parrotly CONFIG.OLX in " + olx.string()});
    EXPECT_EQ(machine.edits, std::vector<std::string>{});
    ASSERT_EQ(machine.rounds.size(), 1U);
    const testing::FakeStepHost::SeenRound& round = machine.rounds[0];
    const fs::path opened = c.opened;
    EXPECT_EQ(machine.round_paths,
              std::vector<std::string>{(opened.is_absolute() ? opened : olx / opened).string()});
    const bool there = c.reply && !opened.is_absolute();
    EXPECT_EQ(round.original.has_value(), there);
    EXPECT_EQ(round.on_disk, there ? *c.reply : "");
    EXPECT_EQ(round.new_text, round.on_disk);
    EXPECT_EQ(round.made, there);  // the reply held once, made of it as it is written
    ASSERT_EQ(round.charset.has_value(), c.charset);
    if (c.charset) {
      EXPECT_EQ(round.charset->file, cp437.file);
      EXPECT_EQ(round.charset->file_shown, cp437.file_shown);
      EXPECT_EQ(round.charset->editor, cp437.editor);
    }
    EXPECT_EQ(machine.error.text, "");
    EXPECT_EQ(machine.screens, 0);
  }
}

// A reply that cannot be read whole goes to the editor as it is: a folder
// quietly, an unreadable file with a line that says so.
TEST_F(EditRun, AReplyThatCannotBeReadIsOpenedAsItIs) {
  const std::string reply = (olx / "Work/reply.txt").string();
  struct Case {
    const char* name;
    bool folder;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"a folder", true, ""},
      {"unreadable", false,
       "parrotly-edit: cannot read " + reply + ": Permission denied; it is opened as it is\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    fs::remove_all(reply);
    if (c.folder) {
      dir.MakeDirectory("olx/Work/reply.txt");
    } else {
      dir.Write("olx/Work/reply.txt", "Hello\r\n");
      machine.unreadable.insert(reply);
    }
    EXPECT_EQ(Run(EditOptions{.config = config}, machine), 3);
    EXPECT_EQ(machine.edits, std::vector<std::string>{reply + " with the user's editor"});
    EXPECT_TRUE(machine.rounds.empty());
    EXPECT_EQ(machine.error.text, c.told);
  }
}

// Where no reply can be opened, no editor opens: the program ended
// otherwise, said it wrote none, or the reply has no place.
TEST_F(EditRun, NoEditorWithoutAReply) {
  const std::string not_written =
      "parrotly: " + std::string(kReplyNotWritten) + "WORK\\REPLY.TXT: Disk full\n";
  struct Case {
    const char* name;
    std::string config;  // below olx
    ProgramEnd program;
    int status;
    std::string run;  // the program's run, below olx
    std::string told = "";
  };
  const std::vector<Case> cases = {
      {"the program ended otherwise", "CONFIG.OLX", ProgramEnd{.status = 130}, 130,
       "parrotly CONFIG.OLX in ."},
      {"no reply written", "CONFIG.OLX", ProgramEnd{.said = not_written}, 1,
       "parrotly CONFIG.OLX in ."},
      {"no reply written, after another line", "CONFIG.OLX",
       ProgramEnd{.said = "parrotly: a settings problem\n" + not_written}, 1,
       "parrotly CONFIG.OLX in ."},
      {"no such folder", "gone/CONFIG.OLX", ProgramEnd{}, 1,
       "parrotly {olx}/gone/CONFIG.OLX in the caller's folder",
       "parrotly-edit: no such directory: {olx}/gone\n"},
      {"no configuration in the folder", "NONE.OLX", ProgramEnd{}, 1, "parrotly NONE.OLX in .",
       "parrotly-edit: cannot read the configuration NONE.OLX: File not found\n"},
  };
  const auto in_olx = [&](std::string text) {
    for (std::size_t at; (at = text.find("{olx}")) != std::string::npos;) {
      text.replace(at, 5, olx.string());
    }
    if (text.ends_with(" in .")) text.replace(text.size() - 1, 1, olx.string());
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    machine.program_end = c.program;
    EXPECT_EQ(Run(EditOptions{.config = (olx / c.config).string()}, machine), c.status);
    EXPECT_EQ(machine.runs, std::vector<std::string>{in_olx(c.run)});
    EXPECT_TRUE(machine.edits.empty());
    EXPECT_TRUE(machine.rounds.empty());
    EXPECT_EQ(machine.error.text, in_olx(c.told));
  }
}

// Started by its own editor setting: vi opens the reader's file, else the
// configuration, and the program does not run.
TEST_F(EditRun, ItsOwnEditorSettingOpensVi) {
  const std::vector<std::pair<EditOptions, std::string>> cases = {
      {EditOptions{.config = "olx"}, "olx with vi"},
      {EditOptions{.config = "olx", .reply = "NEW.MSG"}, "NEW.MSG with vi"},
  };
  for (const auto& [options, edit] : cases) {
    SCOPED_TRACE(edit);
    Machine machine;
    machine.env.variables[std::string(kEditingVariable)] = "1";
    EXPECT_EQ(Run(options, machine), 3);
    EXPECT_TRUE(machine.runs.empty());
    EXPECT_EQ(machine.edits, std::vector<std::string>{edit});
    EXPECT_EQ(machine.error.text,
              "parrotly-edit: $VISUAL or $EDITOR names parrotly-edit itself; vi opens the file\n");
  }
}

// The POSIX runner on scripts in the program's place: the one argument, in
// the folder, standard error passed on and kept, the status as the shell
// gives it; what cannot be run or entered is told through the same pipe.
TEST(EditProgramRunner, RunsTheProgramInItsFolder) {
  TempDir dir;
  const fs::path work = fs::canonical(dir.MakeDirectory("work"));
  const auto script = [&](const char* name, const std::string& body) {
    const fs::path path = dir.Write(name, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  };
  const std::string says = script("says.sh", "echo \"$1 in $(pwd)\" >&2\nexit 3");
  const std::string stops = script("stops.sh", "kill -TERM $$");
  struct Case {
    const char* name;
    std::string program;
    std::optional<fs::path> folder;
    int status;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"in the folder", says, work, 3, "CONFIG.OLX in " + work.string() + "\n"},
      {"where it was started", says, std::nullopt, 3,
       "CONFIG.OLX in " + fs::current_path().string() + "\n"},
      {"ended by a signal", stops, work, 128 + SIGTERM, ""},
      {"not there", (dir.path() / "none").string(), work, 127,
       "parrotly-edit: cannot run " + (dir.path() / "none").string() +
           ": No such file or directory\n"},
      {"a folder that cannot be entered", says, work / "gone", 126,
       "parrotly-edit: cannot enter " + (work / "gone").string() + ": No such file or directory\n"},
  };
  // The child tells on its standard error, which is the pipe.
  const editor::Tell tell = [](const std::string& line) {
    WriteAll(STDERR_FILENO, MessageLine("parrotly-edit", line));
  };
  const std::unique_ptr<ProgramRunner> runner = PosixProgramRunner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramEnd end = runner->Run(c.program, c.folder, "CONFIG.OLX", tell);
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(end.said, c.said);
  }
  EXPECT_EQ(runner->CurrentFolder(), fs::current_path());
}

}  // namespace
}  // namespace parrotly::tools
