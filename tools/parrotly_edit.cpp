// SPDX-License-Identifier: MIT
// parrotly-edit: the editor a classic offline mail reader (OLX, SLMR) is set
// to on Linux, in place of the EDIT.BAT of its DOS days.
//
//   parrotly-edit [--cp437] CONFIG [REPLY-FILE]
//
// It runs parrotly in CONFIG's directory (so a relative WORK line means
// "beside the configuration"), then the user's editor on the reply: the file
// the reader names, else the one Parrotly wrote (found by its own rules).
// Parrotly writes code page 437; the editor gets the reply in the locale's
// charset, and what it saves goes back in code page 437 (--cp437: the editor
// gets the file as it is).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "about/program_flags.h"
#include "console/visible_text.h"
#include "driver/main_sequence.h"
#include "editor/editor_round.h"
#include "posix/locale_charset.h"
#include "posix/posix_io.h"
#include "tools/reply_place.h"

namespace {

using namespace parrotly;
namespace fs = std::filesystem;

constexpr ProgramAbout kAbout{
    .name = "parrotly-edit",
    .usage = "usage: parrotly-edit [--cp437] CONFIG [REPLY-FILE]",
    .description =
        "The editor of an offline mail reader such as OLX (its editor setting).\n"
        "Runs parrotly in the directory of CONFIG (the reader's Config.Olx, a\n"
        "custom configuration, or the directory that holds Config.Olx), then\n"
        "$VISUAL, else $EDITOR, else vi on the reply: REPLY-FILE when the reader\n"
        "names it, else the file Parrotly wrote. The editor gets the reply in the\n"
        "locale's charset and what it saves goes back in code page 437; with\n"
        "--cp437 it gets the file in code page 437, as it is. $PARROTLY names the\n"
        "program when it is not parrotly on the PATH.\n"
        "The manual page parrotly-edit(1) has every rule.\n",
};
// Set for the editor that parrotly-edit starts, so that an editor setting
// that names parrotly-edit itself cannot start it again and again.
constexpr const char* kEditingVariable = "PARROTLY_EDIT_EDITING";

// Names come from outside: their control bytes are shown, not sent.
void Tell(const std::string& line) {
  WriteAll(STDERR_FILENO, MessageLine("parrotly-edit", line));
}

struct Options {
  bool cp437 = false;
  std::string config;
  std::optional<std::string> reply;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arguments.empty() && arg == "--cp437") {
      options.cp437 = true;
    } else if (arguments.empty() && arg == "--") {
      for (++i; i < argc; ++i) arguments.emplace_back(argv[i]);
    } else if (arguments.empty() && arg.starts_with("--")) {
      return std::nullopt;
    } else {
      arguments.emplace_back(arg);
    }
  }
  if (arguments.empty() || arguments.size() > 2) return std::nullopt;
  options.config = arguments[0];
  if (arguments.size() == 2) options.reply = arguments[1];
  return options;
}

// $PARROTLY, else parrotly on the PATH. A relative name with a slash is
// taken from where parrotly-edit was started, since the program runs in
// another directory.
std::string ProgramName() {
  const char* named = std::getenv("PARROTLY");
  std::string program = named != nullptr && *named != '\0' ? named : "parrotly";
  if (program.find('/') != std::string::npos && program.front() != '/') {
    std::error_code error;
    program = (fs::current_path(error) / program).string();
  }
  return program;
}

struct ProgramEnd {
  int status = 0;    // its exit status; 128 + N when signal N ended it
  std::string said;  // what it wrote to standard error, passed on as it came
};

