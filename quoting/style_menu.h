#pragma once

#include "driver/program.h"

namespace parrotly {

// The first menu; ends in WriteReply (and so in Finish) or in a failure.
void StyleMenu(Program& program);
void ExampleMenu(Program& program);
void StylePreview(Program& program);

}  // namespace parrotly
