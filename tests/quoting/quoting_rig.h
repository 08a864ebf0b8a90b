#pragma once

// A Program on a recording screen and a scratch drive C:, with the working
// area set up as the main sequence leaves it before the style menu: rows 7 to
// 25, bright white on green, cleared, cursor at row 7, column 1. The work
// directory is C:\WORK\ with the message file OLD.MSG; the reply goes to
// REPLY.MSG.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/text_files.h"
#include "console/text_screen.h"
#include "posix/host_file_system.h"
#include "readers/message_loading.h"
#include "run/program.h"
#include "tests/quoting/screen_frames.h"
#include "tests/support/fake_console.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {

class NoStandardOutput : public StandardOutput {
 public:
  void Write(std::string_view bytes) override { written += bytes; }
  std::string written;
};

struct QuotingRig {
  QuotingRig() {
    screen.SetViewport(7, 25);
    screen.SetColor(15, 10);
    screen.ClearScreen();
    program.MessageHeader = {"", "All", "Bob", "Lunch"};
    program.WorkDir = "C:\\WORK\\";
    program.QuotedFile = "OLD.MSG";
    program.ReplyFile = "REPLY.MSG";
    dir.MakeDirectory("work");
  }

  // The message as loaded, and the same lines in the message file for a
  // reload.
  void SetLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
      program.MessageLines[i] = lines[i];
      bytes += lines[i] + "\r\n";
    }
    program.LineCount = static_cast<std::int16_t>(lines.size());
    dir.Write("work/old.msg", bytes);
  }

  std::filesystem::path WriteReplyFile(std::string_view bytes) const {
    return dir.Write("work/reply.msg", bytes);
  }
  // The reply as Finish leaves it: every channel closed first.
  bool HasReply() {
    files.CloseAll();
    return std::filesystem::exists(dir.path() / "work/reply.msg");
  }
  std::string Reply() {
    files.CloseAll();
    return dir.Read("work/reply.msg");
  }

  FrameRecorder display;
  ScriptedKeyboard keyboard;
  TextScreen screen{display, keyboard};
  TempDir dir;
  HostFileSystem file_system{dir.path(), dir.path()};
  TextFiles files{file_system};
  NoStandardOutput standard_output;
  Program program{.screen = screen, .files = files, .standard_output = standard_output};
  std::function<void()> reload = [this] { ReloadMessage(program); };
};

}  // namespace parrotly::testing
