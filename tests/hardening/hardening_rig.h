#pragma once

// One run in-process on a temporary drive C:, like the whole-run fixture, with
// two extra handles for bad-input tests: the host file system counts the bytes
// it reads, and the keyboard can act on the files while the program waits.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "tests/support/fake_console.h"
#include "tests/support/run_fixture.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {

class CountingFileSystem : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  std::size_t Read(HostFile file, std::span<char> bytes) override {
    const std::size_t got = HostFileSystem::Read(file, bytes);
    bytes_read += got;
    return got;
  }
  std::size_t bytes_read = 0;
};

// Runs `on_wait` each time the program waits for a key, with the screen as it
// then stands, before the next batch of keys is typed.
class HookedKeyboard : public ScriptedKeyboard {
 public:
  void Wait() override {
    if (on_wait) on_wait();
    ScriptedKeyboard::Wait();
  }
  std::function<void()> on_wait;
};

class HardeningRig {
 public:
  // A host path below C:\ ("WORK/OLD.MSG").
  std::filesystem::path Host(const std::filesystem::path& relative) const {
    return root.path() / relative;
  }
  void Write(const std::filesystem::path& relative, std::string_view bytes) const {
    root.Write(relative, bytes);
  }
  void WriteLines(const std::filesystem::path& relative,
                  const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const auto& line : lines) bytes += line + "\r\n";
    root.Write(relative, bytes);
  }
  // The bytes of a file below C:\, or nothing when there is none.
  std::optional<std::string> Read(const std::filesystem::path& relative) const {
    if (!std::filesystem::is_regular_file(Host(relative))) return std::nullopt;
    return root.Read(relative);
  }

  // C:\OLX\CONFIG.OLX naming C:\WORK with OLD.MSG and NEW.MSG; Header.Dat of
  // four lines; the message.
  void WriteSetting(const std::vector<std::string>& message, std::string_view work = "C:\\WORK",
                    std::string_view quoted = "OLD.MSG", std::string_view reply = "NEW.MSG") const {
    WriteLines("OLX/CONFIG.OLX",
               {"[Olx]", "Work = " + std::string(work), "QuotedFile = " + std::string(quoted),
                "ReplyFile = " + std::string(reply)});
    WriteLines("WORK/HEADER.DAT", {"1", "Polly Perch", "Captain Flint", "Crackers"});
    WriteLines("WORK/OLD.MSG", message);
  }

  void Run(std::string_view command_line = "C:\\OLX\\") {
    values = RunMainSequence(devices, command_line);
  }

  // How the run ended.
  bool ShowedHelpScreen() const {
    for (const auto& frame : display.frames) {
      if (WholeRun::RowText(frame, 14).substr(23, 34) == "ERROR! Something's wrong with your") {
        return true;
      }
    }
    return false;
  }
  // The failure report's message, or empty when there was none.
  std::string Report() const {
    const std::string& bytes = output.bytes;
    const auto end = bytes.find(" in line 0 of module PARROTLY");
    if (bytes.rfind("\r\n", 0) != 0 || end == std::string::npos) return {};
    return bytes.substr(2, end - 2);
  }
  // Finish ran last: light grey on black, cursor at row 25, column 1.
  bool Finished() const {
    return screen.ForeColor() == 7 && screen.BackColor() == 0 && screen.CursorRow() == 25 &&
           screen.CursorColumn() == 1;
  }

  TempDir root;
  RecordingDisplay display;
  HookedKeyboard keys;
  TextScreen screen{display, keys};
  CapturedOutput output;
  CountingFileSystem file_system{root.path(), root.path()};
  TextFiles files{file_system};
  RunDevices devices{.screen = screen,
                     .files = files,
                     .standard_output = output,
                     .closing_pause = std::chrono::milliseconds(0)};
  RunValues values;
};

}  // namespace parrotly::testing
