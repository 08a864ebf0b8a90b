// SPDX-License-Identifier: MIT
#include "multimail/reply_menu.h"

#include "console/dos_look.h"
#include "console/failure.h"
#include "console/text_lines.h"
#include "console/text_output.h"
#include "quoting/reply_writer.h"
#include "quoting/style_screen.h"

namespace parrotly::multimail {

namespace {

// The quote's lines the model holds: the first 200.
std::string_view HeldQuote(const MarkedReply& reply) {
  // ShownOnScreen and WriteReplyFile share this cut, so the preview and the styled part of the
  // reply come from the same lines.
  return FirstLines(reply.quote, static_cast<std::size_t>(kMaxMessageLines));
}

}  // namespace

ShownReply ShownOnScreen(const MarkedReply& reply, MailCharset charset) {
  const auto shown = [charset](std::string_view text) { return ScreenText(charset, text); };
  const Header& header = reply.header;
  ShownReply screen{.header = Header{.ToName = shown(header.ToName),
                                     .FromName = shown(header.FromName),
                                     .Subject = shown(header.Subject),
                                     .Area = shown(header.Area),
                                     .Date = shown(header.Date)},
                    .lines = {},
                    .box = ScreenBox(ReplyCharsetOf(charset))};
  // What the screen shows comes of the first 200 lines, however long the
  // file.
  for (std::string_view held = HeldQuote(reply); !held.empty();) {
    // TakeLine also moves held past the line it returns, which is what ends the loop.
    screen.lines.push_back(shown(TakeLine(held)));
  }
  return screen;
}

void ShowTold(Display& display, Keyboard& keyboard, const std::vector<std::string>& lines) {
  TextScreen screen(display, keyboard);
  OpenScreen(screen);
  screen.EndLine();
  for (const std::string& line : lines) {
    // WriteData rather than WriteText, as a told line may hold control codes, which are to show as
    // glyphs.
    screen.WriteData(line);
    screen.EndLine();
  }
  screen.EndLine();
  screen.WriteText("Hit any key to return to MultiMail");
  // Keys typed before the prompt are dropped, or one of them would dismiss the screen before the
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

void WriteReplyFile(TextOutput& sink, ReplyStyle style, const MarkedReply& reply,
                    const ReplyCharset& charset, const ReplySettings& settings) {
  const std::string_view held = HeldQuote(reply);
  WriteReply(sink, style, reply.header, QuoteSource{.text = held}, charset, settings);
  // The held text is a prefix of the quote, so its size is the offset of the first line not yet
  // written. A quote of 250 lines gives 200 to WriteReply and 50 to this loop; one of 200 or fewer
  // leaves rest empty and the loop does not run. Each line end is written anew by the sink.
  for (std::string_view rest = reply.quote.substr(held.size()); !rest.empty();) {
    sink.WriteText(TakeLine(rest));
    sink.EndLine();
  }
}

std::string ComposeReply(ReplyStyle style, const MarkedReply& reply, const ReplyCharset& charset,
                         const ReplySettings& settings) {
  StringSink sink(charset.utf8);
  WriteReplyFile(sink, style, reply, charset, settings);
  // The sink is local and finished with, so its text can be moved out.
  return std::move(sink.text());
}

}  // namespace parrotly::multimail
