// SPDX-License-Identifier: MIT
#include "tests/support/run_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "console/dos_names.h"
#include "console/text_files.h"
#include "driver/main_sequence.h"

namespace parrotly::testing {

void CapturedOutput::Write(std::string_view written) {
  ++writes;
  bytes.append(written);
  // Only output_ is ever given a screen, by the constructor when output_is_screen is set;
  // error_output_ just collects its bytes.
  if (screen != nullptr) screen->WriteConsoleOutput(written);
}

WholeRun::WholeRun(RunOptions options) {
  if (options.output_is_screen) output_.screen = &screen_;
  if (options.host_current_directory) {
    file_system_ = std::make_unique<FaultyFileSystem>("/", *options.host_current_directory);
  } else {
    file_system_ = std::make_unique<FaultyFileSystem>(root(), root() / options.current_directory);
  }
  files_ = std::make_unique<TextFiles>(*file_system_);
  // Built last, because the devices refer to the screen, the channels and the outputs held by this
  // object rather than owning them.
  devices_ = std::unique_ptr<RunDevices>(new RunDevices{
      .screen = screen_,
      .files = *files_,
      .standard_output = output_,
      .standard_error = &error_output_,
      .console_in_and_out = options.console_in_and_out,
      .clock = &clock_,
  });
}

WholeRun::~WholeRun() {
  // Users go before what they use: the devices refer to files_, which in turn was built on
  // file_system_.
  devices_.reset();
  files_.reset();
  file_system_.reset();
}

std::filesystem::path WholeRun::HostPath(std::string_view path) const {
  std::filesystem::path host = root();
  while (!path.empty()) {
    const auto cut = path.find_first_of("\\/");
    const std::string_view part = path.substr(0, cut);
    // Empty parts are skipped, so a leading, doubled or trailing separator changes nothing:
    // "\\OLX\\\\A.DAT" and "OLX/A.DAT" both give root()/OLX/A.DAT. Case is kept as spelt.
    if (!part.empty()) host /= std::string(part);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return host;
}

void WholeRun::WriteFile(std::string_view dos_path, std::string_view bytes) {
  const auto path = HostPath(dos_path);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is reported here as well, since the stream keeps its failed state through the
  // write.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WholeRun::WriteLines(std::string_view dos_path, const std::vector<std::string>& lines) {
  WriteFile(dos_path, testing::Lines(lines));
}

void WholeRun::MakeDirectory(std::string_view dos_path) {
  std::filesystem::create_directories(HostPath(dos_path));
}

std::optional<std::string> WholeRun::ReadFile(std::string_view dos_path) const {
  // Looked up as the program looks names up, by the file system's own code.
  std::filesystem::path path;
  try {
    // The "C:\\" prefix makes the name absolute, so the run's current directory plays no part in
    // the lookup.
    path = file_system_->HostPathOf(ResolveDosName(
        "C:\\" + std::string(dos_path), file_system_->CurrentDrive(), file_system_->Drives()));
  } catch (const Failure&) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WholeRun::WriteTypicalSetting(const std::vector<std::string>& message_lines,
                                   std::string_view work, std::string_view quoted,
                                   std::string_view reply) {
  // The arguments change only what the configuration says; the header and message below still go
  // to WORK and OLD.MSG, so a test naming others must write those files itself.
  WriteLines("OLX\\CONFIG.OLX",
             {"[Olx]", "Work = " + std::string(work), "QuotedFile = " + std::string(quoted),
              "ReplyFile = " + std::string(reply), "Editor = Q.EXE"});
  WriteLines("WORK\\HEADER.DAT",
             {"1", std::string(kToName), std::string(kFromName), std::string(kSubject)});
  WriteLines("WORK\\OLD.MSG", message_lines);
}

void WholeRun::Run(std::string_view command_line, const ReplySettings& settings) {
  values_ = RunMainSequence(*devices_, command_line, settings);
}

std::optional<std::string> WholeRun::ReadHostFile(std::string_view path) const {
  const std::filesystem::path host = HostPath(path);
  // Checked first because a stream may open a directory on some hosts; an empty file still gives
  // an empty string, not nothing.
  if (!std::filesystem::is_regular_file(host)) return std::nullopt;
  std::ifstream file(host, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string WholeRun::Report() const {
  const std::string& bytes = output_.bytes;
  const auto end = bytes.find(" in line 0 of module PARROTLY");
  if (bytes.rfind("\r\n", 0) != 0 || end == std::string::npos) return {};
  return bytes.substr(2, end - 2);
}

bool WholeRun::ShowedHelpScreen() const {
  for (const Frame& frame : display_.frames) {
    // Offset 23 is column 24, and the text fills 34 columns. Every recorded frame is searched, so
    // a screen since replaced still counts.
    if (testing::RowText(frame, 14).substr(23, 34) == "ERROR! Something's wrong with your") {
      return true;
    }
  }
  return false;
}

bool WholeRun::Finished() const {
  // Looks at the screen as it stands now, not at the recorded frames, so it is meaningful only
  // after Run.
  return screen_.ForeColor() == kLightGrey && screen_.BackColor() == kBlack &&
         screen_.CursorRow() == 25 && screen_.CursorColumn() == 1;
}

}  // namespace parrotly::testing
