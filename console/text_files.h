#pragma once

// Numbered text-file channels 1 to 255 on a DOS-style file system.
// PUBLIC API FIXED; the private part and console/file_system.h belong to the
// text-files work.

#include <string>
#include <string_view>

#include "console/text_output.h"

namespace parrotly {

class FileSystem;  // console/file_system.h: the DOS names on the host

class TextFiles {
 public:
  explicit TextFiles(FileSystem& file_system);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  void OpenInput(std::string_view name, int channel);
  void OpenOutput(std::string_view name, int channel);
  bool AtEnd(int channel);
  std::string ReadLine(int channel);
  void WriteText(int channel, std::string_view text);
  void EndLine(int channel);
  void TabTo(int channel, int column);
  void CloseChannel(int channel);
  void CloseAll();
};

// An output channel seen as a TextOutput, so the Window box can be drawn on it.
class ChannelOutput : public TextOutput {
 public:
  ChannelOutput(TextFiles& files, int channel) : files_(files), channel_(channel) {}
  void WriteText(std::string_view text) override { files_.WriteText(channel_, text); }
  void TabTo(int column) override { files_.TabTo(channel_, column); }
  void EndLine() override { files_.EndLine(channel_); }

 private:
  TextFiles& files_;
  int channel_;
};

}  // namespace parrotly
