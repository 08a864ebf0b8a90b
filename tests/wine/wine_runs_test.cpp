// SPDX-License-Identifier: MIT
// Whole runs of the Windows build (parrotly.exe) under Wine on a
// pseudo-terminal, each compared with build/parrotly on the same inputs: the
// screens cell by cell as a terminal emulator shows them, the reply byte for
// byte, the failure report on standard output byte for byte.
//
// Wine's console draws the Windows console's cells on the terminal, so both
// builds meet in the same emulator. What the two consoles cannot share is
// left out of the comparison and checked on its own: the Windows console has
// no blinking cells (the Linux build blinks them), and Wine draws light grey
// on black as the terminal's default colours.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/skip_outside_ci.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::PtyOptions;
using testing::PtyTerminal;
using testing::ShownCell;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr const char* kExe = PARROTLY_WINDOWS_BINARY;
constexpr const char* kWine = PARROTLY_WINE;
constexpr const char* kPrefix = PARROTLY_WINE_PREFIX;
constexpr const char* kExamples = PARROTLY_EXAMPLES;

constexpr auto kWineTimeout = std::chrono::seconds(60);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> WineEnvironment() {
  return {std::string("WINEPREFIX=") + kPrefix, "WINEDEBUG=-all",
          "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY="};
}

// Why the Windows runs cannot be made here; empty when they can. The prefix is
// made on first use (make test makes it once, before the tests).
std::string Unavailable() {
  if (std::string(kWine).empty()) return "Wine is not installed (Debian's wine64)";
  if (!fs::exists(kExe)) {
    return std::string(kExe) + " is not built: make windows (needs g++-mingw-w64-x86-64-posix)";
  }
  if (!fs::exists(fs::path(kPrefix) / "drive_c")) {
    fs::create_directories(fs::path(kPrefix).parent_path());
    const std::string lock_name = std::string(kPrefix) + ".lock";
    const int lock = ::open(lock_name.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ::flock(lock, LOCK_EX);
    if (!fs::exists(fs::path(kPrefix) / "drive_c")) {
      std::string command;
      for (const std::string& e : WineEnvironment()) command += e + " ";
      command += std::string(kWine) + " wineboot -i </dev/null >/dev/null 2>&1";
      std::system(command.c_str());
    }
    ::close(lock);
    if (!fs::exists(fs::path(kPrefix) / "drive_c"))
      return std::string("no Wine prefix at ") + kPrefix;
  }
  return "";
}

// Skips on a developer machine without the toolchain; CI must run them.
#define REQUIRE_WINE()                                                          \
  do {                                                                          \
    const std::string why = Unavailable();                                      \
    if (!why.empty()) PARROTLY_SKIP_OUTSIDE_CI("Windows runs skipped: " + why); \
  } while (false)

// A folder on Wine's drive C:, so the Windows build is given a real Windows
// path (C:\NAME\...) to it. Eight lower-case letters: a DOS name of its own.
class DriveCFolder {
 public:
  DriveCFolder() {
    std::mt19937_64 random(std::random_device{}());
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string name;
      for (int i = 0; i < 8; ++i) name.push_back(static_cast<char>(letter(random)));
      const fs::path candidate = fs::path(kPrefix) / "drive_c" / name;
      if (fs::create_directory(candidate)) {
        path_ = candidate;
        dos_ = "C:\\" + name + "\\";
        for (char& c : dos_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
    }
  }
  ~DriveCFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  // "C:\NAME\"
  const std::string& dos() const { return dos_; }

 private:
  fs::path path_;
  std::string dos_;
};

// The sample setting: Config.Olx naming the work directory, Header.Dat and
// the message (code page 437, tabs, CR LF) from examples/work.
void WriteSetting(const fs::path& root, const std::string& work_value, bool with_header = true) {
  WriteAll(root / "Config.Olx", "; Sample reader configuration\r\nWORK=" + work_value +
                                    "\r\nQUOTEDFILE=OLD.MSG\r\nREPLYFILE=NEW.MSG\r\n");
  if (with_header)
    WriteAll(root / "WORK" / "Header.Dat", ReadAll(fs::path(kExamples) / "work/Header.Dat"));
  WriteAll(root / "WORK" / "OLD.MSG", ReadAll(fs::path(kExamples) / "work/OLD.MSG"));
}

// The sample setting for each build: in a temporary folder for the Linux run,
// on Wine's drive C: under its Windows path for the other.
struct BothRoots {
  enum class Setting { kNone, kWithHeader, kWithoutHeader };
  explicit BothRoots(Setting setting = Setting::kWithHeader) {
    if (setting == Setting::kNone) return;
    const bool with_header = setting == Setting::kWithHeader;
    WriteSetting(linux_root.path(), "WORK", with_header);
    WriteSetting(windows_root.path(), windows_root.dos() + "WORK", with_header);
  }
  TempDir linux_root;
  DriveCFolder windows_root;
};

// The screen as the emulator shows it, with the terminal's default colours
// read as the DOS pair they stand for (light grey on black).
struct Screen {
  std::array<std::array<ShownCell, 80>, 25> cells{};
  int blinking = 0;
};

Screen Capture(const PtyTerminal& t) {
  Screen s;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ShownCell cell = t.CellAt(r, c);
      if (cell.fore == -1) cell.fore = 7;
      if (cell.back == -1) cell.back = 0;
      if (cell.blink) ++s.blinking;
      s.cells[r - 1][c - 1] = cell;
    }
  }
  return s;
}

