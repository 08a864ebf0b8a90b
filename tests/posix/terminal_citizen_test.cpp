// SPDX-License-Identifier: MIT
// build/parrotly as a good citizen of the terminals it meets: the way out of
// the menus, Alt keys, job control under real shells, a terminal that stops
// reading, closed standard descriptors, and the terminal's type and charset
// (with luit, and locales made for the test).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/posix/pty_rig.h"
#include "tests/support/skip_outside_ci.h"
#include "tests/support/test_locales.h"

namespace parrotly::testing {
namespace {

using std::chrono::milliseconds;

const std::string kOldReply = "an old reply\r\n";

// The Simple reply the setting of these tests gives.
std::string SimpleReply(const std::string& lines) {
  return "Quoting Captain Flint in a message to Polly Perch, re: Crackers\r\n\r\n" + lines;
}

std::string Repeat(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

// The menus and the question, each with the keys that lead there and where
// its answer mark stands.
struct Menu {
  const char* name;  // for a parameterised test's name
  std::string keys;
  int row;
  int mark_column;
};

const Menu kMenus[] = {
    {"StyleMenu", "", 13, 20},
    {"ExampleMenu", "5", 12, 23},
    {"PreviewQuestion", "51", 13, 35},
};

void PrintTo(const Menu& menu, std::ostream* out) {
  *out << menu.name;
}

void OpenAt(const Menu& menu, PtyTerminal& t) {
  ASSERT_TRUE(t.WaitForText(3, 34, "Parrotly v1.0")) << t.error_output();
  t.Type(menu.keys);
  ASSERT_TRUE(t.WaitForText(menu.row, menu.mark_column, "_")) << t.RowText(menu.row);
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
}

// Ctrl+C, or SIGINT from outside, at each menu: one test each, so they run
// side by side.
class WayOutAtAMenu : public ::testing::TestWithParam<std::tuple<Menu, bool>> {};

TEST_P(WayOutAtAMenu, CtrlCBreaksOffTheRunAndLeavesTheReplyAsItWas) {
  const auto& [menu, by_signal] = GetParam();
  WorkDirectory work;
  work.WriteSetting(kHeader, {"Hello", "there"});
  work.Write("NEW.MSG", kOldReply);
  PtyTerminal t(work.Options());
  OpenAt(menu, t);
  if (by_signal) {
    t.Signal(SIGINT);
  } else {
    t.Type("\x03");
  }
  ASSERT_TRUE(t.WaitForText(menu.row, menu.mark_column + 1, "*Break*")) << t.RowText(menu.row);
  ASSERT_TRUE(t.WaitForText(menu.row + 1, 1, "Hit any key to return to system"))
      << t.RowText(menu.row + 1);
  // Keys typed during the closing wait's pause are dropped.
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
  t.Type("x");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(work.Read("NEW.MSG"), kOldReply) << "the way out wrote a reply";
  ExpectTerminalRestored(t);
}

INSTANTIATE_TEST_SUITE_P(Menus, WayOutAtAMenu,
                         ::testing::Combine(::testing::ValuesIn(kMenus), ::testing::Bool()),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) +
                                  (std::get<1>(param_info.param) ? "BySigint" : "ByCtrlC");
                         });

TEST(WayOut, EscapeAndAltKeysAreIgnoredAtTheMenus) {
  WorkDirectory work;
  work.WriteSetting(kHeader, {"Hello", "there"});
  PtyTerminal t(work.Options());
  OpenAt(kMenus[0], t);
  // Alt+1 and Alt+5 in one write each, as terminals send them; Esc alone.
  TypeAndWaitTillTaken(t,
                       "\x1b"
                       "1");
  TypeAndWaitTillTaken(t,
                       "\x1b"
                       "5");
  TypeAndWaitTillTaken(t, "\x1b");
  EXPECT_EQ(t.RowText(13).substr(0, 20), "      Which style? _");
  EXPECT_FALSE(fs::exists(work.path() / "new.msg")) << "Alt+1 wrote a Simple reply";
  t.Type("51");
  ASSERT_TRUE(t.WaitForText(13, 1, "Is this the style you want? [Y/n] "));
  TypeAndWaitTillTaken(t, "\x1bn");
  TypeAndWaitTillTaken(t, "\x1bN");
  EXPECT_EQ(t.RowText(13).substr(0, 34), "Is this the style you want? [Y/n] ") << "Alt+N declined";
  t.Type("y");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(work.Read("new.msg"), SimpleReply("Hello\r\nthere\r\n"));
}

// The processes the shell started, by pid (its children).
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; in >> child;) children.push_back(child);
  return children;
}

char StateOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  const auto paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

const std::vector<std::string> kBash{"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"};

// An interactive shell (argv) with job control in the folder, as a user has
// it, with the prompt "$ ".
PtyOptions UnderAShell(const std::vector<std::string>& argv, const fs::path& folder) {
  PtyOptions options;
  options.binary = argv[0];
  options.arguments.assign(argv.begin() + 1, argv.end());
  options.In(folder).Env("PS1", "$ ").Env("ENV", "").Env("HISTFILE", "/dev/null");
  options.stderr_on_terminal = true;
  return options;
}

// Stops the run by Ctrl+Z or SIGTSTP, and waits until the shell has the
// terminal back as it was (echo, lines) and asks for a command.
void StopUnderTheShell(PtyTerminal& t, pid_t run, bool from_outside) {
  if (from_outside) {
    ::kill(run, SIGTSTP);
  } else {
    t.Type("\x1a");
  }
  ASSERT_TRUE(t.WaitUntil([&] { return StateOf(run) == 'T'; })) << "the run did not stop";
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Stopped"); })) << t.output();
  EXPECT_TRUE(t.WaitUntil([&] { return t.ModesRestored(); }));
  // Typed once the shell asks for a command, as a user would.
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.RowText(t.CursorRow()).substr(0, t.CursorColumn() - 1).ends_with("$ ");
  })) << t.output();
}

struct Shell {
  const char* name;
  // cppcheck-suppress unusedStructMember ; read through GetParam()'s tuple
  std::vector<std::string> argv;
};

const Shell kShells[] = {
    {"Bash", kBash},
    {"Dash", {"/bin/dash", "-i"}},
};

void PrintTo(const Shell& shell, std::ostream* out) {
  *out << shell.name;
}

// Ctrl+Z at the menu, or SIGTSTP from outside (true), then fg; under an
// interactive shell that has job control, as a user has it.
class StoppedUnderAShell : public ::testing::TestWithParam<std::tuple<Shell, bool>> {};

TEST_P(StoppedUnderAShell, BroughtBackWithFg) {
  const auto& [shell, from_outside] = GetParam();
  WorkDirectory work;
  work.WriteSetting(kHeader, {"Hello", "there"});
  PtyTerminal t(UnderAShell(shell.argv, work.path()));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("$ "); })) << t.error_output();
  t.Type(std::string(PARROTLY_BINARY) + " CONFIG.OLX\r");
  ASSERT_TRUE(t.WaitForText(13, 1, "      Which style? _")) << t.output();
  ASSERT_TRUE(t.WaitUntil([&] { return ChildrenOf(t.pid()).size() == 1; }));
  const pid_t run = ChildrenOf(t.pid())[0];
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll() || StateOf(run) == 'S'; }));

  ASSERT_NO_FATAL_FAILURE(StopUnderTheShell(t, run, from_outside));
  EXPECT_TRUE(t.CursorVisible());
  t.Type("echo typed\r");
  EXPECT_TRUE(t.WaitUntil([&] { return t.Shows("echo typed"); }))
      << "the shell's typing is not echoed:\n"
      << t.output();

  t.Type("fg\r");
  // The whole screen is painted again from the model, in raw mode.
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.RowText(13).substr(0, 20) == "      Which style? _" &&
           t.RowText(3).substr(33, 13) == "Parrotly v1.0" && !t.Shows("echo typed");
  })) << t.output();
  EXPECT_FALSE(t.CursorVisible());
  t.Type("5");
  ASSERT_TRUE(t.WaitForText(12, 10, "Which style? _")) << "a key needed Enter after fg";
  EXPECT_FALSE(t.Shows("5\r")) << "the key was echoed";
  t.Type("1y");
  ASSERT_TRUE(t.WaitUntil([&] { return ChildrenOf(t.pid()).empty(); }));
  EXPECT_TRUE(fs::exists(work.path() / "new.msg")) << "no reply after fg";
  t.Type("exit\r");
  EXPECT_TRUE(t.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(JobControl, StoppedUnderAShell,
                         ::testing::Combine(::testing::ValuesIn(kShells), ::testing::Bool()),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) +
                                  (std::get<1>(param_info.param) ? "Sigtstp" : "CtrlZ");
                         });

