// SPDX-License-Identifier: MIT
#pragma once

// The values one stage of a run makes and later stages read. The driver owns
// them for the whole run; each stage takes what it reads and returns what it
// makes.

#include <cstddef>
#include <optional>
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

// Who wrote to whom about what, for every program: lines 2 to 4 of
// Header.Dat (its first line is read and not kept), or what a front end's
// marker and its reader's headers give.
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

// The four built-in quoting styles, numbered as the menus number them.
enum class QuoteStyle { kSimple = 1, kFunny = 2, kWindow = 3, kNone = 4 };

// The style a reply is written in: one of the four, or one of the user's own
// styles by its place in the settings' list of them.
class ReplyStyle {
 public:
  // Every built-in style is a reply style, wherever one is taken.
  // cppcheck-suppress noExplicitConstructor
  constexpr ReplyStyle(QuoteStyle built_in) : built_in_(built_in) {}
  static constexpr ReplyStyle Own(std::size_t index) { return ReplyStyle(index); }

  // The built-in style; none for an own style.
  constexpr std::optional<QuoteStyle> built_in() const { return built_in_; }
  // The own style's place in the settings' list (0 for a built-in style).
  constexpr std::size_t own_index() const { return own_index_; }
  constexpr bool is_own() const { return !built_in_.has_value(); }

  friend constexpr bool operator==(const ReplyStyle&, const ReplyStyle&) = default;

 private:
  explicit constexpr ReplyStyle(std::size_t own_index) : own_index_(own_index) {}

  std::optional<QuoteStyle> built_in_;
  std::size_t own_index_ = 0;
};

}  // namespace parrotly
