#pragma once

#include "run/program.h"

namespace parrotly {

// The four lines of WorkDir + "Header.Dat", read on channel 1.
void ReadHeader(Program& program);
// The lines of WorkDir + QuotedFile, read on channel 2 from line LineCount + 1.
void LoadMessage(Program& program);
// LineCount to 0, then LoadMessage.
void ReloadMessage(Program& program);

}  // namespace parrotly
