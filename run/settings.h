// SPDX-License-Identifier: MIT
#pragma once

// What the user's settings file makes of the styles and of the quoted lines.
// The front end reads the file and hands these values to the stages; without
// a file every value here is the classic program's.

#include <array>
#include <string>
#include <vector>

namespace parrotly {

// Long quoted lines: cut at the width, wrapped at word boundaries one by
// one, or each paragraph's lines joined and filled to the width.
enum class LongLines { kCut, kWrap, kReflow };

// The parts of the quote that may be left out, each on its own setting.
struct QuoteTrims {
  bool signature = false;  // from a "-- " line to its end
  bool tearline = false;   // the Fido "---" line at the end
  bool origin = false;     // the Fido " * Origin:" line
  bool tagline = false;    // a "..." line closing the message
  bool kludges = false;    // lines starting with byte 1, SEEN-BY and PATH lines
  bool blank_end = false;  // blank quoted lines at the end
  bool operator==(const QuoteTrims&) const = default;
};

inline constexpr int kClassicQuoteWidth = 75;

struct QuoteShape {
  LongLines long_lines = LongLines::kCut;
  int width = kClassicQuoteWidth;
  QuoteTrims trims{};
  bool operator==(const QuoteShape&) const = default;
};

// The charset a program's own texts and the message's fields are in, as far
// as the own styles' {first} and {initials} need to know it: UTF-8, or one
// byte a character.
enum class TextCharset { kUtf8, kCp437, kLatin1, kOtherBytes };

// A piece of an own style's header: text as it is, a field of the message, or
// a line end.
enum class TemplateField {
  kText,       // the piece's text
  kLineEnd,    // ends the header line
  kFrom,       // the author
  kTo,         // the addressee
  kSubject,    //
  kArea,       // the area or newsgroup
  kFirstName,  // the author's first word
  kInitials,   // the first letter of each word of the author's name
  kDate,       // the message's date, where the front end knows it
  kAddress,    // the author's address, where the front end knows it
};
struct TemplatePiece {
  TemplateField field = TemplateField::kText;
  std::string text{};
  // A field written only when its value is known (not empty): the texts the
  // value stands between, each gap one value ({date:On %, } has "On " and
  // ", "). Empty for a field that is written as it is.
  std::vector<std::string> around{};
  bool operator==(const TemplatePiece&) const = default;
};

// A [style NAME] section: the name on the menus and the header it writes,
// each of its header lines ended by a kLineEnd piece.
struct OwnStyle {
  std::string name{};
  std::vector<TemplatePiece> header{};
  // What the name and the texts are in, and so the message's fields too.
  TextCharset charset = TextCharset::kUtf8;
  bool operator==(const OwnStyle&) const = default;
};
inline constexpr int kMaxOwnStyles = 4;

// What the menus, the preview and the reply writer take from the settings.
struct ReplySettings {
  QuoteShape shape{};
  // Built-in styles 1 to 4 left off the menus.
  std::array<bool, 4> hidden{};
  // At most kMaxOwnStyles, on keys 6 to 9.
  std::vector<OwnStyle> own_styles{};
};

// The settings as a file gives them.
struct Settings {
  ReplySettings reply{};
  // A file was found and read (perhaps with problems).
  bool from_file = false;
  // The file set long-lines; otherwise each program keeps its own default.
  bool long_lines_given = false;
};

}  // namespace parrotly
