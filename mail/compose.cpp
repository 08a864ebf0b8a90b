/*
 * Builds the text of a reply file from a parsed one: the original headers, then the chosen
 * attribution, the quote and the remaining lines. ComposeReply drives it, first shaping the quote
 * when a style was picked and then writing line after line into a single string. The Window style
 * takes a path of its own, in which the quote mark is stripped and the lines are cut into rows of
 * a box. Widths are counted in characters, not bytes, through one helper that also decides where a
 * row may be cut.
 */
#include "mail/compose.h"

#include "console/visible_text.h"
#include "quoting/own_style.h"
#include "quoting/quote_shape.h"
#include "quoting/reply_writer.h"

namespace parrotly::mail {

namespace {

// The values index FileText::box, so their order has to match Utf8BoxCharacters() and
// AsciiBoxText().
enum BoxPart {
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kHorizontal,
  kVertical,
  kJoinLeft,
  kJoinRight
};

// The box's geometry, as the classic Window style draws it: its right side in
// column 77, room for 73 characters of text a row, a name of 62 at most.
constexpr std::size_t kRightColumn = 77;
// Side, blank, 73 characters and one more blank fill columns 1 to 76, which leaves 77 for the
// right side.
constexpr std::size_t kRowText = 73;
// The title row has 15 characters besides the name and its filler, so 15 + 62 ends it in column
// 77.
constexpr std::size_t kMaxNameLength = 62;
constexpr std::size_t kTabWidth = 8;
// A break after a blank only this far back from the row's end at most;
// beyond it the row is cut at its end.
constexpr std::size_t kBreakReach = 20;

// The length in bytes of the character that starts the text (not empty): 1
// for a byte that starts none.
std::size_t CharacterBytes(std::string_view text, bool utf8) {
  const std::size_t length = utf8 ? Utf8Length(text) : 1;
  return length == 0 ? 1 : length;
}

// The first n characters of the text.
std::string_view FirstCharacters(std::string_view text, std::size_t n, bool utf8) {
  std::size_t at = 0;
  for (; n > 0 && at < text.size(); --n) at += CharacterBytes(text.substr(at), utf8);
  return text.substr(0, at);
}

std::string Repeat(std::size_t n, std::string_view piece) {
  std::string text;
  text.reserve(n * piece.size());
  for (; n > 0; --n) text += piece;
  return text;
}

// A line of the Window box: its left side and one blank, the text, blanks up
// to the right side.
std::string FramedRow(const FileText& text, std::string_view row) {
  const std::size_t used = 2 + CharacterCount(row, text.utf8);
  std::string line = text.box[kVertical] + " ";
  line += row;
  // The sizes are unsigned: without the test, a row too long for the box would wrap to a huge
  // count of blanks.
  line += std::string(used < kRightColumn - 1 ? kRightColumn - 1 - used : 0, ' ');
  line += text.box[kVertical];
  return line;
}

// One quoted line without the mark, its tabs laid out, cut into rows.
void AddRows(std::string_view line, bool utf8, std::vector<std::string>& rows) {
  std::string laid;
  std::size_t column = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '\t') {
      // Tab stops count from the first character after the mark: in "ab\tc" the tab starts at
      // column 2 and becomes 6 blanks, so c lands on column 8.
      const std::size_t blanks = kTabWidth - column % kTabWidth;
      laid.append(blanks, ' ');
      column += blanks;
      ++at;
      continue;
    }
    const std::size_t bytes = CharacterBytes(line.substr(at), utf8);
    laid.append(line.substr(at, bytes));
    at += bytes;
    ++column;
  }

  std::string_view rest = laid;
  // The body runs once even for an empty line, which keeps its empty row in the box. Each pass
  // over a text that is not empty takes at least one character, so the loop ends.
  do {
    std::string_view row = FirstCharacters(rest, kRowText, utf8);
    if (row.size() < rest.size()) {
      // Broken after the last blank near the row's end, the blank kept.
      const auto blank = row.find_last_of(' ');
      // With the last blank as the 60th character, 13 follow and the row ends after it; as the
      // 50th, 23 follow, more than 20, and the row stays at 73.
      if (blank != std::string_view::npos && blank + 1 < row.size() &&
          CharacterCount(row.substr(blank + 1), utf8) <= kBreakReach) {
        row = row.substr(0, blank + 1);
      }
    }
    rows.emplace_back(row);
    rest.remove_prefix(row.size());
  } while (!rest.empty());
}

void AddLine(std::string& text, std::string_view line) {
  text += line;
  text += '\n';
}

