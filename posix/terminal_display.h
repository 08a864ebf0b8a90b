// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "console/text_screen.h"
#include "terminal/frame_renderer.h"

namespace parrotly {

class TerminalGuard;

// The model shown on a terminal's file descriptor. Each frame is built in one
// buffer and written at once; beeps go out with the next frame. With a guard,
// a write to a terminal that has stopped taking bytes waits on the guard's
// wake-up too, and gives up when the run is to stop or be suspended.
class TerminalDisplay : public Display {
 public:
  // fd -1 shows nothing: the model still runs.
  explicit TerminalDisplay(int fd, TerminalTraits traits = {}, GlyphTable glyphs = {},
                           TerminalGuard* guard = nullptr)
      : fd_(fd), guard_(guard), renderer_(std::move(traits), std::move(glyphs)) {}

  void Present(const TextScreen& screen) override;
  void Beep() override { ++pending_beeps_; }
  // Ends the run on the terminal; later calls do nothing.
  void End();
  // Hands the terminal back for a stop of the job; the next frame paints it all.
  void HandBack();
  // The terminal's content is unknown (the job was continued): the next frame
  // paints it all.
  void Forget() { renderer_.Forget(); }

  std::size_t bytes_written() const { return bytes_written_; }
  // The size of the terminal when it last showed a frame cut, if it ever did.
  const std::optional<TerminalSize>& cut_size() const { return cut_size_; }

 private:
  TerminalSize QuerySize() const;
  void Send(const std::string& bytes);

  int fd_;
  TerminalGuard* guard_;
  bool ended_ = false;
  bool broken_ = false;
  int pending_beeps_ = 0;
  std::size_t bytes_written_ = 0;
  std::optional<TerminalSize> cut_size_;
  FrameRenderer renderer_;
};

}  // namespace parrotly
