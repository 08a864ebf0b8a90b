#pragma once

// The reply in the style picked, made from a marked file: the reader's
// headers as they were, the style's header where the marker was, then every
// quoted line whole and whatever followed the quote.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/reply_file.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly::mail {

// How the file's charset writes text: whether it is UTF-8 (so a character may
// take several bytes; any other charset counts one a byte), and the Window
// box's eight characters in it.
struct FileText {
  bool utf8 = true;
  // top left, top right, bottom left, bottom right, horizontal, vertical,
  // join left, join right
  std::array<std::string, 8> box;
};

// Double lines in UTF-8, and the ASCII stand-ins for a charset without them.
FileText Utf8Text();
FileText AsciiBoxText(bool utf8);
// The box characters as UTF-8, in FileText's order, for a program to put into
// the file's charset.
std::array<std::string_view, 8> Utf8BoxCharacters();

// The framed text of the Window style: each quoted line without the reader's
// mark, tabs laid out as blanks, and a line longer than the box (73
// characters) going on in the next row, broken after a blank where one is
// near, so no character is lost.
std::vector<std::string> WindowRows(const MarkedFile& file, bool utf8);

// The whole file in the style; none: the ordinary attribution ("On DATE, NAME
// wrote:", "NAME wrote:" without a date). Lines end in LF.
std::string ComposeReply(std::optional<QuoteStyle> style, const MarkedFile& file,
                         const ReplyNames& names, const FileText& text,
                         const ReplySettings& settings = {});

// The file with its quote shaped as the settings say for the style (trimmed,
// long lines wrapped with their marks); cut leaves every line whole, as the
// reader quoted it.
MarkedFile ShapedFile(const MarkedFile& file, const ReplySettings& settings, QuoteStyle style,
                      bool utf8);

// The fields an own style may name: the author, the addressee, the subject,
// the group, the date and the author's address.
Header HeaderOf(const MarkedFile& file, const ReplyNames& names);

// The number of characters in the text (see FileText::utf8); a byte that
// starts no UTF-8 character counts as one.
std::size_t CharacterCount(std::string_view text, bool utf8);

}  // namespace parrotly::mail