// A stop the run cannot see (SIGSTOP), and the shell's own modes meanwhile:
// SIGCONT takes raw mode again and repaints every cell.
TEST(JobControl, ContinuedAfterAStopItDidNotSeeTheRunTakesTheTerminalAgain) {
  WorkDirectory work;
  Prepare(kWaitPoints[0], work);
  PtyTerminal t(work.Options());
  StartAt(kWaitPoints[0], t);
  t.Signal(SIGSTOP);
  ASSERT_TRUE(t.WaitUntil([&] { return StateOf(t.pid()) == 'T'; }));
  t.ResetModes();
  const std::size_t before = t.output().size();
  t.Signal(SIGCONT);
  // xterm's home and erase below: the whole screen erased and painted again.
  ASSERT_TRUE(t.WaitUntil([&] {
    return t.output().find("\x1b[H\x1b[J", before) != std::string::npos;
  })) << "no repaint";
  ASSERT_TRUE(t.WaitUntil([&] { return (t.Modes().c_lflag & (ICANON | ECHO)) == 0; }))
      << "not in raw mode again";
  t.Type("1");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(work.Read("NEW.MSG"), SimpleReply("Hello\r\nthere\r\n"));
  ExpectTerminalRestored(t);
}

// The run has the file open: it is reading it.
bool HasOpen(pid_t pid, const fs::path& file) {
  const fs::path wanted = fs::weakly_canonical(file);
  std::error_code error;
  for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && fd != end; fd.increment(error)) {
    if (fs::read_symlink(fd->path(), error) == wanted) return true;
  }
  return false;
}

// A huge message (terabytes of byte 0s, hours of reading) is being read, the
// terminal raw: Ctrl+C breaks off the run as at a prompt, with "*Break*"
// where the cursor is and the closing wait, and the reply stays as it was.
TEST(KeysWhileReading, CtrlCBreaksOffTheRunAsAtAPrompt) {
  WorkDirectory work;
  work.WriteSetting(kHeader, {});
  work.Write("NEW.MSG", kOldReply);
  ASSERT_FALSE(MakeHuge(work.path() / "OLD.MSG")) << "no sparse file of terabytes here";
  PtyTerminal t(work.Options());
  ASSERT_TRUE(t.WaitUntil([&] { return HasOpen(t.pid(), work.path() / "OLD.MSG"); }));
  t.Type("\x03");
  ASSERT_TRUE(t.WaitForText(7, 1, "*Break*")) << "Ctrl+C went unheard: " << t.RowText(7);
  ASSERT_TRUE(t.WaitForText(8, 1, "Hit any key to return to system")) << t.RowText(8);
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
  t.Type("x");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
  ExpectTerminalRestored(t);
}

// A huge message takes long to read: the banner reaches the terminal while it
// is read, as the first frame would be sent, not a blank terminal until the
// menu.
TEST(LongRead, TheBannerShowsWhileAHugeMessageIsRead) {
  WorkDirectory work;
  work.WriteSetting(kHeader, {});
  work.Write("NEW.MSG", kOldReply);
  ASSERT_FALSE(MakeHuge(work.path() / "OLD.MSG")) << "no sparse file of terabytes here";
  PtyTerminal t(work.Options());
  ASSERT_TRUE(t.WaitUntil([&] { return t.BytesRead() > (64u << 20); }))
      << "the message is not being read";
  EXPECT_TRUE(t.WaitForText(3, 34, "Parrotly v1.0")) << "the terminal stays blank";
  EXPECT_FALSE(t.Shows("Which style?"));
  t.Signal(SIGTERM);
  ASSERT_TRUE(t.WaitForExit(std::chrono::seconds(30))) << "the read went on";
  EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
  ExpectTerminalRestored(t);
}

