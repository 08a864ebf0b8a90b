#pragma once

#include <functional>

#include "console/text_screen.h"
#include "run/run_values.h"

namespace parrotly {

// The first menu and, after 5, the example menu with its previews; returns
// the style chosen. Each declined preview replaces lines with reload() (the
// message read again) before the example menu comes back.
QuoteStyle StyleMenu(TextScreen& screen, const Header& header, MessageLines& lines,
                     const std::function<MessageLines()>& reload);

}  // namespace parrotly
