// SPDX-License-Identifier: MIT
#include "terminal/key_queue.h"

#include <utility>

namespace parrotly {

// Feed, InputEnded and Expire let the decoder append to decoded_, then come here: the set-aside
// character only raises its flag, and the rest moves in order behind the keys already queued.
void KeyQueue::TakeDecoded() {
  for (auto& key : decoded_) {
    // Without the cast, a character from 0x80 up would be negative where char is signed and never
    // match.
    if (set_aside_ >= 0 && key.size() == 1 && static_cast<unsigned char>(key[0]) == set_aside_) {
      set_aside_came_ = true;
      continue;
    }
    keys_.push_back(std::move(key));
  }
  decoded_.clear();
}

void KeyQueue::Feed(std::string_view bytes, TimePoint now) {
  decoder_.Feed(bytes, decoded_);
  // Each byte that comes gives the rest of its sequence the whole wait again.
  if (decoder_.Pending()) held_since_ = now;
  TakeDecoded();
}

void KeyQueue::InputEnded() {
  decoder_.TimeoutPassed(decoded_);
  TakeDecoded();
}

void KeyQueue::Expire(TimePoint now) {
  if (!decoder_.Pending() || now - held_since_ < decoder_.Timeout()) return;
  decoder_.TimeoutPassed(decoded_);
  TakeDecoded();
}

std::optional<std::chrono::milliseconds> KeyQueue::WaitLeft(TimePoint now) const {
  if (!decoder_.Pending()) return std::nullopt;
  const auto left = held_since_ + decoder_.Timeout() - now;
  if (left <= TimePoint::duration::zero()) return std::chrono::milliseconds{0};
  // Rounded up: 0.4 ms left gives 1, as a wait of 0 would end while Expire still holds the bytes
  // back.
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

std::string KeyQueue::Pop() {
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

// A set-aside character already noted stays noted for TakeSetAside.
void KeyQueue::Clear() {
  keys_.clear();
  decoded_.clear();
  decoder_.Reset();
}

}  // namespace parrotly