// Other keys typed while the message is read (here 256 MiB, a moment's
// reading) are not lost: they wait for the menu, as before.
TEST(KeysWhileReading, OtherKeysWaitForTheMenu) {
  WorkDirectory work;
  work.WriteSetting(kHeader, {});
  work.Write("NEW.MSG", kOldReply);
  fs::resize_file(work.path() / "OLD.MSG", 1ull << 28);
  PtyTerminal t(work.Options());
  ASSERT_TRUE(t.WaitUntil([&] { return HasOpen(t.pid(), work.path() / "OLD.MSG"); }));
  t.Type("1");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(
      work.Read("NEW.MSG").starts_with("Quoting Captain Flint in a message to Polly Perch"));
}

// The same read under a shell with job control: Ctrl+Z (or SIGTSTP from
// outside, true) stops the run like any program, fg lets the read go on in
// raw mode again, where Ctrl+C is the key that breaks it off.
class SuspendedRead : public ::testing::TestWithParam<bool> {};

TEST_P(SuspendedRead, FgLetsTheReadGoOn) {
  const bool from_outside = GetParam();
  WorkDirectory work;
  work.WriteSetting(kHeader, {});
  work.Write("NEW.MSG", kOldReply);
  ASSERT_FALSE(MakeHuge(work.path() / "OLD.MSG")) << "no sparse file of terabytes here";
  PtyTerminal t(UnderAShell(kBash, work.path()));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("$ "); })) << t.error_output();
  t.Type(std::string(PARROTLY_BINARY) + " CONFIG.OLX\r");
  ASSERT_TRUE(t.WaitUntil([&] { return ChildrenOf(t.pid()).size() == 1; }));
  const pid_t run = ChildrenOf(t.pid())[0];
  ASSERT_TRUE(t.WaitUntil([&] { return HasOpen(run, work.path() / "OLD.MSG"); }));

  ASSERT_NO_FATAL_FAILURE(StopUnderTheShell(t, run, from_outside));

  t.Type("fg\r");
  ASSERT_TRUE(t.WaitUntil([&] { return StateOf(run) != 'T' && !t.ModesRestored(); }))
      << "the run did not take the terminal again";
  EXPECT_TRUE(HasOpen(run, work.path() / "OLD.MSG")) << "the read did not go on";
  t.Type("\x03");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("*Break*"); })) << t.output();
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Hit any key to return to system"); }));
  // Keys typed during the closing wait's pause are dropped.
  const std::string syscall = "/proc/" + std::to_string(run) + "/syscall";
  ASSERT_TRUE(t.WaitUntil([&] { return WaitsWithoutTimeout(syscall); }));
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return ChildrenOf(t.pid()).empty(); }));
  EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
  t.Type("exit\r");
  EXPECT_TRUE(t.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(KeysWhileReading, SuspendedRead, ::testing::Bool(),
                         [](const auto& param_info) {
                           return param_info.param ? "Sigtstp" : "CtrlZ";
                         });

// A stop while the run's paint of the screen cannot go out; also for a run
// under another user (su, sudo -u; true), who may not open the terminal by
// its name.
class TerminalStopsReading : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(TerminalStopsReading, CannotHoldOffAStop) {
  const auto& [signal_number, other_user] = GetParam();
  if (other_user && (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)) {
    PARROTLY_SKIP_OUTSIDE_CI("another user needs root and /usr/bin/setpriv");
  }
  WorkDirectory work;
  Prepare(kWaitPoints[0], work);
  PtyOptions options = work.Options();
  if (other_user) {
    fs::permissions(work.path(), fs::perms::all);
    for (const auto& file : fs::directory_iterator(work.path())) {
      fs::permissions(file.path(), fs::perms::all);
    }
    options.binary = "/usr/bin/setpriv";
    // A copy in the folder: the build may be out of the other user's reach.
    options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                         work.CopyProgram(PARROTLY_BINARY).string(), "CONFIG.OLX"};
  }
  PtyTerminal t(options);
  StartAt(kWaitPoints[0], t);
  t.StopOutput();
  // A resize makes the run paint everything, which cannot go out now:
  // its write is refused and it waits for the terminal to take bytes.
  const std::uint64_t writes = t.WritesTried();
  t.Resize(24, 80);
  ASSERT_TRUE(t.WaitUnread([&] { return t.WritesTried() > writes && t.WaitingWithoutTimeout(); }));
  t.Signal(signal_number);
  EXPECT_TRUE(t.WaitForExit()) << "a blocked write held off the stop";
  t.ResumeOutput();
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalStopsReading,
                         ::testing::Combine(::testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                                            ::testing::Bool()),
                         [](const auto& param_info) {
                           return std::string(sigabbrev_np(std::get<0>(param_info.param))) +
                                  (std::get<1>(param_info.param) ? "AnotherUser" : "");
                         });

