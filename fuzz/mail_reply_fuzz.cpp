// SPDX-License-Identifier: MIT
// The mail front end over arbitrary reader files: the marker and header block
// parser, the reply in each style and the ordinary attribution, and the
// screen's text. Input: one byte (bit 0: UTF-8 or one byte a character, bit
// 1: ASCII box), then the file.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/text_lines.h"
#include "console/visible_text.h"
#include "driver/run_settings.h"
#include "fuzz/fuzz_support.h"
#include "mail/compose.h"
#include "mail/reply_file.h"
#include "mail/reply_menu.h"
#include "readers/settings_reader.h"
#include "tests/quoting/quote_invariants.h"

using parrotly::QuoteStyle;
using parrotly::fuzzing::Check;
namespace mail = parrotly::mail;

namespace {

// The text with its tabs laid out as the Window rows lay them out.
std::string Laid(std::string_view line, bool utf8) {
  // Text is copied piece by piece while column tracks the display column it has reached. Only tabs
  // depend on it, but wide or joined characters before a tab shift the stop, so bytes cannot be
  // counted in its place.
  std::string laid;
  std::size_t column = 0;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '\t') {
      // Blanks up to the next multiple of 8: at column 5 a tab gives 3 and ends at 8, and at
      // column 8 it gives a full 8, never 0.
      const std::size_t blanks = 8 - column % 8;
      laid.append(blanks, ' ');
      column += blanks;
      ++at;
      continue;
    }
    // The longest piece that is one character.
    std::size_t bytes = 1;
    // Lengths 4, 3 and 2 are tried in turn. A malformed or cut-off sequence, or text that is not
    // UTF-8, matches none and goes through as one byte, so the loop still moves on.
    for (std::size_t n = 4; n > 1; --n) {
      if (utf8 && at + n <= line.size() && parrotly::Utf8Length(line.substr(at, n)) == n) {
        bytes = n;
        break;
      }
    }
    laid.append(line.substr(at, bytes));
    // The column so far goes in and the new one comes back, so the result replaces column instead
    // of being added to it.
    column = parrotly::DisplayColumns(line.substr(at, bytes), utf8, column);
    at += bytes;
  }
  return laid;
}