// Runs the program with the one argument in folder (none: where parrotly-edit
// runs), its standard error passed on and kept.
ProgramEnd RunProgram(const std::string& program, const std::optional<fs::path>& folder,
                      const std::string& argument) {
  ProgramEnd end;
  int said[2];
  if (::pipe2(said, O_CLOEXEC) != 0) {
    Tell("cannot run " + program + ": " + std::strerror(errno));
    end.status = 127;
    return end;
  }
  // As system() does: the terminal's interrupt and quit are the program's
  // while it runs (it may take them as keys), not a reason to end here.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_int {};
  struct sigaction old_quit {};
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t child = ::fork();
  if (child == 0) {
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    ::dup2(said[1], STDERR_FILENO);
    if (folder && ::chdir(folder->c_str()) != 0) {
      Tell("cannot enter " + folder->string() + ": " + std::strerror(errno));
      ::_exit(126);
    }
    ::execlp(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    Tell("cannot run " + program + ": " + std::strerror(errno));
    ::_exit(127);
  }
  ::close(said[1]);
  if (child < 0) {
    Tell("cannot run " + program + ": " + std::strerror(errno));
    ::close(said[0]);
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
    end.status = 127;
    return end;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(said[0], buffer, sizeof buffer);
    if (n > 0) {
      const std::string_view piece(buffer, static_cast<std::size_t>(n));
      end.said.append(piece);
      WriteAll(STDERR_FILENO, piece);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(said[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

// The editor on the reply, in the locale's charset unless cp437.
int EditReply(const std::string& path, bool cp437) {
  editor::Round round{.path = path,
                      .on_disk = {},
                      .new_text = {},
                      .save_sign = editor::SaveSign::kTimeChanged,
                      .editing_variable = kEditingVariable};
  if (!cp437) {
    round.charset = editor::CharsetPolicy{
        .file = "CP437", .file_shown = "code page 437", .editor = LocaleCodeset()};
  }
  struct stat original {};
  std::optional<std::string> bytes;
  if (::stat(path.c_str(), &original) == 0) {
    int error = 0;
    if (S_ISREG(original.st_mode)) bytes = editor::ReadWholeFile(path, error);
    if (!bytes) {
      if (error != 0)
        Tell("cannot read " + path + ": " + std::strerror(error) + "; it is opened as it is");
      return editor::RunEditor(path, editor::EditorCommand(), kEditingVariable, Tell).editor_status;
    }
    round.original = original;
    // The reply as it is, held once: the round makes its text of it.
    round.on_disk = *bytes;
    round.make_text = [&bytes](const editor::BytePut& put) { put(*bytes); };
  }
  return editor::EditorRound(round, Tell).editor_status;
}

int Run(const Options& options) {
  if (std::getenv(kEditingVariable) != nullptr) {
    // Started as the editor of parrotly-edit: the outer run does the rest.
    Tell("$VISUAL or $EDITOR names parrotly-edit itself; vi opens the file");
    return editor::RunEditor(options.reply.value_or(options.config), "vi", kEditingVariable, Tell)
        .editor_status;
  }
  // The program runs where the configuration is, named there by its own
  // name; a directory is named ".\", to which it adds Config.Olx.
  std::error_code error;
  const fs::path config = options.config;
  const bool is_folder = fs::is_directory(config, error);
  fs::path folder = is_folder ? config : config.parent_path();
  if (folder.empty()) folder = ".";
  const std::string argument = is_folder ? ".\\" : config.filename().string();
  const bool folder_there = fs::is_directory(folder, error);
  if (folder_there) folder = fs::canonical(folder, error);

  const ProgramEnd end = folder_there ? RunProgram(ProgramName(), folder, argument)
                                      : RunProgram(ProgramName(), std::nullopt, options.config);
  if (end.status != 0) return end.status;
  // No reply was written (a read-only work directory, a full disk): the
  // program's line says why, and no editor opens on a reply that is not there.
  const std::string not_written = "parrotly: " + std::string(kReplyNotWritten);
  if (end.said.starts_with(not_written) || end.said.find("\n" + not_written) != std::string::npos) {
    return 1;
  }

  std::string reply;
  if (options.reply) {
    reply = *options.reply;
  } else if (!folder_there) {
    Tell("no such directory: " + folder.string());
    return 1;
  } else {
    const ReplyPlace place = FindReplyFile(argument, folder);
    if (!place.path) {
      Tell(place.problem);
      return 1;
    }
    reply = place.path->string();
  }
  return EditReply(reply, options.cp437);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard error must not end the run before the editor; a
  // file-size limit is a failed write, as in the other programs.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> code = AnswerProgramFlag(argc, argv, kAbout)) return *code;
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    WriteAll(STDERR_FILENO, std::string(kAbout.usage) + "\n");
    return 2;
  }
  return Run(*options);
}
