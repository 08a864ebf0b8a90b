// SPDX-License-Identifier: MIT
#pragma once

// Text operations whose edges differ from std::string's. A text is a
// std::string of code page 437 bytes, positions counted from 1, at most
// kMaxTextLength characters. Plain length and equality are std::string's own.

#include <string>
#include <string_view>

namespace parrotly {

inline constexpr int kMaxTextLength = 32767;

// Each of "a" to "z" made a capital (and back, for LowerCase); every other
// byte, those above 127 included, stays. The one case rule of the program:
// names, settings and charsets are compared by it, never by the locale's.
constexpr char UpperCaseOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}
constexpr char LowerCaseOf(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// a and b are the same text but for the case of "a" to "z".
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseOf(a[i]) != UpperCaseOf(b[i])) return false;
  }
  return true;
}

// s without the blanks (spaces and tabs) at both ends; TrimmedEnd: at its end
// only. Readers' files, .mmailrc and the settings file all count those two as
// blanks.
std::string_view Trimmed(std::string_view s);
std::string_view TrimmedEnd(std::string_view s);

// Position of the first occurrence of t in s, or 0. An empty s gives 0 even
// for an empty t; an empty t in a non-empty s gives 1.
int FindText(std::string_view s, std::string_view t);

// Negative counts fail with "Illegal function call"; counts past the end give
// the whole text.
std::string LeftPart(std::string_view s, int n);

// Up to n characters from position p; n < 0 or p < 1 fails, p past the end
// gives the empty text.
std::string MidPart(std::string_view s, int p, int n);

// n copies of a character; n < 0 fails.
std::string RepeatChar(int n, unsigned char c);

// The one-character text of code v, 0 to 255; any other v fails.
std::string CharOf(int v);

// a followed by b; fails when the result would be longer than kMaxTextLength.
std::string JoinText(std::string_view a, std::string_view b);

// A key text's digit value: "0" to "9" give 0 to 9, every other key text 0.
int KeyNumber(std::string_view key);

}  // namespace parrotly
