#pragma once

// The values one stage of a run makes and later stages read. The driver owns
// them for the whole run; each stage takes what it reads and returns what it
// makes.

#include <cstddef>
#include <string>
#include <vector>

namespace parrotly {

// The three names the configuration gives, each empty when no line gives it.
// WorkDir, when given, has a backslash appended.
struct ConfigNames {
  std::string WorkDir{};
  std::string QuotedFile{};
  std::string ReplyFile{};
};

// Lines 2 to 4 of Header.Dat; its first line is read and not kept.
struct Header {
  std::string ToName{};
  std::string FromName{};
  std::string Subject{};
  // Known to some front ends only; empty otherwise. Own styles may name them.
  std::string Area{};
  std::string Date{};
  std::string Address{};
};

// The message being answered: its first kMaxMessageLines lines at most.
inline constexpr int kMaxMessageLines = 200;
using MessageLines = std::vector<std::string>;

// The four quoting styles, numbered as the menus number them.
enum class QuoteStyle { kSimple = 1, kFunny = 2, kWindow = 3, kNone = 4 };

// The user's own styles follow on keys 6 to 9 (5 is "Show Examples").
inline constexpr int kFirstOwnStyleKey = 6;
constexpr bool IsOwnStyle(QuoteStyle style) {
  return static_cast<int>(style) >= kFirstOwnStyleKey;
}
constexpr std::size_t OwnStyleIndex(QuoteStyle style) {
  return static_cast<std::size_t>(static_cast<int>(style) - kFirstOwnStyleKey);
}
constexpr QuoteStyle OwnStyleAt(std::size_t index) {
  return static_cast<QuoteStyle>(kFirstOwnStyleKey + static_cast<int>(index));
}

}  // namespace parrotly
