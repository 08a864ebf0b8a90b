#pragma once

#include <cstddef>
#include <string>

#include "console/frame_renderer.h"
#include "console/text_screen.h"

namespace parrotly {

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
