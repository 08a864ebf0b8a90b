#pragma once

#include <cstddef>
#include <cstdint>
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

 private:
  std::uint8_t at_ = 0;
};

// The lines of a reply as a front end hands them on, each ended by LF (or the
// line end given: a file's own, CR LF or CR), put out piece by piece (Put) so
// that a reply need never be held whole. Tabs
// count columns as in a file; in UTF-8 text a character of several bytes is
// one column, so the Window box lines up in the bytes of either charset.
class LineSink : public TextOutput {
 public:
  explicit LineSink(bool utf8, std::string_view line_end = "\n")
      : utf8_(utf8), line_end_(line_end) {}
  void WriteText(std::string_view text) override;
  void TabTo(int column) override;
  void EndLine() override;

 protected:
  virtual void Put(std::string_view bytes) = 0;

 private:
  bool utf8_;
  std::string line_end_;
  FileColumn column_;
};

// A LineSink into a string, for a reply made in memory.
class StringSink : public LineSink {
 public:
  explicit StringSink(bool utf8 = false, std::string_view line_end = "\n")
      : LineSink(utf8, line_end) {}
  std::string& text() { return text_; }

 private:
  void Put(std::string_view bytes) override { text_.append(bytes); }
  std::string text_;
};

}  // namespace parrotly
