#pragma once

// The quoting stages on a recording screen and a scratch drive C:, with the
// working area set up as the main sequence leaves it before the style menu:
// rows 7 to 25, bright white on green, cleared, cursor at row 7, column 1. The
// work directory is C:\WORK\ with the message file OLD.MSG; the reply goes to
// REPLY.MSG.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/dos_look.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "posix/host_file_system.h"
#include "quoting/reply_writer.h"
#include "quoting/style_menu.h"
#include "readers/message_loading.h"
#include "run/run_values.h"
#include "tests/quoting/screen_frames.h"
#include "tests/support/fake_console.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {

struct QuotingRig {
  QuotingRig() {
    screen.SetViewport(7, 25);
    screen.SetColor(kBrightWhite, kLightGreen);
    screen.ClearScreen();
    dir.MakeDirectory("work");
  }

  // The message as loaded, and the same lines in the message file for a
  // reload.
  void SetLines(const std::vector<std::string>& message) {
    std::string bytes;
    for (const auto& line : message) bytes += line + "\r\n";
    lines = message;
    dir.Write("work/old.msg", bytes);
  }

  // The stages as the main sequence runs them.
  QuoteStyle Menu() { return StyleMenu(screen, header, lines, reload); }
  void Write(QuoteStyle style) { WriteReply(files, names, style, header, lines); }
  QuoteStyle MenuThenWrite() {
    const QuoteStyle style = Menu();
    Write(style);
    return style;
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
  ConfigNames names{.WorkDir = "C:\\WORK\\", .QuotedFile = "OLD.MSG", .ReplyFile = "REPLY.MSG"};
  Header header{.ToName = "All", .FromName = "Bob", .Subject = "Lunch"};
  MessageLines lines;
  int reloads = 0;
  std::function<MessageLines()> reload = [this] {
    ++reloads;
    return LoadMessage(files, names);
  };
};

}  // namespace parrotly::testing
