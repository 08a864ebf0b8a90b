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
  if (screen != nullptr) screen->WriteConsoleOutput(written);
}

WholeRun::WholeRun(RunOptions options) {
  if (options.output_is_screen) output_.screen = &screen_;
  file_system_ = std::make_unique<FaultyFileSystem>(root(), root());
  files_ = std::make_unique<TextFiles>(*file_system_);
  devices_ = std::unique_ptr<RunDevices>(new RunDevices{
      .screen = screen_,
      .files = *files_,
      .standard_output = output_,
      .console_in_and_out = options.console_in_and_out,
      .closing_pause = std::chrono::milliseconds(0),
  });
}

WholeRun::~WholeRun() {
  devices_.reset();
  files_.reset();
  file_system_.reset();
}

std::filesystem::path WholeRun::HostPath(std::string_view dos_path) const {
  std::filesystem::path path = root();
  while (!dos_path.empty()) {
    const auto cut = dos_path.find('\\');
    const std::string_view part = dos_path.substr(0, cut);
    if (!part.empty()) path /= std::string(part);
    if (cut == std::string_view::npos) break;
    dos_path.remove_prefix(cut + 1);
  }
  return path;
}

void WholeRun::WriteFile(std::string_view dos_path, std::string_view bytes) {
  const auto path = HostPath(dos_path);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WholeRun::WriteLines(std::string_view dos_path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  WriteFile(dos_path, bytes);
}

void WholeRun::MakeDirectory(std::string_view dos_path) {
  std::filesystem::create_directories(HostPath(dos_path));
}

std::optional<std::string> WholeRun::ReadFile(std::string_view dos_path) const {
  // Looked up as the program looks names up, by the file system's own code.
  std::filesystem::path path;
  try {
    path = file_system_->HostPathOf(ResolveDosName(
        "C:\\" + std::string(dos_path), file_system_->CurrentDrive(), file_system_->Drives()));
  } catch (const Failure&) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WholeRun::WriteTypicalSetting(const std::vector<std::string>& message_lines) {
  WriteLines("OLX\\CONFIG.OLX", {"[Olx]", "Work = C:\\WORK", "QuotedFile = OLD.MSG",
                                 "ReplyFile = NEW.MSG", "Editor = Q.EXE"});
  WriteLines("WORK\\HEADER.DAT",
             {"1", std::string(kToName), std::string(kFromName), std::string(kSubject)});
  WriteLines("WORK\\OLD.MSG", message_lines);
}

void WholeRun::Run(std::string_view command_line) {
  values_ = RunMainSequence(*devices_, command_line);
}

std::string WholeRun::RowText(const ScreenFrame& frame, int row) {
  std::string text;
  for (const Cell& cell : frame.cells[row - 1]) text.push_back(static_cast<char>(cell.code));
  return text;
}

}  // namespace parrotly::testing

namespace parrotly::testing {

ExpectedScreen& ExpectedScreen::Fill(int first_row, int last_row, std::uint8_t attribute) {
  for (int r = first_row; r <= last_row; ++r) cells_[r - 1].fill(Cell{' ', attribute});
  return *this;
}

ExpectedScreen& ExpectedScreen::Put(int row, int column, std::string_view text,
                                    std::uint8_t attribute) {
  for (char c : text) {
    cells_[row - 1][column - 1] = Cell{static_cast<std::uint8_t>(c), attribute};
    ++column;
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Run(int row, int first, int last, std::uint8_t code,
                                    std::uint8_t attribute) {
  for (int c = first; c <= last; ++c) cells_[row - 1][c - 1] = Cell{code, attribute};
  return *this;
}

ExpectedScreen& ExpectedScreen::Scroll(int top, int bottom, int count, std::uint8_t attribute) {
  for (int n = 0; n < count; ++n) {
    for (int r = top; r < bottom; ++r) cells_[r - 1] = cells_[r];
    cells_[bottom - 1].fill(Cell{' ', attribute});
  }
  return *this;
}

std::vector<std::string> CellDifferences(const ScreenFrame& actual, const ExpectedScreen& expected,
                                         int first_row, int last_row) {
  constexpr size_t kShown = 8;
  std::vector<std::string> differences;
  size_t count = 0;
  for (int r = first_row; r <= last_row; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell& got = actual.At(r, c);
      const Cell& want = expected.At(r, c);
      if (got == want) continue;
      if (++count > kShown) continue;
      differences.push_back("row " + std::to_string(r) + " col " + std::to_string(c) + ": got (" +
                            std::to_string(got.code) + ", " + std::to_string(got.attribute) +
                            ") want (" + std::to_string(want.code) + ", " +
                            std::to_string(want.attribute) + ")");
    }
  }
  if (count > kShown) differences.push_back("... " + std::to_string(count - kShown) + " more");
  return differences;
}

}  // namespace parrotly::testing
