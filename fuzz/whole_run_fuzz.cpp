// SPDX-License-Identifier: MIT
// A whole run in-process over an arbitrary Config.Olx, Header.Dat and message
// in a fresh directory that drive C: is mapped onto, with scripted keys. The
// run must end (the keys run out at the latest), close every file it opened
// and leave the screen in a state the model allows.
//
// Input: the configuration, Header.Dat and the message as three strings of
// random length, one byte of flags, then the keys: one byte per key, byte 0
// and the next byte an extended key, byte 255 a pause (the keys after it are
// typed only once the program waits).

#include <dirent.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "fuzz/fuzz_support.h"
#include "posix/host_file_system.h"
#include "tests/support/fake_console.h"

namespace {

using parrotly::fuzzing::Check;

class CapturedOutput : public parrotly::StandardOutput {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

int OpenDescriptors() {
  int count = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (::readdir(fds) != nullptr) ++count;
    ::closedir(fds);
  }
  return count;
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(out.good(), "cannot write an input file");
}

// A directory for one input, removed with everything in it afterwards.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parrotly-fuzz-XXXXXX");
    Check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string config = in.ConsumeRandomLengthString(4096);
  const std::string header = in.ConsumeRandomLengthString(1024);
  const std::string message = in.ConsumeRandomLengthString(8192);
  const auto flags = in.ConsumeIntegral<std::uint8_t>();
  const std::string keys = in.ConsumeRemainingBytesAsString();

  Scratch root;
  WriteFile(root.path / "OLX" / "CONFIG.OLX", config);
  WriteFile(root.path / "WORK" / "HEADER.DAT", header);
  WriteFile(root.path / "WORK" / "OLD.MSG", message);
  // The usual work directory also holds an old reply, to be replaced.
  WriteFile(root.path / "WORK" / "NEW.MSG", "old reply\r\n");

  parrotly::testing::FakeConsole console;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto key = static_cast<unsigned char>(keys[i]);
    if (key == 255) {
      console.keyboard.ThenType();
    } else if (key == 0 && i + 1 < keys.size()) {
      console.keyboard.Press(parrotly::testing::ScriptedKeyboard::Extended(keys[++i]));
    } else {
      console.keyboard.Press(std::string(1, static_cast<char>(key)));
    }
  }

  const int descriptors = OpenDescriptors();
  {
    parrotly::HostFileSystem host(root.path, root.path);
    parrotly::TextFiles files(host);
    CapturedOutput out;
    const parrotly::RunDevices devices{.screen = console.screen,
                                       .files = files,
                                       .standard_output = out,
                                       .console_in_and_out = (flags & 1) != 0,
                                       .closing_pause = std::chrono::milliseconds(0)};
    // Mostly the directory form of the command line, sometimes a file name.
    const std::string_view command_line = (flags & 2) ? " c:\\olx\\config.olx" : " C:\\OLX\\";
    const parrotly::RunValues values = parrotly::RunMainSequence(devices, command_line);

    const auto& screen = console.screen;
    Check(screen.CursorRow() >= 1 && screen.CursorRow() <= 25, "cursor row off the screen");
    Check(screen.CursorColumn() >= 1 && screen.CursorColumn() <= 81, "cursor column off the row");
    Check(screen.ViewTop() >= 1 && screen.ViewTop() <= screen.ViewBottom() &&
              screen.ViewBottom() <= 25,
          "viewport out of range");
    Check(values.lines.size() <= parrotly::kMaxMessageLines, "more lines than the message holds");
    Check(OpenDescriptors() == descriptors, "a file stayed open after the run");
  }
  return 0;
}
