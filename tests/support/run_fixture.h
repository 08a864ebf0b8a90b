// SPDX-License-Identifier: MIT
#pragma once

// The one whole-run rig: a temporary directory that drive C: is mapped onto,
// the text-file channels on it, an in-memory screen that records its frames,
// scripted keys, and a standard output that is captured (and, when asked,
// shown on the screen the way a DOS program's output lands on its console).
//
// Optional hooks: the file system can make writes come back short (a full
// disk) or reads refused, and counts the bytes read; the keyboard runs
// keys().on_wait each time the program waits; the stage tests use the same
// devices without the main sequence.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/standard_output.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"
#include "tests/support/fake_console.h"
#include "tests/support/host_file_system.h"
#include "tests/support/screens.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_clock.h"

namespace parrotly::testing {

// Captures standard output; when it is the terminal, the bytes also land on
// the screen at the cursor.
class CapturedOutput : public StandardOutput {
 public:
  void Write(std::string_view written) override;
  std::string bytes;
  TextScreen* screen = nullptr;
  int writes = 0;
};

// The host file system with switches that make every write come back short,
// as a full disk does, and every read refused by the host; it counts the
// bytes it reads.
class FaultyFileSystem : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  std::size_t Write(HostFile file, std::span<const char> bytes) override {
    if (writes_stop) throw RunStopped{RunStopped::Why::kHangUp};  // a stop signal meanwhile
    return writes_fail ? 0 : HostFileSystem::Write(file, bytes);
  }
  std::size_t Read(HostFile file, std::span<char> bytes) override {
    if (reads_fail) throw Failure(kPathFileAccessError);
    const std::size_t got = HostFileSystem::Read(file, bytes);
    bytes_read += got;
    if (on_read) on_read();
    return got;
  }
  // Told after each block read (a test moves its clock there).
  std::function<void()> on_read;
  bool writes_fail = false;
  bool writes_stop = false;
  bool reads_fail = false;
  std::size_t bytes_read = 0;
};

struct RunOptions {
  // Standard output is the terminal that shows the screen.
  bool output_is_screen = false;
  // Standard input and standard output are both the terminal.
  bool console_in_and_out = false;
  // C:\ is the host's / and this its current directory, as for build/parrotly
  // run there; without it C:\ and the current directory are root().
  std::optional<std::filesystem::path> host_current_directory = std::nullopt;
  // Without it, the run's current directory: a host path below root()
  // (empty: root() itself).
  std::string current_directory = {};
};

class WholeRun {
 public:
  explicit WholeRun(RunOptions options = {});
  ~WholeRun();
  WholeRun(const WholeRun&) = delete;
  WholeRun& operator=(const WholeRun&) = delete;

  // The host directory that is C:\ for the run.
  const std::filesystem::path& root() const { return root_.path(); }
  // A path below C:\ spelt exactly, "OLX\\HEADER.DAT" or "OLX/HEADER.DAT", as a host path.
  std::filesystem::path HostPath(std::string_view path) const;

  // Writes bytes exactly as given, creating the directories on the way.
  void WriteFile(std::string_view path, std::string_view bytes);
  // Lines joined with CR LF after each.
  void WriteLines(std::string_view path, const std::vector<std::string>& lines);
  void MakeDirectory(std::string_view path);
  // The bytes of the file a DOS name below C:\ opens, found as the program
  // finds names; nothing when there is none.
  std::optional<std::string> ReadFile(std::string_view dos_path) const;
  // The bytes of the host file spelt exactly so; nothing when there is none.
  std::optional<std::string> ReadHostFile(std::string_view path) const;

  // A usual setting: C:\OLX\CONFIG.OLX naming the work directory (C:\WORK)
  // with the message and reply files (OLD.MSG and NEW.MSG), and in C:\WORK a
  // Header.Dat of four lines and the message.
  void WriteTypicalSetting(const std::vector<std::string>& message_lines = {"Hello there."},
                           std::string_view work = "C:\\WORK", std::string_view quoted = "OLD.MSG",
                           std::string_view reply = "NEW.MSG");
  static constexpr std::string_view kToName = "Polly Perch";
  static constexpr std::string_view kFromName = "Captain Flint";
  static constexpr std::string_view kSubject = "Crackers";
  static constexpr std::string_view kSimpleHeader =
      "Quoting Captain Flint in a message to Polly Perch, re: Crackers";

  // Runs the main sequence once with this command-line text and the user's
  // settings.
  void Run(std::string_view command_line = "C:\\OLX\\", const ReplySettings& settings = {});

  // How the run ended: the failure report's message (empty when there was
  // none), the configuration error screen shown, Finish run last.
  std::string Report() const;
  bool ShowedHelpScreen() const;
  bool Finished() const;

  ScriptedKeyboard& keys() { return keyboard_; }
  // The run's clock: the closing wait's pause passes on it at once.
  TestClock& clock() { return clock_; }
  FaultyFileSystem& file_system() { return *file_system_; }
  TextFiles& files() { return *files_; }
  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  const RunDevices& devices() const { return *devices_; }
  // The values of the run as it left them.
  const RunValues& values() const { return values_; }
  const std::vector<Frame>& frames() const { return display_.frames; }
  const RecordingDisplay& display() const { return display_; }
  const CapturedOutput& output() const { return output_; }
  const CapturedOutput& error_output() const { return error_output_; }

  // A row's characters, all 80.
  std::string RowText(int row) const { return screen_.RowText(row); }
  Frame Now() const { return Frame::Of(screen_); }

 private:
  TempDir root_;
  RecordingDisplay display_;
  ScriptedKeyboard keyboard_;
  TextScreen screen_{display_, keyboard_};
  CapturedOutput output_;
  CapturedOutput error_output_;
  TestClock clock_;
  std::unique_ptr<FaultyFileSystem> file_system_;
  std::unique_ptr<TextFiles> files_;
  std::unique_ptr<RunDevices> devices_;
  RunValues values_;
};

}  // namespace parrotly::testing
