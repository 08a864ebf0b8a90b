// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly {

// An output that lines are drawn on piece by piece: the screen, an output
// channel, or lines kept in memory. The reply and the Window box are written
// through it on any of them.
class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void WriteText(std::string_view text) = 0;
  virtual void TabTo(int column) = 0;
  virtual void EndLine() = 0;
};

// Where the writer of a text file stands in its line, as tabs count it: a
// byte from 32 up moves one column on (wrapping at 256), a CR goes back to
// the first, other control bytes move nothing.
class FileColumn {
 public:
  void Advance(std::string_view bytes);

  // What takes the line to a column (from 1; past 255 counted again from the
  // first): spaces, after a line end when the line is past it already.
  struct Move {
    bool new_line = false;
    std::size_t spaces = 0;
  };
  Move TabTo(int column) const;
  // The column moved on by a character of that many columns.
  void Skip(int columns);

 private:
  std::uint8_t at_ = 0;
};

// Takes bytes as they are made, in order: a string, a file.
using BytePut = std::function<void(std::string_view bytes)>;

// The lines of a reply as a front end hands them on, each with its line end,
// put out piece by piece so that a reply need never be held whole. Tabs
// count columns as in a file; in UTF-8 text each character takes its display
// columns (a wide one two), so the Window box lines up in either charset.
class LineSink : public TextOutput {
 public:
  // line_end: what ends each line ("\n", or a file's own "\r\n").
  LineSink(BytePut put, bool utf8, std::string_view line_end = "\n")
      : put_(std::move(put)), utf8_(utf8), line_end_(line_end) {}
  void WriteText(std::string_view text) override;
  void TabTo(int column) override;
  void EndLine() override;

 private:
  BytePut put_;
  bool utf8_;
  std::string line_end_;
  FileColumn column_;
};

// A LineSink into a string, for a reply made in memory.
class StringSink : public LineSink {
 public:
  explicit StringSink(bool utf8 = false, std::string_view line_end = "\n")
      : LineSink([this](std::string_view bytes) { text_.append(bytes); }, utf8, line_end) {}
  StringSink(const StringSink&) = delete;
  StringSink& operator=(const StringSink&) = delete;
  std::string& text() { return text_; }

 private:
  std::string text_;
};

}  // namespace parrotly
