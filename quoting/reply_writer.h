#pragma once

#include <string>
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

// Writes the reply in the style, line by line, on an output: the classic
// reply file (below) or lines a front end collects. box: the Window style's
// characters. settings: the user's own styles and the shape of the quote (the
// lines are shaped here, as the preview shows them).
void WriteReply(TextOutput& reply, QuoteStyle style, const Header& header,
                const MessageLines& lines, const BoxGlyphs& box = kDoubleLineBox,
                const ReplySettings& settings = {});

// The classic reply file: WriteReply on channel 3 (CR LF line ends) at
// WorkDir + ReplyFile, then the channel closed, which puts the reply in the
// old one's place. On any failure or stop the channel is discarded, so the old reply stays as it
// was (or there is none), and the failure goes on. box: the Window style's characters.
void WriteReply(TextFiles& files, const ConfigNames& names, QuoteStyle style, const Header& header,
                const MessageLines& lines, const BoxGlyphs& box = kDoubleLineBox,
                const ReplySettings& settings = {});

}  // namespace parrotly
