#pragma once

// Numbered text-file channels 1 to 255 on a DOS-style file system, read and
// written through a 512-byte buffer each.
//
// Choices where the channel rules leave room:
// - Reading a channel open for output is "Bad file mode", as writing to an
//   input channel is; any operation on a number outside 1 to 255 (closing
//   included) is "Bad file name or number".
// - A byte 0 is dropped as if it were not there: a carriage return after
//   "line feed, byte 0" still belongs to the line.
// - A line fails with "Out of string space" as soon as it passes 32,767
//   characters; what was read of it is gone, the rest is the next line.
// - A write the host refuses ("Path/File access error") leaves the channel
//   open with its bytes still waiting; a full disk closes it at once.
// - CloseAll closes every channel and then raises the first failure met.
//   The destructor closes whatever is open and tells nobody of failures.

#include <array>
#include <memory>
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

 private:
  struct Channel;

  Channel& OpenChannel(int channel);
  Channel& InputChannel(int channel);
  Channel& OutputChannel(int channel);
  void Put(Channel& open, std::string_view bytes);
  void Flush(Channel& open);
  int ReadCharacter(Channel& open);

  FileSystem& file_system_;
  std::array<std::unique_ptr<Channel>, 256> channels_;  // [0] is never used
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