// The cells that look different, blinking aside; empty when all agree.
std::string Differences(const Screen& linux_screen, const Screen& windows_screen) {
  std::ostringstream out;
  int count = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      ShownCell a = linux_screen.cells[r][c];
      ShownCell b = windows_screen.cells[r][c];
      a.blink = b.blink = false;
      if (testing::LooksSame(a, b)) continue;
      if (++count <= 6) {
        out << "row " << r + 1 << " col " << c + 1 << ": Linux " << a.code << " " << a.fore << "/"
            << a.back << ", Windows " << b.code << " " << b.fore << "/" << b.back << "\n";
      }
    }
  }
  if (count > 6) out << count << " cells differ\n";
  return out.str();
}

// A Windows program under Wine: Wine's arguments, then the program's.
PtyOptions UnderWine(std::vector<std::string> arguments, const fs::path& directory) {
  PtyOptions options = PtyOptions().Binary(kWine).In(directory).Arguments(std::move(arguments));
  options.environment = WineEnvironment();
  return options.WineConsole();
}

PtyOptions WindowsRun(std::vector<std::string> arguments, const fs::path& directory) {
  arguments.insert(arguments.begin(), kExe);
  return UnderWine(std::move(arguments), directory);
}

// Wine's console (conhost.exe, a process of the run's session that outlives
// the program) gives the terminal's modes back as it ends, which may be after
// the program has ended: until they are back, they are looked at again while
// a process of the session is left, up to Wine's time-out.
bool ConsoleGaveTheModesBack(const PtyTerminal& t) {
  const auto session_left = [&] {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      // pid (comm) state ppid pgrp session ...: comm may hold blanks.
      std::istringstream fields(line.substr(line.rfind(')') + 1));
      std::string state;
      long ppid = 0, pgrp = 0, session = 0;
      if (fields >> state >> ppid >> pgrp >> session && session == t.pid()) return true;
    }
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + kWineTimeout;
  while (!t.ModesRestored() && session_left() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return t.ModesRestored();
}

// Wine's console reads the terminal raw once the program reads keys; until
// then the terminal echoes what is typed, which would land on the screen.
bool TakesKeys(const PtyTerminal& t) {
  return t.exited() || (t.Modes().c_lflag & ECHO) == 0;
}

// The end of what a run sent to the terminal, escaped, for failure messages.
std::string Tail(const std::string& bytes) {
  std::ostringstream out;
  out << "last bytes sent: ";
  for (const unsigned char c :
       bytes.substr(0, 200) + " ... " + bytes.substr(bytes.size() > 300 ? bytes.size() - 300 : 0)) {
    if (c < 32 || c == 127) {
      out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    } else {
      out << c;
    }
  }
  return out.str();
}

// Waits until Linux shows the text, then until Windows shows the same screen.
void ExpectSameScreen(PtyTerminal& linux_run, PtyTerminal& windows_run, int row, int column,
                      std::string_view text) {
  ASSERT_TRUE(linux_run.WaitForText(row, column, text)) << linux_run.RowText(row);
  ASSERT_TRUE(linux_run.WaitUntil([&] { return linux_run.exited() || linux_run.Idle(); }));
  const Screen want = Capture(linux_run);
  const auto same_cursor = [&] {
    return windows_run.CursorVisible() == linux_run.CursorVisible() &&
           (!linux_run.CursorVisible() || (windows_run.CursorRow() == linux_run.CursorRow() &&
                                           windows_run.CursorColumn() == linux_run.CursorColumn()));
  };
  ASSERT_TRUE(windows_run.WaitUntil(
      [&] {
        return Differences(want, Capture(windows_run)).empty() && same_cursor() &&
               TakesKeys(windows_run);
      },
      kWineTimeout))
      << Differences(want, Capture(windows_run)) << "cursor shown: " << windows_run.CursorVisible()
      << " at " << windows_run.CursorRow() << "," << windows_run.CursorColumn() << "; Linux "
      << linux_run.CursorVisible() << " at " << linux_run.CursorRow() << ","
      << linux_run.CursorColumn() << "\n"
      << windows_run.error_output() << Tail(windows_run.output());
  // The Windows console shows blinking cells steady.
  EXPECT_EQ(Capture(windows_run).blinking, 0);
}

// One key to both runs. Wine's console reads the terminal raw only while the
// program waits for a key; a key typed while it is busy goes through the
// terminal's own line discipline (echoed onto the screen, Ctrl+C a signal).
// So the key goes to Windows once it waits, and the next one only once both
// screens agree again.
void Press(PtyTerminal& linux_run, PtyTerminal& windows_run, std::string_view key) {
  const std::uint64_t read_before = linux_run.BytesRead();
  linux_run.Type(key);
  ASSERT_TRUE(windows_run.WaitUntil([&] { return TakesKeys(windows_run); }, kWineTimeout));
  windows_run.Type(key);
  // The Linux run has taken the key and shows what it leads to.
  ASSERT_TRUE(linux_run.WaitUntil([&] {
    return linux_run.exited() ||
           (linux_run.BytesRead() >= read_before + key.size() && linux_run.Idle());
  }));
  const Screen want = Capture(linux_run);
  windows_run.WaitUntil(
      [&] {
        return windows_run.exited() ||
               (Differences(want, Capture(windows_run)).empty() && TakesKeys(windows_run));
      },
      kWineTimeout);
}

TEST(WineRuns, FirstMenuPreviewAndReplyOnAWindowsPath) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;
  ASSERT_FALSE(windows_root.path().empty());
  TempDir elsewhere;  // the Windows run starts in another folder: the names are absolute

  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()));
  PtyTerminal windows_run(WindowsRun({windows_root.dos()}, elsewhere.path()));

  ExpectSameScreen(linux_run, windows_run, 13, 7, "Which style?");
  EXPECT_GT(Capture(linux_run).blinking, 0);  // the "_" after the question

  Press(linux_run, windows_run, "5");
  ExpectSameScreen(linux_run, windows_run, 12, 10, "Which style?");  // the example menu
  Press(linux_run, windows_run, "3");
  ExpectSameScreen(linux_run, windows_run, 16, 1, "Is this the style you want?");

  Press(linux_run, windows_run, "y");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  EXPECT_EQ(linux_run.exit_code(), 0);
  EXPECT_TRUE(ConsoleGaveTheModesBack(windows_run));
  EXPECT_TRUE(windows_run.CursorVisible());
  EXPECT_EQ(windows_run.CursorRow(), linux_run.CursorRow());
  EXPECT_EQ(windows_run.CursorColumn(), linux_run.CursorColumn());

  // Both create the reply under its lower-case name.
  const std::string want = ReadAll(linux_root.path() / "WORK" / "new.msg");
  ASSERT_FALSE(want.empty());
  ASSERT_TRUE(fs::exists(windows_root.path() / "WORK" / "new.msg"));
  EXPECT_EQ(ReadAll(windows_root.path() / "WORK" / "new.msg"), want);
}

