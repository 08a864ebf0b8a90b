// SPDX-License-Identifier: MIT
#include "console/string_rules.h"

#include "console/failure.h"

namespace parrotly {

namespace {
// Runs before a count is cast to size_t: -1 would become a huge value there, which substr takes as
// "the whole rest" instead of failing.
void RequireNonNegative(int n) {
  if (n < 0) throw Failure(kIllegalFunctionCall);
}
}  // namespace

std::string UpperCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = UpperCaseOf(c);
  return result;
}

std::string LowerCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = LowerCaseOf(c);
  return result;
}

namespace {
constexpr std::string_view kBlanks = " \t";
}  // namespace

// The result is a view into the caller's bytes, so it must not outlive them.
std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  // With nothing but blanks, first is npos, and substr would throw std::out_of_range.
  if (first == std::string_view::npos) return {};
  // For " ab\t" first is 1 and the last non-blank is 2, so the length is 2 - 1 + 1 = 2.
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::string_view TrimmedEnd(std::string_view s) {
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

int FindText(std::string_view s, std::string_view t) {
  // Without this, an empty t would be found at offset 0 and give 1.
  if (s.empty()) return 0;
  const auto at = s.find(t);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string LeftPart(std::string_view s, int n) {
  RequireNonNegative(n);
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string MidPart(std::string_view s, int p, int n) {
  RequireNonNegative(n);
  if (p < 1) throw Failure(kIllegalFunctionCall);
  // From p = size + 2 on, substr would throw std::out_of_range.
  if (static_cast<size_t>(p) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(p) - 1, static_cast<size_t>(n)));
}

std::string RepeatChar(int n, unsigned char c) {
  RequireNonNegative(n);
  return std::string(static_cast<size_t>(n), static_cast<char>(c));
}

std::string CharOf(int v) {
  if (v < 0 || v > 255) throw Failure(kIllegalFunctionCall);
  return std::string(1, static_cast<char>(v));
}

std::string JoinText(std::string_view a, std::string_view b) {
  // Checked before anything is allocated; exactly kMaxTextLength still passes.
  if (a.size() + b.size() > static_cast<size_t>(kMaxTextLength)) {
    throw Failure(kIllegalFunctionCall);
  }
  std::string result;
  result.reserve(a.size() + b.size());
  result.append(a).append(b);
  return result;
}

int KeyNumber(std::string_view key) {
  // An extended key's text has two characters, so it gives 0, just as "0" does.
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

}  // namespace parrotly
