// SPDX-License-Identifier: MIT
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
// its own as it does the built-in headers. Each line end of the template
// ends a line, so an empty template line is an empty line; an optional piece
// whose field is not known is left out, and a line of nothing but left-out
// pieces with it. The fields are taken to be in the style's charset.
std::vector<std::vector<std::string>> OwnHeaderPieces(const OwnStyle& style, const Header& header);

// The first word of a name; the first character of each of its words, in
// capitals where the charset has them ("Joe Ramirez": "Joe", "JR";
// "élodie durand" in UTF-8: "ÉD").
std::string FirstName(std::string_view name);
std::string Initials(std::string_view name, TextCharset charset = TextCharset::kUtf8);

}  // namespace parrotly
