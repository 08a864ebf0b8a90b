// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace parrotly {

// The line editor of a typed answer: the line is echoed on the screen from
// where the cursor stands, by the character rule. Keys: printable characters
// (overwrite, or insert after Ins), Backspace, Del, Esc (the whole line),
// Tab (spaces to the next multiple of 8), Left, Right, Home, End,
// Ctrl+Left/Right (by words), Ctrl+End (to the end); Up and Down beep; at most
// 255 characters, more beep. Enter ends the line. Ctrl+C writes "*Break*"
// after the text and throws RunStopped (kBreak).
std::string ReadLineWithEcho(TextScreen& screen);

// Writes the prompt by the character rule and reads a number with the line
// editor: blanks around it, an optional sign, digits with an optional
// fraction, rounded half to even. An empty line is 0. Anything else asks
// again after "Redo from start", and a number outside -32768 to 32767 after
// "Overflow" as well.
int PromptNumber(TextScreen& screen, std::string_view prompt);

}  // namespace parrotly
