#pragma once

#include <string>
#include <vector>

#include "run/program.h"

namespace parrotly {

// The header lines of the Simple and Funny styles, shared by the reply file
// and the preview.
std::string SimpleHeaderLine(const Header& header);
std::vector<std::string> FunnyHeaderLines(const Header& header);

// The same lines as the pieces they are written in: on the screen each piece
// is fitted to the row on its own.
std::vector<std::string> SimpleHeaderPieces(const Header& header);
std::vector<std::vector<std::string>> FunnyHeaderPieces(const Header& header);

// Writes WorkDir + ReplyFile on channel 3 in the style StyleChoice; Finish
// then closes it.
void WriteReply(Program& program);

}  // namespace parrotly