// The line about a reply that was not written goes to standard error once
// the terminal is given back; standard error (the terminal, or a pipe) has
// stopped taking bytes. A stop ends the run all the same; without one the
// line goes out once it is read again. The key comes from a pipe, where the
// test sees it taken.
struct StandardError {
  const char* name;
  bool on_terminal;
  bool stop;
};

void PrintTo(const StandardError& c, std::ostream* out) {
  *out << c.name;
}

class StandardErrorStopsReading : public ::testing::TestWithParam<StandardError> {};

TEST_P(StandardErrorStopsReading, CannotHoldOffAStop) {
  const std::string line = "parrotly: the reply was not written to NEW.MSG: Path/File access error";
  const StandardError& c = GetParam();
  WorkDirectory work;
  Prepare(kWaitPoints[0], work);
  fs::permissions(work.path() / "NEW.MSG",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  PtyOptions options = work.Options();
  options.stderr_on_terminal = c.on_terminal;
  options.stdin_piped = true;
  PtyTerminal t(options);
  StartAt(kWaitPoints[0], t);
  if (c.on_terminal) {
    t.FillOutput();
  } else {
    t.FillErrorPipe();
  }
  t.Type("1");
  // Once the key is read the reply is refused and the line is due.
  ASSERT_TRUE(t.WaitUnread([&] { return t.KeysTaken(); }));
  if (c.stop) {
    t.Signal(SIGTERM);
    EXPECT_TRUE(t.WaitUnread([&] { return t.exited(); })) << "a blocked write held off the stop";
  }
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
  if (!c.stop) {
    const std::string& said = c.on_terminal ? t.output() : t.error_output();
    EXPECT_NE(said.find(line), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StandardErrorStopsReading,
                         ::testing::Values(StandardError{"TheTerminalSigterm", true, true},
                                           StandardError{"TheTerminalReadAgain", true, false},
                                           StandardError{"APipeSigterm", false, true},
                                           StandardError{"APipeReadAgain", false, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

std::string DescriptorTarget(pid_t pid, int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
      .string();
}

TEST(Descriptors, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  {
    SCOPED_TRACE("standard input closed: no keys, the run ends at once");
    WorkDirectory work;
    Prepare(kWaitPoints[0], work);
    PtyTerminal t(work.Options().Closed(STDIN_FILENO));
    ASSERT_TRUE(t.WaitForExit()) << "the run waits for ever";
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(work.Read("NEW.MSG"), kOldReply);
  }
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
    WorkDirectory work;
    Prepare(kWaitPoints[0], work);
    PtyTerminal t(work.Options().Closed(fd));
    StartAt(kWaitPoints[0], t);
    EXPECT_EQ(DescriptorTarget(t.pid(), fd), "/dev/null");
    t.Type("1");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(work.Read("NEW.MSG"), SimpleReply("Hello\r\nthere\r\n"));
  }
  {
    SCOPED_TRACE("standard output closed: the report goes there, not over the screen");
    WorkDirectory work;
    Prepare(kWaitPoints[2], work);
    PtyTerminal t(work.Options().Closed(STDOUT_FILENO));
    ASSERT_TRUE(t.WaitForText(3, 34, "Parrotly v1.0"));
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_FALSE(t.Shows("File not found"));
    EXPECT_EQ(t.exit_code(), 0);
  }
}

bool HasRepeat(const std::string& out) {
  return std::regex_search(out, std::regex("\x1b\\[[0-9]+b"));
}

bool HasControlBesides(const std::string& out, const std::string& allowed) {
  for (const char c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 || b == 0x7f) && allowed.find(c) == std::string::npos) return true;
  }
  return false;
}

const std::string kTopRowUtf8 = [] {
  std::string row = "\xe2\x95\x94";  // ╔
  for (int i = 0; i < 78; ++i) row += "\xe2\x95\x90";
  return row + "\xe2\x95\x97";
}();

bool EveryCell(const PtyTerminal& t, const std::function<bool(const ShownCell&)>& holds) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (!holds(t.CellAt(r, c))) return false;
    }
  }
  return true;
}