TEST(WineRuns, SimplePreviewAndReplyThroughTheMenus) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;

  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()));
  PtyTerminal windows_run(WindowsRun({windows_root.dos() + "Config.Olx"}, windows_root.path()));
  ExpectSameScreen(linux_run, windows_run, 13, 7, "Which style?");
  for (const char* key : {"5", "1"}) {
    Press(linux_run, windows_run, key);
  }
  ExpectSameScreen(linux_run, windows_run, 8, 1, "Quoting Joe Ramirez");
  // Declined, then the Funny style written from the example menu.
  for (const char* key : {"n", "2", "Y"}) {
    Press(linux_run, windows_run, key);
  }
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(Differences(Capture(linux_run), Capture(windows_run)), "");
  EXPECT_EQ(ReadAll(windows_root.path() / "WORK" / "new.msg"),
            ReadAll(linux_root.path() / "WORK" / "new.msg"));
}

// One UTF-8 settings file for both builds: the sample's styles and two of
// one's own, a name with control bytes among them, look the same on the
// first menu, and the letters of the file come out in code page 437.
TEST(WineRuns, TheSameSettingsFileInBothBuilds) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;
  const std::string settings = ReadAll(fs::path(kExamples) / "parrotly.conf") +
                               "\n[style \xc3\x9c"
                               "ber]\nheader = {first} schrieb \xc3\xbc"
                               "ber "
                               "{subject}:\nheader =\n[style X\a\a\f]\n";
  WriteAll(linux_root.path() / "parrotly.conf", settings);
  WriteAll(windows_root.path() / "parrotly.conf", settings);
  PtyOptions linux_options = PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path());
  linux_options.Env("PARROTLY_SETTINGS", (linux_root.path() / "parrotly.conf").string());
  PtyOptions windows_options = WindowsRun({windows_root.dos()}, windows_root.path());
  windows_options.Env("PARROTLY_SETTINGS", windows_root.dos() + "parrotly.conf");
  PtyTerminal linux_run(linux_options);
  PtyTerminal windows_run(windows_options);

  ExpectSameScreen(linux_run, windows_run, 15, 7, "Which style?");
  // U with diaeresis is 0x9A; the bell and the form feed show as their glyphs.
  const std::string row =
      "[8]  \x9a"
      "ber" +
      std::string(23, ' ') + "[9] X\x07\x07\x0c";
  EXPECT_EQ(linux_run.RowText(12).substr(9, row.size()), row);
  Press(linux_run, windows_run, "8");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(linux_run.bells(), 0);
  EXPECT_EQ(windows_run.bells(), 0);
  const std::string want = ReadAll(linux_root.path() / "WORK" / "new.msg");
  EXPECT_TRUE(
      want.starts_with("Joe schrieb \x81"
                       "ber Feeding wild parrots in winter:\r\n\r\n"))
      << want;
  EXPECT_EQ(ReadAll(windows_root.path() / "WORK" / "new.msg"), want);
}