void AddWindow(std::string& out, const MarkedFile& file, const ReplyNames& names,
               const FileText& text) {
  // Cut before n is taken, because kMaxNameLength - n below is unsigned and must not drop under
  // zero.
  const std::string_view name = FirstCharacters(names.author, kMaxNameLength, text.utf8);
  const std::size_t n = CharacterCount(name, text.utf8);
  const std::string& h = text.box[kHorizontal];

  // The name sits in a small box of its own across the top edge, from column 5 to n + 14: for a
  // name of 10 characters its sides are in columns 5 and 24 in all three lines.
  AddLine(out, "    " + text.box[kTopLeft] + Repeat(n + 8, h) + text.box[kTopRight]);
  AddLine(out, text.box[kTopLeft] + Repeat(3, h) + text.box[kJoinLeft] + " " + std::string(name) +
                   " said: " + text.box[kJoinRight] + Repeat(kMaxNameLength - n, h) +
                   text.box[kTopRight]);
  AddLine(out, text.box[kVertical] + "   " + text.box[kBottomLeft] + Repeat(n + 8, h) +
                   text.box[kBottomRight] + std::string(kMaxNameLength - n, ' ') +
                   text.box[kVertical]);
  for (const std::string& row : WindowRows(file, text.utf8)) AddLine(out, FramedRow(text, row));
  AddLine(out, text.box[kBottomLeft] + Repeat(kRightColumn - 2, h) + text.box[kBottomRight]);
  AddLine(out, "");
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string line;
  for (const auto& piece : pieces) line += piece;
  return line;
}

}  // namespace

std::size_t CharacterCount(std::string_view text, bool utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterBytes(text.substr(at), utf8)) ++count;
  return count;
}

std::array<std::string_view, 8> Utf8BoxCharacters() {
  return {"╔", "╗", "╚", "╝", "═", "║", "╣", "╠"};
}

FileText Utf8Text() {
  FileText text;
  const auto box = Utf8BoxCharacters();
  for (std::size_t i = 0; i < box.size(); ++i) text.box[i] = std::string(box[i]);
  return text;
}

FileText AsciiBoxText(bool utf8) {
  return FileText{.utf8 = utf8, .box = {"+", "+", "+", "+", "=", "|", "+", "+"}};
}

std::vector<std::string> WindowRows(const MarkedFile& file, bool utf8) {
  // An empty quoted line may hold the mark without its trailing blank, ">" for "> "; the bare form
  // matches it too.
  const std::string_view bare_mark = [&] {
    std::string_view mark = file.mark;
    while (!mark.empty() && (mark.back() == ' ' || mark.back() == '\t')) mark.remove_suffix(1);
    return mark;
  }();
  std::vector<std::string> rows;
  for (const std::string& quoted : file.quoted) {
    std::string_view line = quoted;
    if (!file.mark.empty() && line.starts_with(file.mark)) {
      line.remove_prefix(file.mark.size());
    } else if (line.starts_with(bare_mark)) {
      line.remove_prefix(bare_mark.size());
    }
    AddRows(line, utf8, rows);
  }
  return rows;
}

Header HeaderOf(const MarkedFile& file, const ReplyNames& names) {
  return Header{.ToName = names.addressee,
                .FromName = names.author,
                .Subject = names.subject,
                .Area = file.fields.group,
                .Date = names.date,
                .Address = file.fields.address};
}

MarkedFile ShapedFile(const MarkedFile& file, const ReplySettings& settings, QuoteStyle style,
                      bool utf8) {
  // A copy, so the caller's file keeps the quote as it was read; only the quoted lines differ.
  MarkedFile shaped = file;
  shaped.quoted = ShapeQuote(file.quoted, ShapeForStyle(settings.shape, style), utf8);
  return shaped;
}

std::string ComposeReply(std::optional<QuoteStyle> style, const MarkedFile& unshaped,
                         const ReplyNames& names, const FileText& text,
                         const ReplySettings& settings) {
  const Header header = HeaderOf(unshaped, names);
  const MarkedFile file = style ? ShapedFile(unshaped, settings, *style, text.utf8) : unshaped;
  std::string out = file.headers;
  bool quote_follows = true;
  // No style and kNone differ: without a style the ordinary attribution is written and the quote
  // stays unshaped, while kNone writes no attribution but still has the quote shaped.
  if (!style) {
    AddLine(out, names.date.empty() ? names.author + " wrote:"
                                    : "On " + names.date + ", " + names.author + " wrote:");
  } else {
    if (IsOwnStyle(*style)) {
      for (const auto& pieces :
           OwnHeaderPieces(settings.own_styles.at(OwnStyleIndex(*style)), header)) {
        AddLine(out, Joined(pieces));
      }
    }
    switch (*style) {
      case QuoteStyle::kSimple:
        AddLine(out, Joined(SimpleHeaderPieces(header)));
        AddLine(out, "");
        break;
      case QuoteStyle::kFunny:
        for (const auto& pieces : FunnyHeaderPieces(header)) AddLine(out, Joined(pieces));
        AddLine(out, "");
        break;
      case QuoteStyle::kWindow:
        AddWindow(out, file, names, text);
        // The box already holds the quoted lines; writing them again would double the quote.
        quote_follows = false;
        break;
      case QuoteStyle::kNone:
        break;
    }
  }
  if (quote_follows) {
    for (const std::string& line : file.quoted) AddLine(out, line);
  }
  for (const std::string& line : file.rest) AddLine(out, line);
  return out;
}

}  // namespace parrotly::mail