// What reaches the terminal for each terminal type and locale. The message
// has an e acute (130) and a smiley (1), which some charsets lack.
TEST(TerminalKinds, WhatReachesTheTerminalByTypeAndCharset) {
  const TestLocales locales;
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::function<void(const std::string& out, const PtyTerminal& t)> check;
  };
  const std::string top437 = "\xc9" + Repeat(78, '\xcd') + "\xbb";
  const std::vector<Case> cases = {
      {"xterm-256color, UTF-8: glyphs, repeats, erase with the background",
       {"TERM=xterm-256color"},
       [&](const std::string& out, const PtyTerminal& t) {
         EXPECT_NE(out.find(kTopRowUtf8), std::string::npos) << "box lines are not repeated";
         EXPECT_NE(out.find(" \x1b[77b"), std::string::npos) << "spaces are";
         EXPECT_NE(out.find("42m\x1b[H\x1b[J"), std::string::npos) << "no erase in green";
         EXPECT_EQ(t.RowText(1), top437);
         EXPECT_EQ(t.RowText(10).substr(0, 10), "caf\x82 \x01 bar");
       }},
      {"screen: no bce, no rep: every cell painted",
       {"TERM=screen"},
       [&](const std::string& out, const PtyTerminal& t) {
         EXPECT_FALSE(HasRepeat(out));
         EXPECT_NE(out.find(kTopRowUtf8), std::string::npos);
         EXPECT_EQ(t.RowText(1), top437);
       }},
      {"screen, 8 colours: no bright colour codes, bold for them",
       {"TERM=screen"},
       [&](const std::string& out, const PtyTerminal& t) {
         EXPECT_TRUE(EveryCell(t, [](const ShownCell& cell) { return cell.fore < 8; }));
         EXPECT_NE(out.find("\x1b[1m"), std::string::npos);
         EXPECT_EQ(t.CellAt(3, 34).fore, 7) << "Parrotly v1.0 in bold light grey";
       }},
      {"vt100, no colours: reverse and bold",
       {"TERM=vt100"},
       [&](const std::string& out, const PtyTerminal& t) {
         EXPECT_TRUE(EveryCell(t, [](const ShownCell& cell) {
           return cell.fore == -1 && cell.back == -1;
         })) << "a colour shown";
         EXPECT_NE(out.find("\x1b[7m"), std::string::npos);
         EXPECT_EQ(t.RowText(1), top437);
       }},
      {"the C locale counts as UTF-8",
       {"LC_ALL=C"},
       [&](const std::string& out, const PtyTerminal& t) {
         EXPECT_NE(out.find("\xe2\x95\x94"), std::string::npos);
         EXPECT_EQ(t.RowText(1), top437);
       }},
      {"code page 437: the bytes, controls as stand-ins",
       {"LC_ALL=en_US.IBM437", "LOCPATH=" + locales.path().string()},
       [&](const std::string& out, const PtyTerminal&) {
         EXPECT_NE(out.find(top437), std::string::npos) << "box lines are not repeated";
         EXPECT_NE(out.find("caf\x82 o bar"), std::string::npos);
         EXPECT_FALSE(HasControlBesides(out, "\x1b\r\n"));
       }},
      {"Latin-1: what it has, ASCII for the rest",
       {"LC_ALL=en_US.ISO-8859-1", "LOCPATH=" + locales.path().string()},
       [&](const std::string& out, const PtyTerminal&) {
         EXPECT_NE(out.find("+=\x1b[77b+"), std::string::npos);
         EXPECT_NE(out.find("caf\xe9 o bar"), std::string::npos);
         EXPECT_EQ(out.find("\xe2\x95"), std::string::npos) << "UTF-8 box lines";
       }},
      {"dumb: plain rows, no escape sequences",
       {"TERM=dumb"},
       [&](const std::string& out, const PtyTerminal&) {
         EXPECT_EQ(out.find('\x1b'), std::string::npos);
         EXPECT_NE(out.find(kTopRowUtf8 + "\r\n"), std::string::npos);
         EXPECT_NE(out.find("\r\n      Which style? _\r\n"), std::string::npos);
       }},
      {"no terminal type at all: as dumb",
       {"TERM="},
       [&](const std::string& out, const PtyTerminal&) {
         EXPECT_EQ(out.find('\x1b'), std::string::npos);
         EXPECT_NE(out.find("      Which style? _\r\n"), std::string::npos);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDirectory work;
    work.WriteSetting(kHeader, {"caf\x82 \x01 bar", "there"});
    PtyOptions options = work.Options();
    options.environment = c.env;
    PtyTerminal t(options);
    ASSERT_TRUE(t.WaitUntil([&] { return t.output().find("Which style? ") != std::string::npos; }));
    t.Type("51");
    ASSERT_TRUE(t.WaitUntil([&] { return t.output().find("[Y/n] ") != std::string::npos; }));
    ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
    c.check(t.output(), t);
    t.Type("y");
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0);
    // The files are never converted.
    EXPECT_EQ(work.Read("new.msg"), SimpleReply("caf\x82 \x01 bar\r\nthere\r\n"));
  }
}

