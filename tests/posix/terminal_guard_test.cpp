// SPDX-License-Identifier: MIT
#include "posix/terminal_guard.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "posix/terminfo.h"
#include "terminal/frame_renderer.h"

namespace parrotly {
namespace {

// Compares the four flag words and the control characters field by field; line speeds are left
// out, so a change to them alone goes unnoticed.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Each test gets its own pseudo-terminal. The guard works on the slave side, the master side reads
// back what was written to it, and `before` holds the modes that must be in force again once a
// guard is gone.
class TerminalGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::tcgetattr(slave, &before);
    // Without this, the checks that a guard clears ICANON could pass on a terminal that never had
    // it set.
    ASSERT_NE(before.c_lflag & ICANON, 0u) << "a fresh pty is in its cooked mode";
  }
  void TearDown() override {
    ::close(master);
    ::close(slave);
  }
  termios Now() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }
  // Until openpty succeeds these stay -1, so the closes in TearDown, which runs even after a
  // failed SetUp, just fail with EBADF.
  int master = -1;
  int slave = -1;
  termios before{};
};

TEST_F(TerminalGuardTest, RawForTheRunAndRestoredAfter) {
  {
    TerminalGuard guard(slave, TerminalGuard::Mode::kKeyboard, -1);
    EXPECT_TRUE(guard.modes_changed());
    const termios run = Now();
    EXPECT_EQ(run.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(run.c_iflag & (ICRNL | IXON), 0u) << "Enter arrives as CR, Ctrl+S as a key";
    // With VMIN at 1 a read can return as soon as a single byte has arrived, without waiting for a
    // whole line.
    EXPECT_EQ(run.c_cc[VMIN], 1);
  }
  EXPECT_TRUE(SameModes(Now(), before));
}

// The exception is caught inside the test so that the stack is unwound: the guard's destructor has
// run before the handler is entered.
TEST_F(TerminalGuardTest, RestoredWhenAnExceptionLeavesTheRun) {
  try {
    TerminalGuard guard(slave, TerminalGuard::Mode::kKeyboard, -1);
    throw std::runtime_error("out");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(SameModes(Now(), before));
}

TEST_F(TerminalGuardTest, ScreenOnlyStopsEchoButKeepsSignals) {
  TerminalGuard guard(slave, TerminalGuard::Mode::kScreenOnly, -1);
  const termios run = Now();
  EXPECT_EQ(run.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(run.c_lflag & ISIG, 0u);
  // Restores while the guard is still alive; its destructor runs later all the same, so restoring
  // has to bear being done twice.
  guard.Restore();
  EXPECT_TRUE(SameModes(Now(), before));
}

TEST_F(TerminalGuardTest, SignalHandlersAreGivenBack) {
  struct sigaction old {};
  ::sigaction(SIGWINCH, nullptr, &old);
  {
    // With -1 for the keyboard there are no modes to change, yet the signal handlers are installed
    // all the same.
    TerminalGuard guard(-1, TerminalGuard::Mode::kKeyboard, -1);
    EXPECT_FALSE(guard.modes_changed());
    struct sigaction during {};
    ::sigaction(SIGWINCH, nullptr, &during);
    EXPECT_NE(during.sa_handler, old.sa_handler);
    ::raise(SIGINT);
    EXPECT_FALSE(guard.StopRequested()) << "SIGINT is Ctrl+C, not a stop";
    // Taking the interrupt also clears it: one SIGINT gives true once, then false.
    EXPECT_TRUE(guard.TakeInterrupt());
    EXPECT_FALSE(guard.TakeInterrupt());
    ::raise(SIGTERM);
    EXPECT_TRUE(guard.StopRequested());
  }
  struct sigaction after {};
  ::sigaction(SIGWINCH, nullptr, &after);
  EXPECT_EQ(after.sa_handler, old.sa_handler);
  TerminalGuard next(-1, TerminalGuard::Mode::kKeyboard, -1);
  EXPECT_FALSE(next.StopRequested()) << "a new run starts without the old request";
}

TEST_F(TerminalGuardTest, ASignalTheRunWasStartedWithIgnoredStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // Dispositions belong to the whole process, so the earlier one is kept and put back for the
  // tests that run after this.
  struct sigaction old {};
  ::sigaction(SIGUSR1, &ignore, &old);
  {
    TerminalGuard guard(slave, TerminalGuard::Mode::kKeyboard, -1);
    struct sigaction during {};
    ::sigaction(SIGUSR1, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN) << "nohup and the like must keep working";
    ::sigaction(SIGUSR2, nullptr, &during);
    EXPECT_NE(during.sa_handler, SIG_DFL) << "SIGUSR2 would end the run without the modes";
  }
  ::sigaction(SIGUSR1, &old, nullptr);
}

// Whether a signal's default action ends the process, as the system does
// it: a child raises it with the default action in force.
bool DefaultActionEndsTheProcess(int signal_number) {
  // The signal is raised in a child, so that only the child dies of it.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(signal_number, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    // A signal mask is inherited across fork. Were this signal blocked, raise would leave it
    // pending and the child would exit with 0, as if the signal were harmless.
    sigaddset(&one, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal_number);
    ::_exit(0);  // ignored, or continued after a stop
  }
  // WUNTRACED makes waitpid report a stopped child too; without it a signal such as SIGTSTP would
  // leave the parent waiting forever.
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // A stopped child is still alive, so it is killed and reaped first. Stopping does not count as
    // ending.
    return false;
  }
  // SIGTERM kills the child and gives true; SIGCHLD is ignored by default, so the child reaches
  // its exit with 0 and this gives false.
  return WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
}

// Every signal that would end the run without its terminal given back is
// caught, whatever the system adds: the table of fatal signals misses none.
TEST_F(TerminalGuardTest, CatchesEverySignalWhoseDefaultActionEndsTheProcess) {
  std::vector<int> ending;
  for (int s = 1; s <= SIGRTMAX; ++s) {
    // SIGKILL cannot be caught; the platform ignores SIGPIPE and SIGXFSZ.
    if (s == SIGKILL || s == SIGPIPE || s == SIGXFSZ || s == SIGSTOP) continue;
    if (s > SIGSYS && s < SIGRTMIN) continue;  // the C library's own
    if (DefaultActionEndsTheProcess(s)) ending.push_back(s);
  }
  // An empty or short list would let the loop below pass having checked next to nothing.
  ASSERT_GT(ending.size(), 20u) << "the check itself found too few";
  // Read before the guard exists, and parallel to `ending`: entry i is the disposition of signal
  // ending[i].
  std::vector<struct sigaction> earlier(ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) ::sigaction(ending[i], nullptr, &earlier[i]);
  TerminalGuard guard(slave, TerminalGuard::Mode::kKeyboard, -1);
  for (std::size_t i = 0; i < ending.size(); ++i) {
    SCOPED_TRACE("signal " + std::to_string(ending[i]) + " (" +
                 std::string(::sigdescr_np(ending[i]) ? ::sigdescr_np(ending[i]) : "?") + ")");
    struct sigaction during {};
    ::sigaction(ending[i], nullptr, &during);
    EXPECT_NE(during.sa_handler, SIG_DFL);
    // An ignored signal may rightly keep its disposition. For the others, differing from SIG_DFL
    // is not enough: a handler installed earlier, by a sanitizer for instance, would pass that
    // check without the guard having done anything.
    if (earlier[i].sa_handler != SIG_IGN) {
      EXPECT_NE(during.sa_handler, earlier[i].sa_handler);
    }
  }
}

TEST_F(TerminalGuardTest, TheSuspendKeyIsTheTerminalsOwn) {
  // `key` is the suspend character the guard should report, or -1 when no key can suspend: either
  // the character is disabled, or ISIG is off and 26 has no effect although it is still set.
  const struct {
    const char* name;
    cc_t vsusp;
    bool isig;
    int key;
  } cases[] = {
      {"Ctrl+Z", 26, true, 26},
      {"set to Ctrl+Y", 25, true, 25},
      {"disabled", _POSIX_VDISABLE, true, -1},
      {"no signal keys at all", 26, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    termios modes = before;
    modes.c_cc[VSUSP] = c.vsusp;
    if (!c.isig) modes.c_lflag &= ~ISIG;
    // Set before the guard is made, since the guard has to report the key from the user's modes,
    // not from its own.
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
    TerminalGuard guard(slave, TerminalGuard::Mode::kKeyboard, -1);
    EXPECT_EQ(guard.suspend_character(), c.key);
    // Must come before the terminal is reset below: a guard still active would put this case's
    // modes back at the end of the loop body, after the reset.
    guard.Restore();
    ::tcsetattr(slave, TCSANOW, &before);
  }
}

// A crash in a child that holds the guard: the handler restores the modes and
// writes the screen reset, then the signal ends the child.
TEST_F(TerminalGuardTest, ACrashRestoresTheModesBeforeTheProcessDies) {
  for (int signal_number : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Here the slave is also the output, so the reset sequence written on the crash can be read
      // from the master.
      TerminalGuard guard(slave, TerminalGuard::Mode::kKeyboard, slave, ScreenReset(XtermTraits()));
      ::raise(signal_number);
      ::_exit(0);
    }
    int status = 0;
    // Waiting first ensures that the child's handler has finished before the modes and the output
    // are looked at.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit code 0 means that raise returned and the child ran on. A non-zero exit is accepted as
    // well as a death by signal.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the crash ends the process";
    // Modes belong to the terminal, not to a descriptor or process, so the parent sees what the
    // child's handler restored.
    EXPECT_TRUE(SameModes(Now(), before));
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    // The terminal's own modes are back by then (its LF is CR LF), and a
    // sanitizer's report may end the child with a second signal.
    EXPECT_TRUE(std::string(buffer, static_cast<std::size_t>(n))
                    .starts_with("\x1b(B\x1b[m\x1b[0 q\x1b[?12l\x1b[?25h\r\r\n"));
  }
}

}  // namespace
}  // namespace parrotly