// How often the text that opens a marker occurs. The search resumes one byte after each hit.
std::size_t Count(std::string_view text) {
  std::size_t count = 0;
  for (auto at = text.find("@@PARROTLY"); at != std::string_view::npos;
       at = text.find("@@PARROTLY", at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) == 0;
  // The UTF-8 charset with its box needs both bits clear: 0 gives it, 2 gives UTF-8 without a box,
  // and 1 and 3 both give one byte a character without a box.
  const parrotly::ReplyCharset text =
      (data[0] & 2) == 0 && utf8 ? parrotly::kUtf8Charset
                                 : parrotly::ReplyCharset{.utf8 = utf8, .box = std::nullopt};
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  Check(mail::ScreenText(bytes).size() <= bytes.size(), "the screen text grew");

  const mail::ReplyParse parse = mail::ParseReplyFile(bytes);
  if (parse.status == mail::ReplyParse::Status::kMalformed) {
    Check(!parse.problem.empty(), "a malformed marker without a reason");
  }
  // A start that decides what the screen shows agrees with the whole file,
  // wherever the file is cut: at each line end, a byte either side of it,
  // and half way.
  std::vector<std::size_t> cuts = {bytes.size() / 2, bytes.size()};
  // The limit is tested before each group of three, so the list can end at 65 cuts. A CR LF pair
  // is found twice, once at each byte, which also cuts between the two.
  for (std::size_t at = bytes.find_first_of("\r\n"); at != std::string::npos && cuts.size() < 64;
       at = bytes.find_first_of("\r\n", at + 1)) {
    for (const std::size_t cut : {at, at + 1, at + 2}) cuts.push_back(std::min(cut, bytes.size()));
  }
  for (const std::size_t cut : cuts) {
    // The number of quote lines asked for, 0 to 3, comes from the cut itself, so one input tries
    // several without spending a byte on it.
    const std::size_t lines = cut % 4;
    const std::optional<mail::ReplyParse> start =
        mail::ParseReplyStart(std::string_view(bytes).substr(0, cut), lines);
    // A start may decline to decide; only an answer it does give is held against the whole file.
    if (!start) continue;
    Check(parse.status == mail::ReplyParse::Status::kMarked, "a start decided an unmarked file");
    const mail::MarkedFile& a = start->file;
    const mail::MarkedFile& b = parse.file;
    const parrotly::Header& x = start->header;
    const parrotly::Header& y = parse.header;
    Check(a.headers == b.headers && a.mark == b.mark && a.line_end == b.line_end &&
              x.FromName == y.FromName && x.ToName == y.ToName && x.Subject == y.Subject &&
              x.Date == y.Date && x.Area == y.Area && x.Address == y.Address,
          "a start read the marker otherwise");
    std::vector<std::string> quoted = parrotly::SplitLinesAt(a.quote, a.line_end);
    std::vector<std::string> whole = parrotly::SplitLinesAt(b.quote, b.line_end);
    // Asking for 0 lines still allows one: a cut at 8 asks for 0 and may get 1.
    const std::size_t wanted = std::max<std::size_t>(lines, 1);
    Check(quoted.size() <= wanted, "a start read more of the quote than asked");
    // Fewer lines than allowed are right only if the whole quote is that short.
    if (quoted.size() < wanted) Check(quoted == whole, "a start ended the quote otherwise");
    // Cut down to the lines the start gave, for a comparison of prefixes. The min keeps resize
    // from adding empty lines.
    whole.resize(std::min(whole.size(), quoted.size()));
    Check(quoted == whole, "a start read the quote otherwise");
  }

  if (parse.status != mail::ReplyParse::Status::kMarked) return 0;
  const mail::MarkedFile& file = parse.file;
  Check(bytes.starts_with(file.headers), "the headers changed");

  // The quote and the rest are rebuilt with a line end after every line, as ComposeReply writes
  // them: with LF, a last line "b" without an end is expected as "b\n".
  std::string quote;
  for (const auto& line : parrotly::SplitLinesAt(file.quote, file.line_end)) {
    quote += line + file.line_end;
  }
  std::string rest;
  for (const auto& line : parrotly::SplitLinesAt(file.rest, file.line_end)) {
    rest += line + file.line_end;
  }

  for (const std::optional<QuoteStyle> style :
       {std::optional<QuoteStyle>(), std::optional(QuoteStyle::kSimple),
        std::optional(QuoteStyle::kFunny), std::optional(QuoteStyle::kNone),
        std::optional(QuoteStyle::kWindow)}) {
    const std::string reply = mail::ComposeReply(style, file, parse.header, text);
    Check(reply.starts_with(file.headers), "the headers were not kept");
    Check(reply.ends_with(rest), "the lines after the quote were not kept");
    // The empty style, the ordinary attribution, is also unequal to kWindow and so is checked
    // here. Window is left out because it lays the quote out in rows.
    if (style != QuoteStyle::kWindow) {
      Check(reply.ends_with(quote + rest), "a quoted line was changed");
      const parrotly::Header& n = parse.header;
      // The quote, the rest and the names may hold the marker's text themselves, so the count is
      // bounded by theirs instead of having to be zero. The kept headers are skipped for the same
      // reason.
      Check(Count(reply.substr(file.headers.size())) <=
                Count(quote + rest + n.FromName + n.ToName + n.Subject + n.Date),
            "the marker was left");
    }
  }

  // Shaped by settings, the quote keeps the engine's invariants, and nothing
  // outside it changes: the headers and the user's own lines below it.
  for (const char* settings : {"long-lines = reflow\nwidth = 30\ntrim = all\n",
                               "long-lines = wrap\nwidth = 40\ntrim = signature\n"}) {
    const parrotly::ReplySettings shaped_by =
        parrotly::SettingsFor(parrotly::ReadSettings(settings, "p.conf").settings, true);
    const std::string reply =
        mail::ComposeReply(QuoteStyle::kNone, file, parse.header, text, shaped_by);
    Check(reply.starts_with(file.headers), "shaping changed the headers");
    Check(reply.ends_with(rest), "shaping changed the lines after the quote");
    // The size test guards the subtraction below: headers and rest could both match while
    // overlapping, and the unsigned length would wrap round.
    if (file.line_end != "\n" || reply.size() < file.headers.size() + rest.size()) continue;
    const std::string middle =
        reply.substr(file.headers.size(), reply.size() - file.headers.size() - rest.size());
    // SplitLines could take a stray CR as part of a line end, and the lines compared would not be
    // the ones written.
    if (middle.find('\r') != std::string::npos) continue;
    const std::string broken = parrotly::testing::BrokenInvariant(
        parrotly::SplitLinesAt(file.quote, file.line_end), parrotly::SplitLines(middle),
        parrotly::ShapeForStyle(shaped_by.shape, QuoteStyle::kNone),
        parrotly::ShapeOptions{.utf8 = text.utf8, .outer_mark = file.mark});
    if (!broken.empty()) parrotly::fuzzing::Broken(broken.c_str());
  }

  // The Window rows put together again are the quote without its marks.
  parrotly::MessageLines held;
  // QuoteOf fills held only for a file of lone CR ends; it is declared out here so that it
  // outlives the quote made from it.
  const std::vector<std::string> rows =
      parrotly::ReplyWindowRows(mail::QuoteOf(file, held), text.utf8, {});
  // Rows are joined with nothing between them, so where a row breaks does not matter, only its
  // text.
  std::string framed;
  for (const auto& row : rows) {
    Check(parrotly::DisplayColumns(row, text.utf8) <= 73, "a row wider than the box");
    framed += row;
  }
  std::string unmarked;
  // The mark without its trailing blanks, "> " giving ">", for quoted lines that lost the blank.
  // For an empty or all-blank mark npos + 1 is 0, which gives an empty string.
  const std::string bare = file.mark.substr(0, file.mark.find_last_not_of(" \t") + 1);
  for (const auto& line : parrotly::SplitLinesAt(file.quote, file.line_end)) {
    std::string_view rest_of = line;
    // The full mark is tried first: the bare one is a prefix of it and would leave the blank in
    // the text.
    if (!file.mark.empty() && rest_of.starts_with(file.mark)) {
      rest_of.remove_prefix(file.mark.size());
    } else if (!file.mark.empty() && rest_of.starts_with(bare)) {
      rest_of.remove_prefix(bare.size());
    }
    // Tabs are laid out after the mark is gone, so their stops count from the start of the text.
    unmarked += Laid(rest_of, text.utf8);
  }
  Check(framed == unmarked, "the Window rows lost or changed text");
  return 0;
}
