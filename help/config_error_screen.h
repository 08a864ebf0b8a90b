// SPDX-License-Identifier: MIT
#pragma once

#include "console/text_screen.h"

namespace parrotly {

// The red error box, the help page and their two prompts. The run ends after
// it: the caller closes every channel, restores no colours and moves no
// cursor.
void ConfigErrorScreen(TextScreen& screen);
void PressEnterPrompt(TextScreen& screen);

}  // namespace parrotly
