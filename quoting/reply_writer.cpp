// SPDX-License-Identifier: MIT
#include "quoting/reply_writer.h"

#include <algorithm>

#include "console/string_rules.h"
#include "console/text_lines.h"
#include "console/visible_text.h"
#include "quoting/own_style.h"
#include "quoting/quote_shape.h"
#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kReplyChannel = 3;
constexpr std::size_t kLinesPreviewed = 3;

// A line goes out piece by piece, so header fields of any length need no
// joined text of their own.
void WriteLine(TextOutput& output, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) output.WriteText(piece);
  output.EndLine();
}

// The style's header: an own style's lines as its template writes them (its
// own empty lines included), a built-in style's lines and the empty line
// after them.
void WriteHeader(TextOutput& output, ReplyStyle style, const Header& header,
                 const ReplySettings& settings) {
  const std::optional<QuoteStyle> built_in = style.built_in();
  if (!built_in) {
    for (const auto& pieces : OwnHeaderPieces(settings.own_styles.at(style.own_index()), header)) {
      WriteLine(output, pieces);
    }
    return;
  }
  switch (*built_in) {
    case QuoteStyle::kSimple:
      WriteLine(output, SimpleHeaderPieces(header));
      output.EndLine();
      break;
    case QuoteStyle::kFunny:
      for (const auto& pieces : FunnyHeaderPieces(header)) WriteLine(output, pieces);
      output.EndLine();
      break;
    case QuoteStyle::kWindow:
    case QuoteStyle::kNone:
      break;
  }
}

bool Cuts(const QuoteShape& shape, const QuoteSource& quote) {
  return shape.long_lines == LongLines::kCut && !quote.keep_whole;
}

// The first n characters of the line.
std::string_view FirstCharacters(std::string_view line, int n, bool utf8) {
  if (!utf8) return line.substr(0, static_cast<std::size_t>(std::max(n, 0)));
  std::size_t at = 0;
  for (; n > 0 && at < line.size(); --n) {
    const std::size_t length = Utf8Length(line.substr(at));
    at += length == 0 ? 1 : length;
  }
  return line.substr(0, at);
}

// How the engine reads the quote: the reader's own mark is its outer mark.
ShapeOptions ShapeOf(const QuoteSource& quote, bool utf8) {
  return ShapeOptions{.utf8 = utf8, .outer_mark = quote.mark.value_or(std::string_view{})};
}

// The quote's lines as the engine reads them: held, or read in place.
QuoteLines LinesOf(const QuoteSource& quote) {
  return quote.lines.empty() ? QuoteLines(quote.text) : QuoteLines(quote.lines);
}

std::span<const std::string> FirstOf(std::span<const std::string> lines, std::size_t n) {
  return lines.first(std::min(lines.size(), n));
}

}  // namespace

std::vector<std::string> SimpleHeaderPieces(const Header& header) {
  return {"Quoting ",    header.FromName, " in a message to ",
          header.ToName, ", re: ",        header.Subject};
}

std::vector<std::vector<std::string>> FunnyHeaderPieces(const Header& header) {
  const std::string quote(1, '"');
  return {
      {"In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame"},
      {"[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring"},
      {"[ ] cheap shot [ ] ludicrous attempt at intelligent communication,"},
      {"addressed to ", header.ToName, " regarding the (check one) [ ] mundane [ ] trite"},
      {"[ ] illegal [ ] funny [ ] VERY serious subject of ", quote, header.Subject, quote, ","},
      {"these pearls of wisdom flowed from ", header.FromName, "'S lips:"},
  };
}

std::vector<std::string> ReplyWindowRows(const QuoteSource& quote, bool utf8,
                                         const ReplySettings& settings) {
  const QuoteShape shape = ShapeForStyle(settings.shape, QuoteStyle::kWindow);
  const MessageLines lines = ShapeQuote(LinesOf(quote), shape, ShapeOf(quote, utf8));
  return WindowRows(lines, WindowFraming{.classic = Cuts(shape, quote), .mark = quote.mark}, utf8);
}

void WriteReply(TextOutput& reply, ReplyStyle style, const Header& header, const QuoteSource& quote,
                const ReplyCharset& charset, const ReplySettings& settings) {
  if (style == QuoteStyle::kWindow) {
    // The quote stands inside the box; nothing follows it.
    WindowBox(reply, header.FromName, ReplyWindowRows(quote, charset.utf8, settings), charset.Box(),
              charset.utf8);
    return;
  }
  WriteHeader(reply, style, header, settings);
  const QuoteShape shape = ShapeForStyle(settings.shape, style);
  const bool cut = Cuts(shape, quote);
  ShapeQuote(LinesOf(quote), shape, ShapeOf(quote, charset.utf8), [&](std::string_view line) {
    reply.WriteText(cut ? FirstCharacters(line, shape.width, charset.utf8) : line);
    reply.EndLine();
    return true;
  });
}

void WritePreview(TextOutput& screen, ReplyStyle style, const Header& header,
                  const QuoteSource& quote, const BoxGlyphs& box, const MessageLines* window_rows,
                  const ReplySettings& settings) {
  if (style == QuoteStyle::kWindow) {
    const std::vector<std::string> rows =
        window_rows != nullptr ? *window_rows : ReplyWindowRows(quote, false, settings);
    WindowBox(screen, header.FromName, FirstOf(rows, kLinesPreviewed), box);
    return;
  }
  WriteHeader(screen, style, header, settings);
  if (style == QuoteStyle::kNone) screen.EndLine();
  // Only the lines shown are shaped.
  std::size_t shown = 0;
  ShapeQuote(LinesOf(quote), ShapeForStyle(settings.shape, style), ShapeOf(quote, false),
             [&](std::string_view line) {
               screen.WriteText(line);
               screen.EndLine();
               return ++shown < kLinesPreviewed;
             });
  screen.EndLine();
}

void WriteReply(TextFiles& files, const ConfigNames& names, ReplyStyle style, const Header& header,
                const MessageLines& lines, const ReplySettings& settings) {
  // The writer closes the reply itself: only a reply written whole takes the
  // old one's place, and whatever goes wrong on the way leaves the old one as
  // it was (or no file).
  try {
    files.OpenOutput(JoinText(names.WorkDir, names.ReplyFile), kReplyChannel);
    ChannelOutput reply(files, kReplyChannel);
    WriteReply(reply, style, header, QuoteSource{.lines = lines}, kCodePage437, settings);
    files.CloseChannel(kReplyChannel);
  } catch (...) {
    files.DiscardChannel(kReplyChannel);
    throw;
  }
}

}  // namespace parrotly