TEST(WineRuns, ConfigurationErrorScreenAndHelpPage) {
  REQUIRE_WINE();
  BothRoots roots(BothRoots::Setting::kNone);
  auto& [linux_root, windows_root] = roots;
  PtyTerminal linux_run(PtyOptions().Arguments({"NONE.CFG"}).In(linux_root.path()));
  PtyTerminal windows_run(WindowsRun({windows_root.dos() + "NONE.CFG"}, windows_root.path()));

  ASSERT_TRUE(linux_run.WaitUntil([&] { return linux_run.CursorVisible(); }));
  ExpectSameScreen(linux_run, windows_run, 25, 1, linux_run.RowText(25).substr(0, 10));
  EXPECT_GT(Capture(linux_run).blinking, 0);
  Press(linux_run, windows_run, "\r");
  ExpectSameScreen(linux_run, windows_run, 25, 1, linux_run.RowText(25).substr(0, 10));
  Press(linux_run, windows_run, "\r");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  EXPECT_EQ(Differences(Capture(linux_run), Capture(windows_run)), "");
  EXPECT_TRUE(ConsoleGaveTheModesBack(windows_run));
  EXPECT_EQ(linux_run.error_output(),
            "parrotly: cannot read the configuration NONE.CFG: File not found\n");
  EXPECT_EQ(windows_run.error_output(), "parrotly: cannot read the configuration " +
                                            windows_root.dos() + "NONE.CFG: File not found\n");
}

