#pragma once

// The header of one of the user's own styles, from its template and the
// message's fields.

#include <string>
#include <string_view>
#include <vector>

#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// The header's lines, each as the pieces it is written in (the template's
// texts and the fields' values), so the screen fits each piece to the row on
// its own as it does the built-in headers. The template's line ends part the
// lines; a template without pieces gives no line.
std::vector<std::vector<std::string>> OwnHeaderPieces(const OwnStyle& style, const Header& header);

// The first word of a name; the first letter of each of its words, in
// capitals ("Joe Ramirez": "Joe", "JR").
std::string FirstName(std::string_view name);
std::string Initials(std::string_view name);

}  // namespace parrotly
