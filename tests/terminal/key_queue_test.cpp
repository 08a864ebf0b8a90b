// SPDX-License-Identifier: MIT
#include "terminal/key_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/pc_keys.h"

namespace parrotly {
namespace {

using std::chrono::milliseconds;
using TimePoint = KeyQueue::TimePoint;

// Tests KeyQueue, which decodes fed bytes into queued keys and holds back an unfinished sequence
// until its wait has passed. No clock is read: the tests hand in time points counted from this
// fixed start, so they can stand exactly one millisecond before a deadline.
const TimePoint kStart{};

// Leaves the queue empty, so a second call on it shows just the keys added since. Bytes still held
// back do not count as queued and stay where they are.
std::vector<std::string> Drain(KeyQueue& queue) {
  std::vector<std::string> keys;
  while (!queue.Empty()) keys.push_back(queue.Pop());
  return keys;
}

// What is held back counts as it stands once its wait has passed, and not a
// moment before: 40 ms for a lone Esc, 500 ms for the rest of a sequence or
// of a UTF-8 character that has begun.
TEST(KeyQueue, WhatIsHeldBackCountsOnceItsWaitHasPassed) {
  struct Case {
    const char* what;
    std::string bytes;
    milliseconds wait;
    std::vector<std::string> keys;
  };
  // The waits are written out as numbers, so a change to the decoder's timeouts shows up here.
  const Case cases[] = {
      {"a lone Esc", "\x1b", milliseconds{40}, {"\x1b"}},
      {"Esc and [", "\x1b[", milliseconds{500}, {ExtendedKeyText(26)}},
      {"F5 split after its first digit", "\x1b[1", milliseconds{500}, {ExtendedKeyText(26), "1"}},
      {"the lead byte of a UTF-8 character", "\xc3", milliseconds{500}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyQueue queue;
    queue.Feed(c.bytes, kStart);
    EXPECT_EQ(queue.WaitLeft(kStart), c.wait);
    queue.Expire(kStart + c.wait - milliseconds{1});
    EXPECT_TRUE(queue.Empty()) << "a moment early";
    EXPECT_EQ(queue.WaitLeft(kStart + c.wait - milliseconds{1}), milliseconds{1});
    // The deadline itself counts as passed: a lone Esc is still held at 39 ms and released at 40
    // ms.
    queue.Expire(kStart + c.wait);
    EXPECT_EQ(Drain(queue), c.keys);
    EXPECT_EQ(queue.WaitLeft(kStart + c.wait), std::nullopt) << "nothing is held back now";
  }
}

TEST(KeyQueue, TheRestOfASequenceWithinItsWaitMakesOneKey) {
  KeyQueue queue;
  queue.Feed("\x1b", kStart);
  queue.Feed("[1", kStart + milliseconds{39});
  EXPECT_EQ(queue.WaitLeft(kStart + milliseconds{39}), milliseconds{500})
      << "once the sequence has begun, the longer wait, from its last byte";
  // This comes before the deadline of 539 ms and moves it to 1000 ms, so Expire at 999 ms releases
  // nothing and the "~" completes "\x1b[15~", F5.
  queue.Feed("5", kStart + milliseconds{500});
  queue.Expire(kStart + milliseconds{999});
  EXPECT_TRUE(queue.Empty()) << "each byte gives the rest the whole wait again";
  queue.Feed("~", kStart + milliseconds{999});
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{ExtendedKeyText(63)}));
}

TEST(KeyQueue, WholeKeysQueueAfterDecodedOnesAndTheEndReleasesWhatIsHeld) {
  KeyQueue queue;
  queue.Feed("ab\x1b", kStart);
  // A pushed key does not wait for the held Esc: it is delivered first, although the Esc was fed
  // earlier.
  queue.Push(std::string(kBreakKey));
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"a", "b", "\x03"}));
  queue.InputEnded();
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"\x1b"}))
      << "no more bytes will come: the Esc counts at once";
  EXPECT_EQ(queue.Pop(), "") << "an empty queue gives the empty text";
}

TEST(KeyQueue, TheSetAsideCharacterIsNoKeyButIsNoted) {
  KeyQueue queue;
  queue.SetAside(26);  // Ctrl+Z as the terminal's suspend key
  // The literal is split because b is a hex digit and would otherwise become part of the escape.
  queue.Feed(
      "a\x1a"
      "b",
      kStart);
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(queue.TakeSetAside());
  EXPECT_FALSE(queue.TakeSetAside()) << "taken once";

  KeyQueue plain;
  plain.Feed("\x1a", kStart);
  EXPECT_EQ(Drain(plain), (std::vector<std::string>{"\x1a"})) << "without one, Ctrl+Z is a key";
}

TEST(KeyQueue, ClearDropsTheQueuedKeysAndWhatIsHeldBack) {
  KeyQueue queue;
  queue.Feed("ab\x1b[", kStart);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.WaitLeft(kStart), std::nullopt);
  // Had "\x1b[" survived the Clear, this A would complete "\x1b[A", the Up key.
  queue.Feed("A", kStart);
  EXPECT_EQ(Drain(queue), (std::vector<std::string>{"A"})) << "not Up";
}

}  // namespace
}  // namespace parrotly
