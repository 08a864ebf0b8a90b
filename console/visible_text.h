// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parrotly {

// A message for a terminal with every byte that could act as a control on it
// shown as a backslash and three octal digits (ESC as \033): the bytes 0 to
// 31 and 127, and the C1 controls, a byte 128 to 159 that is no part of a
// UTF-8 character or one in UTF-8 (C2 80 to C2 9F). Everything else, the
// backslashes of DOS names and UTF-8 letters included, stays as it is. Names
// and values from files and the command line thus reach standard error as
// text, never as a sequence that sets a title or clears the screen.
std::string VisibleText(std::string_view bytes);

// The length of the well-formed UTF-8 character at the start of bytes (not
// empty), or 0 when none starts there. Overlong forms and surrogates are not
// characters.
std::size_t Utf8Length(std::string_view bytes);

// The code point of the character at the start of bytes (not empty), a byte
// below 128 being its own, and in length the bytes it takes; none, with
// length 1, when no well-formed character (Utf8Length) starts there.
std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& length);

// The columns a character takes on a terminal: none for a combining mark or
// a character of no width (a zero-width joiner, a Hangul vowel that joins),
// two for an East Asian Wide or Fullwidth one, one for any other. A table of
// the Unicode ranges, so it is the same on every host and in every locale.
int CharacterColumns(char32_t code);

// The column (counted from 0) after text written from the column start: a
// tab goes on to the next multiple of 8. In UTF-8 (utf8) each character
// takes its CharacterColumns and a byte that starts none one column; in any
// other charset each byte is one column. Every width of a line in a file or
// on the screen is counted so.
std::size_t DisplayColumns(std::string_view text, bool utf8, std::size_t start = 0);

// One line of a program's message to its user: "PROGRAM: ", the text as
// VisibleText shows it, a line end. Every message the programs write is one.
std::string MessageLine(std::string_view program, std::string_view text);

}  // namespace parrotly
