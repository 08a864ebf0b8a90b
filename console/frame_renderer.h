#pragma once

#include <cstdint>
#include <string>

#include "console/frame.h"

namespace parrotly {

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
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

}  // namespace parrotly
