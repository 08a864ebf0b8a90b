#include "quoting/reply_writer.h"

#include "console/string_rules.h"
#include "quoting/own_style.h"
#include "quoting/quote_shape.h"
#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kReplyChannel = 3;

// A line goes out piece by piece, so header fields of any length need no
// joined text of their own.
void WriteLine(TextOutput& reply, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) reply.WriteText(piece);
  reply.EndLine();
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

void WriteReply(TextOutput& reply, QuoteStyle style, const Header& header,
                const MessageLines& loaded, const BoxGlyphs& box, const ReplySettings& settings) {
  const QuoteShape shape = ShapeForStyle(settings.shape, style);
  const MessageLines lines = ShapeQuote(loaded, shape);
  const bool cut = shape.long_lines == LongLines::kCut;
  if (IsOwnStyle(style)) {
    for (const auto& pieces :
         OwnHeaderPieces(settings.own_styles.at(OwnStyleIndex(style)), header)) {
      WriteLine(reply, pieces);
    }
  }
  switch (style) {
    case QuoteStyle::kSimple:
      WriteLine(reply, SimpleHeaderPieces(header));
      reply.EndLine();
      break;
    case QuoteStyle::kFunny:
      for (const auto& pieces : FunnyHeaderPieces(header)) WriteLine(reply, pieces);
      reply.EndLine();
      break;
    case QuoteStyle::kWindow:
      // The message lines stand inside the box; nothing follows it.
      WindowBox(reply, header.FromName, lines, box, cut ? Framing::kWindowText : Framing::kWhole);
      return;
    case QuoteStyle::kNone:
      break;
  }

  for (const std::string& line : lines) {
    reply.WriteText(cut ? LeftPart(line, shape.width) : line);
    reply.EndLine();
  }
}

void WriteReply(TextFiles& files, const ConfigNames& names, QuoteStyle style, const Header& header,
                const MessageLines& lines, const BoxGlyphs& box, const ReplySettings& settings) {
  // The writer closes the reply itself: only a reply written whole takes the
  // old one's place, and whatever goes wrong on the way leaves the old one as
  // it was (or no file).
  try {
    files.OpenOutput(JoinText(names.WorkDir, names.ReplyFile), kReplyChannel);
    ChannelOutput reply(files, kReplyChannel);
    WriteReply(reply, style, header, lines, box, settings);
    files.CloseChannel(kReplyChannel);
  } catch (...) {
    files.DiscardChannel(kReplyChannel);
    throw;
  }
}

}  // namespace parrotly