// Asked for help or the version, parrotly.exe answers on standard output as
// the Linux build does, in CR LF lines, and touches no console.
TEST(WineRuns, HelpAndVersionFlags) {
  REQUIRE_WINE();
  TempDir linux_root;
  DriveCFolder windows_root;
  for (const char* flag : {"--version", "/?", "-h"}) {
    SCOPED_TRACE(flag);
    PtyTerminal linux_run(PtyOptions().Arguments({flag}).In(linux_root.path()).StdoutPiped());
    PtyTerminal windows_run(WindowsRun({flag}, windows_root.path()).StdoutPiped());
    ASSERT_TRUE(linux_run.WaitForExit());
    ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
    EXPECT_EQ(windows_run.exit_code(), 0);
    std::string want;
    for (const char c : linux_run.piped_output())
      want += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(windows_run.piped_output(), want);
    EXPECT_TRUE(ConsoleGaveTheModesBack(windows_run));
  }
}

// The row the text stands on, 0 when none.
struct BreakCase {
  const char* name;
  bool with_setting;  // the first menu; without, the error screen's prompt
  std::vector<std::string> keys;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
  *out << c.name;
}

// One test a place, so they run side by side.
class WineBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(WineBreak, CtrlCEndsTheRunWithTheClosingWait) {
  REQUIRE_WINE();
  const BreakCase& c = GetParam();
  BothRoots roots(c.with_setting ? BothRoots::Setting::kWithHeader : BothRoots::Setting::kNone);
  auto& [linux_root, windows_root] = roots;
  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()));
  PtyTerminal windows_run(WindowsRun({windows_root.dos()}, windows_root.path()));
  if (c.with_setting) {
    ExpectSameScreen(linux_run, windows_run, 13, 7, "Which style?");
  } else {
    ASSERT_TRUE(linux_run.WaitUntil([&] { return linux_run.CursorVisible(); }));
    ExpectSameScreen(linux_run, windows_run, 25, 1, linux_run.RowText(25).substr(0, 10));
  }
  for (const std::string& key : c.keys) Press(linux_run, windows_run, key);
  constexpr std::string_view kWait = "Hit any key to return to system";
  ASSERT_TRUE(linux_run.WaitUntil([&] { return linux_run.Shows(kWait); }));
  const int row = linux_run.RowWith(kWait);
  ExpectSameScreen(linux_run, windows_run, row, 1, linux_run.RowText(row).substr(0, 20));
  EXPECT_NE(linux_run.RowText(row - 1).find("*Break*"), std::string::npos);
  // Keys typed during the closing wait's pause are dropped: one after it.
  windows_run.Settle(std::chrono::milliseconds(800));
  Press(linux_run, windows_run, "x");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  EXPECT_EQ(Differences(Capture(linux_run), Capture(windows_run)), "");
  EXPECT_FALSE(fs::exists(windows_root.path() / "WORK" / "new.msg"));
}

