#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/text_screen.h"

namespace parrotly {

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the terminal is to show: the model's cells and its cursor.
struct Frame {
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells{};
  int cursor_row = 1;
  int cursor_column = 1;  // 81: the wrap is pending, shown on column 80
  CursorShape cursor = CursorShape::kHidden;

  static Frame Of(const TextScreen& screen);
};

// Turns frames into terminal bytes. It remembers what the terminal shows, so
// each frame sends only the cells that changed, a cursor move only where the
// next changed cell does not follow the last one written, and a colour change
// only where the look changes. The first frame, and the first after a resize,
// paints every cell: nothing is left to the terminal's background-colour erase.
class FrameRenderer {
 public:
  // Appends what brings the terminal from the last frame to this one. On a
  // terminal of fewer than 25 rows the bottom rows of the model are shown.
  void Render(const Frame& frame, TerminalSize size, std::string& out);
  // Appends the end of the run: the cursor shown in the terminal's own shape
  // where the run left it, colours reset. Nothing when no frame was drawn.
  void RenderEnd(std::string& out);

 private:
  enum class Visibility { kUnknown, kHidden, kShown };

  void MoveTo(const Frame& frame, int row, int column, std::string& out);
  void SetLook(std::uint8_t attribute, std::string& out);
  void PlaceCursor(const Frame& frame, std::string& out);
  int FirstModelRow() const;

  bool drawn_ = false;
  TerminalSize size_;
  Frame shown_;
  // Where the terminal's cursor stands; column size_.columns + 1 while its
  // wrap is pending after the last column was written.
  bool position_known_ = false;
  int row_ = 1;
  int column_ = 1;
  int look_ = -1;  // the attribute set last; -1 after SGR 0
  Visibility visibility_ = Visibility::kUnknown;
  CursorShape shape_ = CursorShape::kHidden;  // the shape last set, kHidden: never set
};

// The model shown on a terminal's file descriptor. Each frame is built in one
// buffer and written at once; beeps go out with the next frame.
class TerminalDisplay : public Display {
 public:
  // fd -1 shows nothing: the model still runs.
  explicit TerminalDisplay(int fd) : fd_(fd) {}

  void Present(const TextScreen& screen) override;
  void Beep() override { ++pending_beeps_; }
  // Ends the run on the terminal; later calls do nothing.
  void End();

  std::size_t bytes_written() const { return bytes_written_; }

 private:
  TerminalSize QuerySize() const;
  void Send(const std::string& bytes);

  int fd_;
  bool ended_ = false;
  bool broken_ = false;
  int pending_beeps_ = 0;
  std::size_t bytes_written_ = 0;
  FrameRenderer renderer_;
};

}  // namespace parrotly
