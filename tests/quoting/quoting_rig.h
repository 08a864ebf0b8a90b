// SPDX-License-Identifier: MIT
#pragma once

// The quoting stages on the whole-run rig's devices, without the main
// sequence: the working area set up as the main sequence leaves it before the
// style menu (rows 7 to 25, bright white on green, cleared, cursor at row 7,
// column 1). The work directory is C:\WORK\ with the message file OLD.MSG;
// the reply goes to REPLY.MSG.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quoting/reply_writer.h"
#include "quoting/style_menu.h"
#include "readers/message_loading.h"
#include "run/run_values.h"
#include "tests/support/run_fixture.h"

namespace parrotly::testing {

struct QuotingRig : WholeRun {
  QuotingRig() {
    screen().SetViewport(7, 25);
    screen().SetColor(kBrightWhite, kLightGreen);
    screen().ClearScreen();
    MakeDirectory("WORK");
  }

  // The message as loaded, and the same lines in the message file for a
  // reload.
  void SetLines(const std::vector<std::string>& message) {
    lines = message;
    WriteLines("WORK/OLD.MSG", message);
  }

  // The stages as the main sequence runs them.
  ReplyStyle Menu() { return StyleMenu(screen(), header, lines, reload); }
  void Write(ReplyStyle style) { WriteReply(files(), names, style, header, lines); }
  ReplyStyle MenuThenWrite() {
    const ReplyStyle style = Menu();
    Write(style);
    return style;
  }

  std::filesystem::path WriteReplyFile(std::string_view bytes) {
    WriteFile("WORK/REPLY.MSG", bytes);
    return HostPath("WORK/REPLY.MSG");
  }
  // The reply as Finish leaves it: every channel closed first.
  bool HasReply() { return Reply().has_value(); }
  std::optional<std::string> Reply() {
    files().CloseAll();
    return ReadFile("WORK\\REPLY.MSG");
  }

  ConfigNames names{.WorkDir = "C:\\WORK\\", .QuotedFile = "OLD.MSG", .ReplyFile = "REPLY.MSG"};
  Header header{.ToName = "All", .FromName = "Bob", .Subject = "Lunch"};
  MessageLines lines;
  int reloads = 0;
  std::function<MessageLines()> reload = [this] {
    ++reloads;
    return LoadMessage(files(), names);
  };
};

}  // namespace parrotly::testing
