#pragma once

#include <string>
#include <vector>

#include "console/text_files.h"
#include "run/run_values.h"

namespace parrotly {

// The header lines of the Simple and Funny styles as the pieces they are
// written in, shared by the reply file and the preview: on the screen each
// piece is fitted to the row on its own.
std::vector<std::string> SimpleHeaderPieces(const Header& header);
std::vector<std::vector<std::string>> FunnyHeaderPieces(const Header& header);

// Writes WorkDir + ReplyFile on channel 3 in the style. The channel stays
// open: closing it (Finish) writes out the rest.
void WriteReply(TextFiles& files, const ConfigNames& names, QuoteStyle style, const Header& header,
                const MessageLines& lines);

}  // namespace parrotly
