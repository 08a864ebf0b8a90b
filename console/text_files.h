// SPDX-License-Identifier: MIT
#pragma once

// Numbered text-file channels 1 to 255 on a DOS-style file system, read and
// written through a buffer of 32 KiB each.
//
// Lines are read with the universal rule, so files from Unix and old Mac
// editors read as their author sees them: CR LF, a lone CR and a lone LF each
// end one line. Byte 26 ends the file; lines are written with CR LF.
//
// Choices where the channel rules leave room:
// - Reading a channel open for output is "Bad file mode", as writing to an
//   input channel is; any operation on a number outside 1 to 255 (closing
//   included) is "Bad file name or number".
// - A byte 0 is dropped as if it were not there: CR, byte 0, LF is one line
//   end.
// - A line fails with "Out of string space" as soon as it passes 32,767
//   characters; what was read of it is gone, the rest is the next line.
// - A write the host refuses ("Path/File access error") leaves the channel
//   open with its bytes still waiting; a full disk closes it at once.
// - An output channel replaces its file only when it is closed, whole (see
//   FileSystem::OpenOutput): a full disk, a failed close, DiscardChannel or
//   the destructor leave the old file as it was, or no file.
// - CloseAll closes every channel and then raises the first failure met.
//   The destructor discards whatever is still open and tells nobody.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/text_output.h"

namespace parrotly {

class FileSystem;  // console/file_system.h: the DOS names on the host
struct DosPath;

class TextFiles {
 public:
  // Large blocks: a file is read and written with few host calls, and the
  // buffer still fits the run's memory (64 KiB would take it past 4 MiB).
  static constexpr std::size_t kBufferSize = std::size_t{32} * 1024;

  explicit TextFiles(FileSystem& file_system);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  void OpenInput(std::string_view name, int channel);
  void OpenOutput(std::string_view name, int channel);
  bool AtEnd(int channel);
  std::string ReadLine(int channel);
  // Passes over the lines ahead that hold none of the words (letters a to z
  // compared without regard to case; each word of letters and not empty),
  // stopping at the first line that may hold one, or at the end. Reading
  // every line and dropping those without a word gives the same: a line it
  // cannot judge cheaply is left for ReadLine, failures included.
  void PassOverLinesWithout(int channel, std::span<const std::string_view> words);
  void WriteText(int channel, std::string_view text);
  void EndLine(int channel);
  void TabTo(int channel, int column);
  void CloseChannel(int channel);
  // Closes the channel without its output: the file stays as it was before
  // the channel was opened. A channel that is not open is ignored.
  void DiscardChannel(int channel);
  void CloseAll();

  // A name resolved as the opens resolve it, the host's own entries included.
  DosPath Resolve(std::string_view name);

  // Once a channel's reading has gone on for kShowAfter (by clock, from its
  // open), and again each kShowAfter while it goes on, show is called: a run
  // then sends the screen a long read would hold back (the banner before a
  // huge message is read). None while show is empty.
  static constexpr std::chrono::milliseconds kShowAfter{100};
  void ShowWhileReading(Clock* clock, std::function<void()> show);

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
  Clock* clock_ = nullptr;
  std::function<void()> show_;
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
