// SPDX-License-Identifier: MIT
// The key decoder over arbitrary terminal bytes, with the escape timeout
// passing at arbitrary points. Every key it gives must be a key text the menus
// and the line editor know (one character, or code 0 and a scan code), no
// byte may give more than one key except a held-back sequence let go, nothing
// stays held back once the timeout has passed, and how the bytes are split
// into reads must not matter.
// Input: pieces separated by byte 255 (255 itself cannot come from a
// terminal in UTF-8); the timeout passes after each piece whose first byte is
// odd.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "terminal/key_decoder.h"

namespace {

using parrotly::KeyDecoder;
using parrotly::fuzzing::Check;

void CheckKey(const std::string& key) {
  if (key.size() == 1) {
    const auto c = static_cast<unsigned char>(key[0]);
    Check(c != 0, "a one-character key of code 0 (that is an extended key)");
    Check(c != '\n', "a line feed as a key: Enter is 13");
    Check(c != 0x7f, "DEL as a key: Backspace is 8");
    return;
  }
  Check(key.size() == 2, "a key text of neither one nor two characters");
  Check(key[0] == '\0' && key[1] != '\0', "a two-character key that is not code 0 and a scan code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\xff', start), input.size());
    pieces.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  KeyDecoder whole;
  KeyDecoder bytewise;
  std::vector<std::string> whole_keys;
  std::vector<std::string> bytewise_keys;
  std::size_t fed = 0;
  for (const std::string_view piece : pieces) {
    whole.Feed(piece, whole_keys);
    for (std::size_t i = 0; i < piece.size(); ++i) bytewise.Feed(piece.substr(i, 1), bytewise_keys);
    fed += piece.size();
    Check(whole.Pending() == bytewise.Pending(), "splitting the reads changed what is held back");
    if (!piece.empty() && (piece[0] & 1)) {
      whole.TimeoutPassed(whole_keys);
      bytewise.TimeoutPassed(bytewise_keys);
      Check(!whole.Pending(), "bytes still held back after the timeout");
    }
    Check(whole_keys.size() <= fed, "more keys than bytes");
  }
  Check(whole_keys == bytewise_keys, "splitting the reads changed the keys");
  for (const std::string& key : whole_keys) CheckKey(key);

  // After a reset the decoder starts afresh: plain letters are plain keys.
  whole.Reset();
  std::vector<std::string> after;
  whole.Feed("ab", after);
  Check(after == std::vector<std::string>{"a", "b"}, "a reset left something held back");
  return 0;
}
