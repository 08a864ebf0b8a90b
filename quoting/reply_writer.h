// SPDX-License-Identifier: MIT
#pragma once

// The one composer of a reply, for every program: the style's header, then
// the quote shaped as the settings say (or framed in the Window box), written
// line by line into a sink: the classic reply's channel, a front end's line
// sink, the preview's screen.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_files.h"
#include "quoting/window_style.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// The header lines of the Simple and Funny styles as the pieces they are
// written in, shared by the reply file and the preview: on the screen each
// piece is fitted to the row on its own.
std::vector<std::string> SimpleHeaderPieces(const Header& header);
std::vector<std::vector<std::string>> FunnyHeaderPieces(const Header& header);

// Where a front end's quote is and how its reader wrote it.
struct QuoteSource {
  // The quoted lines, marks kept, in the reply's charset: held one a
  // string, or (text, when lines is empty) a stretch of text whose lines end
  // at LF, a CR before it dropped.
  std::span<const std::string> lines = {};
  std::string_view text = {};
  // The reader's own mark, when the front end knows it ("> ", "JR> "): the
  // Window box frames the text after it.
  std::optional<std::string_view> mark = std::nullopt;
  // A mail reader's quote: long-lines = cut leaves its lines whole, so that
  // nothing quoted is lost.
  bool keep_whole = false;
};

// Writes the reply in the style on an output: the header (an own style's
// from its template), then the lines shaped as the settings say, cut
// (characters) or framed. The fields, lines and own styles' texts are in the
// reply's charset.
void WriteReply(TextOutput& reply, ReplyStyle style, const Header& header, const QuoteSource& quote,
                const ReplyCharset& charset = kCodePage437, const ReplySettings& settings = {});

// The preview of the style on an output (the screen, in code page 437): the
// header as the reply has it, then the first three lines of the quote as the
// reply shapes them, shown whole (a cut is not previewed), or the Window box
// with the reply's first three rows. window_rows, when given, are the rows
// the reply frames (a front end whose reply is in another charset than the
// screen's), else they are made of the lines.
void WritePreview(TextOutput& screen, ReplyStyle style, const Header& header,
                  const QuoteSource& quote, const BoxGlyphs& box, const MessageLines* window_rows,
                  const ReplySettings& settings);

// The Window box's rows as the reply frames them.
std::vector<std::string> ReplyWindowRows(const QuoteSource& quote, bool utf8,
                                         const ReplySettings& settings);

// The classic reply file: WriteReply on channel 3 (CR LF line ends) at
// WorkDir + ReplyFile, then the channel closed, which puts the reply in the
// old one's place. On any failure or stop the channel is discarded, so the
// old reply stays as it was (or there is none), and the failure goes on.
void WriteReply(TextFiles& files, const ConfigNames& names, ReplyStyle style, const Header& header,
                const MessageLines& lines, const ReplySettings& settings = {});

}  // namespace parrotly
