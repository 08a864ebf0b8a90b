#pragma once

// A whole run in-process: a temporary directory that drive C: is mapped onto,
// the text-file channels on it, an in-memory screen with scripted keys, and a
// standard output that is captured (and, when asked, shown on the screen the
// way a DOS program's output lands on its console).

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "posix/terminal_display.h"
#include "tests/support/fake_console.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
class TextFiles;
}  // namespace parrotly

namespace parrotly::testing {

// The screen as it stood at one moment.
struct ScreenFrame : ::parrotly::Frame {
  const Cell& At(int row, int column) const { return cells[row - 1][column - 1]; }
  static ScreenFrame Of(const TextScreen& screen) { return {::parrotly::Frame::Of(screen)}; }
};

// Keeps every frame shown, so a test can look at the screen as it stood while
// the program waited for a key.
class RecordingDisplay : public MemoryDisplay {
 public:
  void Present(const TextScreen& screen) override {
    MemoryDisplay::Present(screen);
    frames.push_back(ScreenFrame::Of(screen));
  }
  std::vector<ScreenFrame> frames;
};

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
// as a full disk does, and every read refused by the host.
class FaultyFileSystem : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  std::size_t Write(HostFile file, std::span<const char> bytes) override {
    return writes_fail ? 0 : HostFileSystem::Write(file, bytes);
  }
  std::size_t Read(HostFile file, std::span<char> bytes) override {
    if (reads_fail) throw Failure(kPathFileAccessError);
    return HostFileSystem::Read(file, bytes);
  }
  bool writes_fail = false;
  bool reads_fail = false;
};

struct RunOptions {
  // Standard output is the terminal that shows the screen.
  bool output_is_screen = false;
  // Standard input and standard output are both the terminal.
  bool console_in_and_out = false;
};

class WholeRun {
 public:
  explicit WholeRun(RunOptions options = {});
  ~WholeRun();
  WholeRun(const WholeRun&) = delete;
  WholeRun& operator=(const WholeRun&) = delete;

  // The host directory that is C:\ for the run.
  const std::filesystem::path& root() const { return root_.path(); }
  // A DOS path below C:\ such as "OLX\\HEADER.DAT", as a host path.
  std::filesystem::path HostPath(std::string_view dos_path) const;

  // Writes bytes exactly as given, creating the directories on the way.
  void WriteFile(std::string_view dos_path, std::string_view bytes);
  // Lines joined with CR LF after each.
  void WriteLines(std::string_view dos_path, const std::vector<std::string>& lines);
  void MakeDirectory(std::string_view dos_path);
  // The bytes of a file, or nothing when it does not exist.
  std::optional<std::string> ReadFile(std::string_view dos_path) const;

  // A usual setting: C:\OLX\CONFIG.OLX naming work directory C:\WORK with
  // OLD.MSG and NEW.MSG, a Header.Dat of four lines and a message.
  void WriteTypicalSetting(const std::vector<std::string>& message_lines = {"Hello there."});
  static constexpr std::string_view kToName = "Polly Perch";
  static constexpr std::string_view kFromName = "Captain Flint";
  static constexpr std::string_view kSubject = "Crackers";

  // Runs the main sequence once with this command-line text.
  void Run(std::string_view command_line);

  ScriptedKeyboard& keys() { return keyboard_; }
  FaultyFileSystem& file_system() { return *file_system_; }
  TextFiles& files() { return *files_; }
  TextScreen& screen() { return screen_; }
  // The values of the run as it left them.
  const RunValues& values() const { return values_; }
  const std::vector<ScreenFrame>& frames() const { return display_.frames; }
  const RecordingDisplay& display() const { return display_; }
  const CapturedOutput& output() const { return output_; }

  // A row's characters, and its attribute bytes, as text.
  std::string RowText(int row) const { return screen_.RowText(row); }
  static std::string RowText(const ScreenFrame& frame, int row);
  ScreenFrame Now() const { return ScreenFrame::Of(screen_); }

 private:
  TempDir root_;
  RecordingDisplay display_;
  ScriptedKeyboard keyboard_;
  TextScreen screen_{display_, keyboard_};
  CapturedOutput output_;
  std::unique_ptr<FaultyFileSystem> file_system_;
  std::unique_ptr<TextFiles> files_;
  std::unique_ptr<RunDevices> devices_;
  RunValues values_;
};

}  // namespace parrotly::testing

namespace parrotly::testing {

// An expected screen built from the tables: start from a fill, then paint.
class ExpectedScreen {
 public:
  // Rows first..last become spaces in the given attribute.
  ExpectedScreen& Fill(int first_row, int last_row, std::uint8_t attribute);
  // Text from (row, column) in the attribute.
  ExpectedScreen& Put(int row, int column, std::string_view text, std::uint8_t attribute);
  // Columns first..last of the row become code in the attribute.
  ExpectedScreen& Run(int row, int first, int last, std::uint8_t code, std::uint8_t attribute);
  // The rows top..bottom move up by count, blank rows in the attribute enter below.
  ExpectedScreen& Scroll(int top, int bottom, int count, std::uint8_t attribute);
  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }

 private:
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
};

// Every cell of rows first..last that differs, as "row R col C: got (code,
// attribute) want (code, attribute)"; at most a few, so a failure stays readable.
std::vector<std::string> CellDifferences(const ScreenFrame& actual, const ExpectedScreen& expected,
                                         int first_row, int last_row);

}  // namespace parrotly::testing