INSTANTIATE_TEST_SUITE_P(
    WineRuns, WineBreak,
    ::testing::Values(BreakCase{"TheErrorScreensTypedLine", false, {"4", "2", "\x03"}},
                      BreakCase{"TheFirstMenu", true, {"\x03"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A second Ctrl+C at once, while the closing wait pauses, is typed ahead like
// any key and dropped: the wait goes on until a key after the pause. Under
// Wine the Ctrl+C comes as the console's signal, as Ctrl+Break does on
// Windows, not as a key in the input buffer.
TEST(WineRuns, ABreakDuringTheClosingPauseIsDropped) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;
  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()));
  PtyTerminal windows_run(WindowsRun({windows_root.dos()}, windows_root.path()));
  ExpectSameScreen(linux_run, windows_run, 13, 7, "Which style?");

  constexpr std::string_view kWait = "Hit any key to return to system";
  linux_run.Type("\x03");
  windows_run.Type("\x03");
  for (PtyTerminal* run : {&linux_run, &windows_run}) {
    ASSERT_TRUE(run->WaitUntil([&] { return run->Shows(kWait); }, kWineTimeout))
        << Tail(run->output());
    run->Type("\x03");
  }
  // Linux: the pause is over and the run waits for a key, with no timeout.
  // Wine shows no such thing: a while well past the pause.
  EXPECT_TRUE(linux_run.WaitUntil([&] { return linux_run.WaitingWithoutTimeout(); }))
      << "Linux: the run did not wait on";
  windows_run.Settle(std::chrono::milliseconds(1500));
  EXPECT_FALSE(windows_run.exited()) << "Windows";
  Press(linux_run, windows_run, "x");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  EXPECT_TRUE(ConsoleGaveTheModesBack(windows_run));
}

// The sample EDIT.BAT as a reader would run it, through Windows' command
// interpreter: parrotly.exe beside it, the reader's folder given with its
// backslash, the editor (here "Type") on the reply afterwards.
TEST(WineRuns, TheSampleBatchFileRunsParrotlyThenTheEditor) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;
  fs::copy_file(kExe, windows_root.path() / "parrotly.exe");
  std::string batch = ReadAll(fs::path(kExamples) / "EDIT.BAT");
  const auto replace = [&](std::string_view from, const std::string& to) {
    const auto at = batch.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    batch.replace(at, from.size(), to);
  };
  replace("C:\\Olx\\\r\n", windows_root.dos() + "\r\n");
  replace("Notepad C:\\Olx\\Work\\New.Msg", "Type " + windows_root.dos() + "WORK\\NEW.MSG");
  WriteAll(windows_root.path() / "EDIT.BAT", batch);

  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()));
  PtyTerminal windows_run(
      UnderWine({"cmd", "/c", windows_root.dos() + "EDIT.BAT"}, windows_root.path()));
  ExpectSameScreen(linux_run, windows_run, 13, 7, "Which style?");
  Press(linux_run, windows_run, "1");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  EXPECT_EQ(ReadAll(windows_root.path() / "WORK" / "new.msg"),
            ReadAll(linux_root.path() / "WORK" / "new.msg"));
  // The editor's turn: the reply's first line on the console.
  EXPECT_NE(windows_run.output().find("Quoting Joe Ramirez in a message to Marta Lindqvist"),
            std::string::npos);
}

