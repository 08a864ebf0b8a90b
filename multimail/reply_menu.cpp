// SPDX-License-Identifier: MIT
#include "multimail/reply_menu.h"

#include <algorithm>
#include <span>

#include "console/dos_look.h"
#include "console/failure.h"
#include "console/text_output.h"
#include "quoting/reply_writer.h"
#include "quoting/style_screen.h"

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
  const std::size_t held = std::min(reply.lines.size(), static_cast<std::size_t>(kMaxMessageLines));
  return MessageLines(reply.lines.begin(), reply.lines.begin() + static_cast<std::ptrdiff_t>(held));
}

}  // namespace

std::optional<ReplyStyle> PickStyle(Display& display, Keyboard& keyboard, const MarkedReply& shown,
                                    const ReplyCharset& charset, const ReplySettings& settings) {
  return parrotly::PickStyle(display, keyboard, HeaderOf(shown), HeldLines(shown),
                             ScreenBox(charset), nullptr, settings);
}

ShownReply ShownOnScreen(const MarkedReply& reply, MailCharset charset) {
  MarkedReply shown;
  shown.from = ScreenText(charset, reply.from);
  shown.to = ScreenText(charset, reply.to);
  shown.subject = ScreenText(charset, reply.subject);
  shown.area = ScreenText(charset, reply.area);
  shown.date = ScreenText(charset, reply.date);
  const std::size_t held = std::min(reply.lines.size(), static_cast<std::size_t>(kMaxMessageLines));
  shown.lines.reserve(held);
  for (std::size_t i = 0; i < held; ++i) shown.lines.push_back(ScreenText(charset, reply.lines[i]));
  return ShownReply{.header = HeaderOf(shown),
                    .lines = std::move(shown.lines),
                    .box = ScreenBox(ReplyCharsetOf(charset))};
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
  screen.DiscardTypeAhead();
  try {
    while (screen.PollKey().empty()) screen.WaitForKey();
  } catch (const RunStopped&) {
    // No key will come: MultiMail gets its terminal back all the same.
  }
  CloseScreen(screen);
  screen.Present();
}

std::string ComposeReply(ReplyStyle style, const MarkedReply& reply, const ReplyCharset& charset,
                         const ReplySettings& settings) {
  const std::span<const std::string> lines = reply.lines;
  const std::size_t held = std::min(lines.size(), static_cast<std::size_t>(kMaxMessageLines));
  StringSink sink(charset.utf8);
  WriteReply(sink, style, HeaderOf(reply), QuoteSource{.lines = lines.first(held)}, charset,
             settings);
  for (const std::string& line : lines.subspan(held)) {
    sink.WriteText(line);
    sink.EndLine();
  }
  return std::move(sink.text());
}

}  // namespace parrotly::multimail
