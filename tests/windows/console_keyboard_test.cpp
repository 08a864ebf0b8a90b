// SPDX-License-Identifier: MIT
#include "windows/console_keyboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "terminal/key_decoder.h"
#include "tests/support/test_clock.h"

namespace parrotly {
namespace {

using std::chrono::milliseconds;

// Drives ConsoleKeyboard through an anonymous pipe and a test clock, to pin down when held bytes
// turn into keys. A test sends bytes, moves the clock and polls: an empty string means nothing is
// ready yet, and an extended key comes back as the two bytes Ext builds, a zero and a code. The
// zero is why Ext fills the string from a list, since a plain literal would end there.
std::string Ext(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

// Keys from a pipe, as a script sends them, with the waits for the rest of a
// key's bytes on the test's clock: a sleep there moves the clock on at once.
class PipedKeys : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0)); }
  void TearDown() override {
    ::CloseHandle(read_end);
    // CloseWriteEnd may have closed this handle already and left null behind, so that it isn't
    // closed twice.
    if (write_end != nullptr) ::CloseHandle(write_end);
  }
  void Send(std::string_view bytes) {
    DWORD wrote = 0;
    ASSERT_TRUE(
        ::WriteFile(write_end, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr));
    ASSERT_EQ(wrote, bytes.size());
  }
  void CloseWriteEnd() {
    ::CloseHandle(write_end);
    write_end = nullptr;
  }
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  testing::TestClock clock;
};

TEST_F(PipedKeys, ALoneEscIsTheEscKeyOnceItsWaitHasPassed) {
  ConsoleKeyboard keyboard(read_end, false, nullptr, &clock);
  Send("\x1b");
  EXPECT_EQ(keyboard.Poll(), "");
  // Stops one millisecond short of the limit, then steps onto it, so the test fixes the exact
  // moment at which the Esc counts.
  clock.Advance(KeyDecoder::kEscapeTimeout - milliseconds{1});
  EXPECT_EQ(keyboard.Poll(), "") << "a moment early";
  clock.Advance(milliseconds{1});
  EXPECT_EQ(keyboard.Poll(), "\x1b");

  // Wait sleeps out the rest of the wait, then the Esc counts.
  Send("\x1b");
  EXPECT_EQ(keyboard.Poll(), "");
  const auto before = clock.Now();
  keyboard.Wait();
  EXPECT_EQ(clock.Now() - before, KeyDecoder::kEscapeTimeout);
  EXPECT_EQ(keyboard.Poll(), "\x1b");
}

TEST_F(PipedKeys, ASequenceSplitAcrossTheEscWaitIsStillOneKey) {
  ConsoleKeyboard keyboard(read_end, false, nullptr, &clock);
  // The 1 is a whole key and comes out at once, while the bytes from Esc on are held as the start
  // of a sequence.
  Send("1\x1b[1");
  EXPECT_EQ(keyboard.Poll(), "1");
  EXPECT_EQ(keyboard.Poll(), "");
  clock.Advance(KeyDecoder::kSequenceTimeout - milliseconds{1});
  Send("5~");
  EXPECT_EQ(keyboard.Poll(), Ext(63)) << "F5";

  Send("\x1b[1");
  EXPECT_EQ(keyboard.Poll(), "");
  // With the full wait gone, the held bytes Esc [ 1 are given up as a sequence: Esc and [ become
  // Alt+[, and the 1 follows as a key of its own.
  clock.Advance(KeyDecoder::kSequenceTimeout);
  EXPECT_EQ(keyboard.Poll(), Ext(26)) << "what came counts as typed: Alt+[";
  EXPECT_EQ(keyboard.Poll(), "1");
}

TEST_F(PipedKeys, TheEndOfThePipeReleasesWhatIsHeldAndEndsTheRun) {
  ConsoleKeyboard keyboard(read_end, false, nullptr, &clock);
  Send("x\x1b");
  CloseWriteEnd();
  EXPECT_EQ(keyboard.Poll(), "x");
  // The clock isn't advanced here: the closed pipe lets the Esc go. Only when nothing is held any
  // more does the next Wait throw RunStopped.
  keyboard.Wait();
  EXPECT_EQ(keyboard.Poll(), "\x1b") << "a lone Esc at the end is the Esc key";
  try {
    keyboard.Wait();
    ADD_FAILURE() << "the wait went on after the end";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.why, RunStopped::Why::kInputEnded);
  }
}

}  // namespace
}  // namespace parrotly