// The sample settings file where each build looks for it: for Windows in
// %APPDATA%\Parrotly\, for Linux in $XDG_CONFIG_HOME/parrotly/. Wine sets
// APPDATA itself for the first program of a run, so a batch file names a
// folder of the test's own on drive C:, as a user's own setting would, and
// runs parrotly.exe with it. Both show the own styles on the menu and write
// the same reply in the one on key 6, its quote shaped.
TEST(WineRuns, TheSettingsFileFoundThroughAppData) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;
  const std::string settings = ReadAll(fs::path(kExamples) / "parrotly.conf");
  ASSERT_FALSE(settings.empty());
  TempDir config;
  config.Write("parrotly/parrotly.conf", settings);
  DriveCFolder app_data;
  WriteAll(app_data.path() / "Parrotly" / "parrotly.conf", settings);
  fs::copy_file(kExe, windows_root.path() / "parrotly.exe");
  WriteAll(windows_root.path() / "RUN.BAT",
           "@echo off\r\nset APPDATA=" + app_data.dos().substr(0, app_data.dos().size() - 1) +
               "\r\n" + windows_root.dos() + "parrotly.exe " + windows_root.dos() + "\r\n");

  PtyTerminal linux_run(PtyOptions()
                            .Arguments({"Config.Olx"})
                            .In(linux_root.path())
                            .Env("XDG_CONFIG_HOME", config.path().string()));
  PtyTerminal windows_run(
      UnderWine({"cmd", "/c", windows_root.dos() + "RUN.BAT"}, windows_root.path()));
  // The menu with the own styles: the question stands lower.
  ASSERT_TRUE(linux_run.WaitUntil([&] { return linux_run.Shows("Which style?"); }));
  ASSERT_TRUE(linux_run.Shows("Friendly"));
  int row = linux_run.RowWith("Which style?");
  ExpectSameScreen(linux_run, windows_run, row, 1, linux_run.RowText(row).substr(0, 20));
  for (const char* key : {"5", "6"}) Press(linux_run, windows_run, key);
  ASSERT_TRUE(linux_run.WaitUntil([&] { return linux_run.Shows("Is this the style you want?"); }));
  row = linux_run.RowWith("Is this the style you want?");
  ExpectSameScreen(linux_run, windows_run, row, 1, linux_run.RowText(row).substr(0, 20));
  Press(linux_run, windows_run, "y");
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  EXPECT_EQ(windows_run.error_output(), "");
  const std::string want = ReadAll(linux_root.path() / "WORK" / "new.msg");
  EXPECT_TRUE(want.starts_with("Joe wrote to Marta Lindqvist about")) << want;
  EXPECT_EQ(ReadAll(windows_root.path() / "WORK" / "new.msg"), want);
}

TEST(WineRuns, KeysFromAPipe) {
  REQUIRE_WINE();
  BothRoots roots;
  auto& [linux_root, windows_root] = roots;
  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()).StdinPiped());
  PtyTerminal windows_run(WindowsRun({windows_root.dos()}, windows_root.path()).StdinPiped());
  for (PtyTerminal* run : {&linux_run, &windows_run}) {
    run->Type("52n4y");  // a declined preview, then None confirmed
    run->CloseInput();
  }
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  const std::string want = ReadAll(linux_root.path() / "WORK" / "new.msg");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(ReadAll(windows_root.path() / "WORK" / "new.msg"), want);
}

TEST(WineRuns, FailureReportOnStandardOutput) {
  REQUIRE_WINE();
  BothRoots roots(BothRoots::Setting::kWithoutHeader);
  auto& [linux_root, windows_root] = roots;

  PtyTerminal linux_run(PtyOptions().Arguments({"Config.Olx"}).In(linux_root.path()).StdoutPiped());
  PtyTerminal windows_run(WindowsRun({windows_root.dos()}, windows_root.path()).StdoutPiped());
  ASSERT_TRUE(linux_run.WaitForExit());
  ASSERT_TRUE(windows_run.WaitForExit(kWineTimeout)) << windows_run.error_output();
  EXPECT_EQ(windows_run.exit_code(), 0);
  ASSERT_NE(linux_run.piped_output().find("File not found in line 0 of module PARROTLY"),
            std::string::npos)
      << linux_run.piped_output();
  EXPECT_EQ(windows_run.piped_output(), linux_run.piped_output());
  EXPECT_FALSE(fs::exists(windows_root.path() / "WORK" / "new.msg"));
}

// The manual page in the Windows folder is Windows text: CR LF lines, and
// the folder's own paths in place of a Linux install's.
TEST(WineRuns, TheFolderManualIsWindowsText) {
  REQUIRE_WINE();
  const fs::path manual = fs::path(kExe).parent_path() / "Parrotly" / "PARROTLY.TXT";
  ASSERT_TRUE(fs::exists(manual)) << manual << ": make windows lays it out";
  const std::string text = ReadAll(manual);
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(text.ends_with("\r\n"));
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare LF at byte " << at;
  }
  EXPECT_EQ(text.find("/usr/local"), std::string::npos);
  EXPECT_NE(text.find("C:\\Parrotly"), std::string::npos);
}

}  // namespace
}  // namespace parrotly
