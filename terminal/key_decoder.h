// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly {

// Turns the bytes a terminal sends for key presses into key texts: one
// character for an ordinary key, code 0 and the PC scan code for an extended
// key. It does no I/O: the keyboard feeds it what it read and tells it when
// the timeout (Timeout()) has passed with nothing more coming.
//
// Choices where terminals and the PC keyboard do not line up:
// - Esc followed by a key within the escape timeout is that key with Alt, as
//   terminals send it: the PC's code 0 and the scan code of Alt with that key
//   on a US layout, or nothing where the PC has none (Alt+Space, Alt+é). Esc
//   Esc before a sequence is that sequence with Alt. Only a lone Esc is Esc.
// - CR followed by LF is one Enter, so scripts with either line end work.
// - Ctrl+Space (NUL) is the PC's 0, 3. Modifiers count Alt first, then Ctrl,
//   then Shift, as the PC does; Shift alone leaves cursor keys unchanged.
// - Typed UTF-8 outside the upper half of code page 437, broken UTF-8 and
//   unknown sequences are dropped.
class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence before it counts as
  // the Esc key.
  static constexpr std::chrono::milliseconds kEscapeTimeout{40};
  // How long the rest of a sequence whose start has come (Esc and [ or O, or
  // a UTF-8 lead byte) is waited for: a slow link can split a key's bytes, and
  // the digits of an F5 taken as typed would pick a style.
  static constexpr std::chrono::milliseconds kSequenceTimeout{500};
  // The wait for what is held back now.
  std::chrono::milliseconds Timeout() const {
    return held_.size() == 1 && held_[0] == '\x1b' ? kEscapeTimeout : kSequenceTimeout;
  }

  // Decodes bytes; complete keys are appended to keys.
  void Feed(std::string_view bytes, std::vector<std::string>& keys);
  // Nothing more came within the timeout: what is held back becomes keys.
  void TimeoutPassed(std::vector<std::string>& keys);
  // Bytes are held back waiting for the rest of a sequence.
  bool Pending() const { return !held_.empty(); }
  // Drops what is held back.
  void Reset();

 private:
  void Take(unsigned char byte, std::vector<std::string>& keys);
  void TakeEscape(unsigned char byte, std::vector<std::string>& keys);
  void TakeUtf8(unsigned char byte, std::vector<std::string>& keys);
  void FinishSequence(std::vector<std::string>& keys);
  void Release(std::vector<std::string>& keys);
  void Plain(unsigned char byte, std::vector<std::string>& keys);

  std::string held_;  // an escape sequence or a UTF-8 character in progress
  int utf8_left_ = 0;
  bool alt_ = false;             // an Esc came before the one held: the key has Alt
  bool drop_character_ = false;  // the UTF-8 character in progress came with Alt
  bool after_cr_ = false;        // a LF right after CR belongs to the same Enter
};

}  // namespace parrotly
