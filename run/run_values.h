#pragma once

// The values one stage of a run makes and later stages read. The driver owns
// them for the whole run; each stage takes what it reads and returns what it
// makes.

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
};

// The message being answered: its first kMaxMessageLines lines at most.
inline constexpr int kMaxMessageLines = 200;
using MessageLines = std::vector<std::string>;

// The four quoting styles, numbered as the menus number them.
enum class QuoteStyle { kSimple = 1, kFunny = 2, kWindow = 3, kNone = 4 };

}  // namespace parrotly