// Under luit, as a user shows a program of another charset on a UTF-8
// terminal: the screen is the model's, and nothing wraps. luit hands each
// byte on as a UTF-8 character, which an xterm repeats and tmux does not.
TEST(TerminalKinds, UnderLuitTheScreenIsTheModels) {
  const TestLocales locales;
  struct Case {
    const char* encoding;
    const char* locale;
    std::string top;
    std::string message_row;
  };
  const Case cases[] = {
      {"CP437", "en_US.IBM437", "\xc9" + Repeat(78, '\xcd') + "\xbb", "caf\x82 o bar"},
      {"ISO8859-1", "en_US.ISO-8859-1", "+" + Repeat(78, '=') + "+", "caf\x82 o bar"},
  };
  for (const bool repeats_any_character : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.encoding) + (repeats_any_character ? ", as xterm" : ", as tmux"));
      WorkDirectory work;
      work.WriteSetting(kHeader, {"caf\x82 \x01 bar", "there"});
      PtyOptions options = work.Options();
      options.binary = "/usr/bin/luit";
      options.repeats_any_character = repeats_any_character;
      options.arguments = {"-encoding", c.encoding, "--", PARROTLY_BINARY, "CONFIG.OLX"};
      options.Env("LC_ALL", c.locale).Env("LOCPATH", locales.path().string());
      PtyTerminal t(options);
      ASSERT_TRUE(t.WaitForText(13, 1, "      Which style? _")) << t.output();
      EXPECT_EQ(t.RowText(1), c.top);
      EXPECT_EQ(t.RowText(3).substr(0, 1),
                c.top == "\xc9" + Repeat(78, '\xcd') + "\xbb" ? "\xba" : "|");
      EXPECT_EQ(t.RowText(3).substr(33, 13), "Parrotly v1.0") << "the banner wrapped";
      EXPECT_EQ(t.CellAt(3, 34).fore, 15);
      EXPECT_EQ(t.CellAt(9, 10).back, 2);
      t.Type("51");
      ASSERT_TRUE(t.WaitForText(13, 1, "Is this the style you want? [Y/n] ")) << t.output();
      EXPECT_EQ(t.RowText(10).substr(0, 10), c.message_row);
      t.Type("y");
      EXPECT_TRUE(t.WaitForExit());
    }
  }
}

}  // namespace
}  // namespace parrotly::testing
