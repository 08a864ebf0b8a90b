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

// The lines of a text kept in memory, the columns counted as in a file, for
// a front end that hands the reply on as lines with its own line ends.
class LineCollector : public TextOutput {
 public:
  void WriteText(std::string_view text) override;
  void TabTo(int column) override;
  void EndLine() override;

  // The lines ended so far, without their ends.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::string line_;
  FileColumn column_;
};

}  // namespace parrotly
