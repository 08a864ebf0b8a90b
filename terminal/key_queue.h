// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/clock.h"
#include "terminal/key_decoder.h"

namespace parrotly {

// The keys a keyboard has gathered and not yet handed out: bytes through the
// key decoder, with the time the bytes it holds back came, and keys that
// arrive whole (a console's key events, Ctrl+C from a signal). It does no
// I/O and reads no clock: the keyboard tells it the time.
class KeyQueue {
 public:
  using TimePoint = Clock::TimePoint;

  // A character the terminal hands over as a byte but that asks for
  // something (the suspend key): it is set aside, not queued. -1 for none.
  void SetAside(int character) { set_aside_ = character; }

  // Bytes read at `now`.
  void Feed(std::string_view bytes, TimePoint now);
  // A whole key, after those queued.
  void Push(std::string key) { keys_.push_back(std::move(key)); }
  // No more bytes will come: what is held back counts now.
  void InputEnded();
  // What is held back counts as it stands once its wait has passed at `now`.
  void Expire(TimePoint now);
  // The wait left at `now` before what is held back counts; none when
  // nothing is held back.
  std::optional<std::chrono::milliseconds> WaitLeft(TimePoint now) const;

  bool Empty() const { return keys_.empty(); }
  // The key is among those queued.
  bool Holds(std::string_view key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
  }
  // The next key; the empty text when none is queued.
  std::string Pop();
  // The set-aside character came since the last call.
  bool TakeSetAside() { return std::exchange(set_aside_came_, false); }
  // Drops every queued key and what is held back.
  void Clear();

 private:
  void TakeDecoded();

  KeyDecoder decoder_;
  std::vector<std::string> decoded_;
  std::deque<std::string> keys_;
  TimePoint held_since_{};
  int set_aside_ = -1;
  bool set_aside_came_ = false;
};

}  // namespace parrotly
