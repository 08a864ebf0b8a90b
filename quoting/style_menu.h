#pragma once

#include <functional>

#include "run/program.h"

namespace parrotly {

// The first menu; ends in WriteReply or in a failure.
// reload_message loads the message again after a declined preview.
void StyleMenu(Program& program, const std::function<void()>& reload_message);
void ExampleMenu(Program& program, const std::function<void()>& reload_message);
void StylePreview(Program& program, const std::function<void()>& reload_message);

}  // namespace parrotly
