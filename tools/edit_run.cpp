// SPDX-License-Identifier: MIT
#include "tools/edit_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "console/visible_text.h"
#include "driver/main_sequence.h"
#include "posix/interrupts_to_child.h"
#include "posix/posix_io.h"
#include "tools/reply_place.h"

namespace parrotly::tools {

namespace fs = std::filesystem;

// Runs the program on a configuration, then opens the user's editor on the reply. RunParrotlyEdit
// sets the order: CallOn splits the configuration's path into a folder and an argument, the runner
// starts the program there and keeps its standard error, and the exit status and that text decide
// whether editing goes on. The reply's path comes from the options or else from FindReplyFile, and
// EditReply passes it to the step host as a round. PosixRunner is the fork and exec form of the
// runner.
std::optional<EditOptions> ReadEditOptions(int argc, const char* const* argv) {
  EditOptions options;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options count only before the first operand: in "a.cfg --cp437" the second word is the reply
    // file's name.
    if (arguments.empty() && arg == "--cp437") {
      options.cp437 = true;
    } else if (arguments.empty() && arg == "--") {
      // This loop uses up the outer index, so what follows "--" is an operand even when it starts
      // with dashes.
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

ProgramCall CallOn(const std::string& config) {
  std::error_code error;
  const fs::path path = config;
  const bool is_folder = fs::is_directory(path, error);
  ProgramCall call;
  // "mail/a.cfg" gives the folder "mail" and the argument "a.cfg"; a bare "a.cfg" has an empty
  // parent, which becomes ".".
  call.named_folder = is_folder ? path : path.parent_path();
  if (call.named_folder.empty()) call.named_folder = ".";
  // The folder stays empty on this path, and RunParrotlyEdit later takes that as no place to look
  // for a reply.
  if (!fs::is_directory(call.named_folder, error)) {
    call.argument = config;
    return call;
  }
  call.folder = fs::canonical(call.named_folder, error);
  call.argument = is_folder ? ".\\" : path.filename().string();
  return call;
}

std::string ProgramName(const Environment& environment, const fs::path& current) {
  const std::optional<std::string> named = environment.Variable("PARROTLY");
  // A variable set to nothing counts as unset, so the name has a first character for the test
  // below.
  std::string program = named && !named->empty() ? *named : "parrotly";
  // With /home/u as current, "bin/parrotly" becomes "/home/u/bin/parrotly"; a name without a slash
  // is left to the PATH search of execlp.
  if (program.find('/') != std::string::npos && program.front() != '/') {
    program = (current / program).string();
  }
  return program;
}

namespace {

constexpr std::string_view kProgram = "parrotly-edit";

// The program's own line when it wrote no reply (a read-only work folder, a
// full disk), at the start of what it said or of a line of it.
bool SaysReplyNotWritten(std::string_view said) {
  const std::string not_written = "parrotly: " + std::string(kReplyNotWritten);
  return said.starts_with(not_written) || said.find("\n" + not_written) != std::string::npos;
}

// The editor on the reply, in the editor's charset where one is given.
int EditReply(const std::string& path, const std::optional<editor::CharsetPolicy>& charset,
              editor::StepHost& host, const editor::Tell& tell) {
  const std::string editing_variable(kEditingVariable);
  editor::Round round{.path = path,
                      .on_disk = {},
                      .new_text = {},
                      .charset = charset,
                      .save_sign = editor::SaveSign::kTimeChanged,
                      .editing_variable = editing_variable};
  // Declared outside the branch because make_text holds a reference to it and is still in use when
  // Round is called at the end.
  std::optional<std::string> bytes;
  if (const std::optional<struct stat> original = host.Stat(path)) {
    int error = 0;
    // For anything but a regular file the error stays 0, so it is opened as it is without a
    // message; a read that sets the error is told first.
    if (S_ISREG(original->st_mode)) bytes = host.Read(path, error);
    if (!bytes) {
      if (error != 0) {
        tell("cannot read " + path + ": " + std::strerror(error) + "; it is opened as it is");
      }
      return host.Edit(path, {}, editing_variable, tell).editor_status;
    }
    round.original = original;
    // The reply as it is, held once: the round makes its text of it.
    round.on_disk = *bytes;
    round.make_text = [&bytes](const editor::BytePut& put) { put(*bytes); };
  }
  return host.Round(round, tell).editor_status;
}

}  // namespace

int RunParrotlyEdit(const EditOptions& options, const std::string& codeset, editor::StepHost& host,
                    ProgramRunner& programs) {
  // Names come from outside: their control bytes are shown, not sent.
  const editor::Tell tell = [&host](const std::string& line) {
    host.standard_error().Write(MessageLine(kProgram, line));
  };
  // An end here returns before the program is run, so an editor setting that leads back here does
  // not run it again.
  if (const std::optional<editor::RoundEnd> end = editor::AsItsOwnEditor(
          options.reply.value_or(options.config), kProgram, kEditingVariable, host, tell)) {
    return end->editor_status;
  }
  const ProgramCall call = CallOn(options.config);
  const ProgramEnd end = programs.Run(ProgramName(host.environment(), programs.CurrentFolder()),
                                      call.folder, call.argument, tell);
  // The runner's own 126 and 127 leave here too, already told through the pipe or by tell.
  if (end.status != 0) return end.status;
  // No editor opens on a reply that is not there: the program's line says why.
  if (SaysReplyNotWritten(end.said)) return 1;

  std::string reply;
  if (options.reply) {
    // A reply named by the reader needs no search, so it is used even when the configuration's
    // folder is not there.
    reply = *options.reply;
  } else if (!call.folder) {
    tell("no such directory: " + call.named_folder.string());
    return 1;
  } else {
    // The search gets the same argument and folder as the program had, so both start from the same
    // names.
    const ReplyPlace place = FindReplyFile(call.argument, *call.folder);
    if (!place.path) {
      tell(place.problem);
      return 1;
    }
    reply = place.path->string();
  }
  std::optional<editor::CharsetPolicy> charset;
  if (!options.cp437) {
    charset =
        editor::CharsetPolicy{.file = "CP437", .file_shown = "code page 437", .editor = codeset};
  }
  return EditReply(reply, charset, host, tell);
}

namespace {

class PosixRunner : public ProgramRunner {
 public:
  fs::path CurrentFolder() const override {
    std::error_code error;
    // On failure this overload returns an empty path, and ProgramName then leaves a relative name
    // as it was.
    return fs::current_path(error);
  }
  ProgramEnd Run(const std::string& program, const std::optional<fs::path>& folder,
                 const std::string& argument, const editor::Tell& tell) override;
};

// Standard error is read to its end before the child is waited for: in the other order a child
// that filled the pipe would block, and both would wait for ever.
ProgramEnd PosixRunner::Run(const std::string& program, const std::optional<fs::path>& folder,
                            const std::string& argument, const editor::Tell& tell) {
  ProgramEnd end;
  int said[2];
  // Both ends close on exec, so the program keeps only the copy that dup2 puts on its standard
  // error.
  if (::pipe2(said, O_CLOEXEC) != 0) {
    tell("cannot run " + program + ": " + std::strerror(errno));
    end.status = 127;
    return end;
  }
  // Made before the fork, so the child has it to restore from.
  const InterruptsToChild to_program;
  const pid_t child = ::fork();
  if (child == 0) {
    // What is told here goes through the pipe, as the program's own lines.
    to_program.RestoreInChild();
    ::dup2(said[1], STDERR_FILENO);
    // Only the child changes folder, so a relative reply name still resolves from where
    // parrotly-edit was started.
    if (folder && ::chdir(folder->c_str()) != 0) {
      tell("cannot enter " + folder->string() + ": " + std::strerror(errno));
      ::_exit(126);
    }
    ::execlp(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    tell("cannot run " + program + ": " + std::strerror(errno));
    ::_exit(127);
  }
  ::close(said[1]);
  // The write end is closed before this point, since read reports no end while the parent itself
  // holds one open.
  if (child < 0) {
    tell("cannot run " + program + ": " + std::strerror(errno));
    ::close(said[0]);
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
  // A program ended by signal 2 gives 130.
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return end;
}

}  // namespace

std::unique_ptr<ProgramRunner> PosixProgramRunner() {
  return std::make_unique<PosixRunner>();
}

}  // namespace parrotly::tools
