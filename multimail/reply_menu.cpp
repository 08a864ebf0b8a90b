/*
 * Adapts a marked MultiMail reply to the program's own menu and reply writer, which take a header
 * and a bounded set of lines. The menu and the composing step build both from the reply through
 * the same two helpers, so the preview and the finished text start from the same input. Composing
 * then adds back the lines beyond that bound.
 */
#include "multimail/reply_menu.h"

#include <algorithm>

#include "console/dos_look.h"
#include "console/failure.h"
#include "console/text_output.h"
#include "driver/main_sequence.h"
#include "quoting/reply_writer.h"

namespace parrotly::multimail {

namespace {

Header HeaderOf(const MarkedReply& reply) {
  return Header{.ToName = reply.to,
                .FromName = reply.from,
                .Subject = reply.subject,
                .Area = reply.area,
                .Date = reply.date};
}

// The lines the model holds: the first 200.
MessageLines HeldLines(const MarkedReply& reply) {
  // The smaller count keeps the end iterator inside the vector: 250 lines give 200, 30 lines give
  // 30, none gives an empty copy.
  const std::size_t held = std::min(reply.lines.size(), static_cast<std::size_t>(kMaxMessageLines));
  return MessageLines(reply.lines.begin(), reply.lines.begin() + static_cast<std::ptrdiff_t>(held));
}

}  // namespace

std::optional<QuoteStyle> PickStyle(Display& display, Keyboard& keyboard, const MarkedReply& shown,
                                    bool box_characters, const ReplySettings& settings) {
  return parrotly::PickStyle(display, keyboard, HeaderOf(shown), HeldLines(shown),
                             box_characters ? kDoubleLineBox : kAsciiBox, nullptr, settings);
}

void ShowTold(Display& display, Keyboard& keyboard, const std::vector<std::string>& lines) {
  TextScreen screen(display, keyboard);
  OpenScreen(screen);
  screen.EndLine();
  for (const std::string& line : lines) {
    screen.WriteData(line);
    screen.EndLine();
  }
  screen.EndLine();
  screen.WriteText("Hit any key to return to MultiMail");
  // Keys typed before the prompt are dropped here, or one of them would end the wait before the
  // lines could be read.
  screen.DiscardTypeAhead();
  try {
    while (screen.PollKey().empty()) screen.WaitForKey();
  } catch (const RunStopped&) {
    // No key will come: MultiMail gets its terminal back all the same.
  }
  CloseScreen(screen);
  screen.Present();
}

std::string ComposeReply(QuoteStyle style, const MarkedReply& reply, bool box_characters,
                         const ReplySettings& settings) {
  LineCollector written;
  WriteReply(written, style, HeaderOf(reply), HeldLines(reply),
             box_characters ? kDoubleLineBox : kAsciiBox, settings);
  std::string text;
  for (const std::string& line : written.lines()) {
    text += line;
    text += '\n';
  }
  // Starts at the index where HeldLines stopped, so no line is lost or doubled: of 250 lines, 200
  // to 249 are added here; with 200 or fewer the loop does not run.
  for (std::size_t i = kMaxMessageLines; i < reply.lines.size(); ++i) {
    text += reply.lines[i];
    text += '\n';
  }
  return text;
}

}  // namespace parrotly::multimail
